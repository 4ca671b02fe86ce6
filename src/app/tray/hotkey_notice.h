#pragma once
// What the program says when its hot keys do not reach it: a line for the tray icon's tool tip
// and one message naming the keys and the two ways out.

#include "capture/capture_kind.h"
#include "capture/desktop_session.h"
#include "hotkeys/hotkey_table.h"

#include <QString>

namespace kel::app {

struct HotKeyNotice {
    QString toolTip; // "Kel Pictavo", with a second line while a key is not in force
    QString message; // empty when both keys are in force
    friend bool operator==(const HotKeyNotice&, const HotKeyNotice&) = default;
};

// What the desktop tells about each binding not in force (DesktopSession::hotKeyAdvice); said in
// place of the general advice for that key.
struct HotKeyAdvice {
    QString desktop;
    QString window;
};

// `states` and `advice` hold, for each capture kind in the order of CaptureKinds, the state of its
// key and what the desktop tells about it.
HotKeyNotice hotKeyNotice(const HotKeyBindings& bindings, const std::array<HotKeyState, CaptureKinds.size()>& states,
                          const std::array<QString, CaptureKinds.size()>& advice = {});
// The same with the desktop and window keys' states and every other key in force.
HotKeyNotice hotKeyNotice(const HotKeyBindings& bindings, HotKeyState desktop, HotKeyState window,
                          const HotKeyAdvice& advice = {});

// The settings' caption of a kind's binding ("Alt + PrintScreen"); the key's role when it is no choice.
QString hotKeyCaption(const HotKeyBinding& binding, CaptureKind kind);

} // namespace kel::app
