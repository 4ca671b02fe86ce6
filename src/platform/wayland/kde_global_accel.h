#pragma once
// KDE's record of global shortcuts (kglobalaccel, inside KWin) over D-Bus: which of our keys really
// are active, who holds the others, and keys KWin cannot deliver.

#include "capture/desktop_session.h"
#include "hotkeys/hotkey_binding.h"

#include <QDBusConnection>
#include <QString>

#include <optional>

namespace kel::wayland {

struct KdeAction {
    QString component; // kglobalaccel's name for the program's record (the portal session's token)
    QString action;    // the portal's shortcut id
    QString caption;   // the shortcut's description, as System Settings shows it
};

struct KdeKeyCheck {
    HotKeyState state = HotKeyState::InForce;
    QString advice; // for a binding not in force: who holds the key, or why it cannot work and what does
};

// nullopt where kglobalaccel is not on the bus (not KDE).
std::optional<KdeKeyCheck> checkKdeShortcut(const QDBusConnection& bus, const KdeAction& action,
                                            const HotKeyBinding& preferred);

// The key as Qt and kglobalaccel code it (modifiers included); 0 for a key without a code here.
int qtKeyCode(const HotKeyBinding& binding);

} // namespace kel::wayland
