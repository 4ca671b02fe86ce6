#pragma once
// Global hot keys through the desktop portal's GlobalShortcuts interface (KDE Plasma 5.27 and
// later, GNOME 48 and later): one session holding both bindings as preferred triggers. The
// session's token never changes, so that the desktop keeps the user's assignment across starts;
// the desktop is asked to bind (it may show its own dialog) only for a shortcut it does not list.

#include "capture/desktop_session.h"
#include "hotkeys/hotkey_binding.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <map>

namespace kel::wayland {

class PortalShortcuts final : public QObject, public KeyGrabber, protected QDBusContext {
    Q_OBJECT
public:
    struct Waits {
        std::chrono::milliseconds machine; // the portal alone answers
        std::chrono::milliseconds person;  // the desktop's own dialog asks the person
    };
    // `onActivated` gets the id of the binding pressed, from the event loop. `onStatesChanged`
    // runs whenever what the desktop says about the bindings has changed.
    PortalShortcuts(QDBusConnection bus, std::function<void(int id)> onActivated, Waits waits);
    ~PortalShortcuts() override;
    PortalShortcuts(const PortalShortcuts&) = delete;
    PortalShortcuts& operator=(const PortalShortcuts&) = delete;

    void setOnStatesChanged(std::function<void()> onStatesChanged) { onStatesChanged_ = std::move(onStatesChanged); }

    // Changes are gathered and handed to the portal together once control returns to the event
    // loop (the settings window changes both bindings at once).
    void registerHotKey(int id, HotKeyBinding binding) override;
    void unregisterHotKey(int id) override;
    // A registered binding is in force while the portal binds it (or is about to be asked), and,
    // where KDE's kglobalaccel can tell, while its key really is active.
    HotKeyState state(int id) const noexcept;
    // What the desktop tells about a binding not in force, in one or two sentences; else empty.
    QString advice(int id) const;

    // True when the portal offers the interface (asks the bus; may start the portal).
    static bool offered(const QDBusConnection& bus, std::chrono::milliseconds limit);

private slots:
    // Activated(o session, s id, t timestamp, a{sv} options) and ShortcutsChanged(o session,
    // a(sa{sv}) shortcuts), taken whole.
    void onActivatedSignal(const QDBusMessage& message);
    void onShortcutsChanged(const QDBusMessage& message);

private:
    struct Outcome {
        HotKeyState state = HotKeyState::InForce;
        QString advice;
    };
    void scheduleBind();
    void bind();
    void closeSession();
    // The portal's signals are taken from any sender and checked here: QtDBus matches a
    // well-known name only once it knows its owner, which misses a portal D-Bus has just started.
    bool fromPortal() const;
    // Recomputes the outcomes from the portal's triggers and the desktop's own record.
    void settle(const std::map<int, QString>& triggers);

    QDBusConnection bus_;
    std::function<void(int)> onActivated_;
    std::function<void()> onStatesChanged_;
    Waits waits_;
    std::map<int, HotKeyBinding> wanted_;
    std::map<int, Outcome> outcomes_; // of the bindings the portal has answered for
    QString session_;
    bool bindPending_ = false;
};

// The portal's trigger text for a binding ("ALT+Print"); empty for a key it has no name for.
QString portalTrigger(const HotKeyBinding& binding);

} // namespace kel::wayland
