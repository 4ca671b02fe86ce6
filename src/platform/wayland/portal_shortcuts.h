#pragma once
// Global hot keys through the desktop portal's GlobalShortcuts interface (KDE Plasma 5.27 and
// later, GNOME 48 and later): one session holding both bindings as preferred triggers; the
// desktop asks the user to confirm them and may change them.

#include "hotkeys/hotkey_binding.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <map>
#include <set>

namespace kel::wayland {

class PortalShortcuts final : public QObject, public KeyGrabber {
    Q_OBJECT
public:
    // `onActivated` gets the id of the binding pressed, from the event loop.
    PortalShortcuts(QDBusConnection bus, std::function<void(int id)> onActivated, std::chrono::milliseconds limit);
    ~PortalShortcuts() override;
    PortalShortcuts(const PortalShortcuts&) = delete;
    PortalShortcuts& operator=(const PortalShortcuts&) = delete;

    // Changes are gathered and handed to the portal together once control returns to the event
    // loop (the settings window changes both bindings at once).
    void registerHotKey(int id, HotKeyBinding binding) override;
    void unregisterHotKey(int id) override;
    // Registered, and bound by the portal (or about to be handed to it).
    bool inForce(int id) const noexcept;

    // True when the portal offers the interface (asks the bus; may start the portal).
    static bool offered(const QDBusConnection& bus, std::chrono::milliseconds limit);

private slots:
    void onActivatedSignal(const QDBusObjectPath& session, const QString& shortcutId, qulonglong timestamp,
                           const QVariantMap& options);

private:
    void scheduleBind();
    void bind();
    void closeSession();

    QDBusConnection bus_;
    std::function<void(int)> onActivated_;
    std::chrono::milliseconds limit_;
    std::map<int, HotKeyBinding> wanted_;
    std::set<int> bound_;
    QString session_;
    bool bindPending_ = false;
};

// The portal's trigger text for a binding ("ALT+Print"); empty for a key it has no name for.
QString portalTrigger(const HotKeyBinding& binding);

} // namespace kel::wayland
