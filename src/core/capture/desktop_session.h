#pragma once
// The desktop session as the program meets it: global hot keys, the screen and, where Qt's own
// cannot serve, the clipboard. X11 and Wayland each implement it; the resident knows only this.

#include "capture/ports.h"
#include "hotkeys/hotkey_binding.h"

#include <functional>
#include <string>

namespace kel {

// What became of a binding registered under an id.
enum class HotKeyState {
    InForce,       // the key reaches the program
    HeldByAnother, // another program holds the key; registering again may succeed once it lets go
    NotOffered,    // this session lets no program take keys: the desktop must bind the command line
    Undeliverable, // the desktop binds the key but never delivers it: another key must be chosen
};

class DesktopSession {
public:
    // Gets the hot-key id of a capture kind; called from the event loop, may pump events.
    using HotKeyCallback = std::function<void(int id)>;

    virtual ~DesktopSession() = default;

    virtual KeyGrabber& keyGrabber() noexcept = 0;
    virtual ScreenGrabber& screenSource() noexcept = 0;
    // The session's own clipboard; nullptr when Qt's clipboard serves.
    virtual Clipboard* clipboard() noexcept { return nullptr; }
    // False when this session cannot capture at all; `whyNot()` then says why, in one sentence.
    virtual bool canCapture() const noexcept = 0;
    virtual std::string whyNot() const { return {}; }
    // The state of the binding registered under `id` (an id never registered: NotOffered).
    virtual HotKeyState hotKeyState(int id) const noexcept = 0;
    // What the desktop tells about a binding not in force (who holds the key, a key that works
    // there), in a sentence or two; empty where it tells nothing.
    virtual std::string hotKeyAdvice(int id) const
    {
        (void)id;
        return {};
    }
    // Runs `changed` whenever the states above change later than at registration (a desktop that
    // answers or changes its bindings afterwards).
    // NOLINTNEXTLINE(performance-unnecessary-value-param): a sink parameter, the overrides move it in
    virtual void setHotKeyStatesChanged(std::function<void()> changed) { (void)changed; }
    // True where the tray host draws the icon's menu (a client cannot place a menu of its own at
    // the pointer); false where the program opens it at the pointer itself.
    virtual bool hostDrawsTrayMenu() const noexcept { return false; }
};

} // namespace kel
