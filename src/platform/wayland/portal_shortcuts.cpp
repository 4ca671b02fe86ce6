#include "wayland/portal_shortcuts.h"

#include "wayland/portal_request.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QList>
#include <QTimer>

#include <exception>
#include <iostream>
#include <utility>

namespace kel::wayland {

namespace {

const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

QString shortcutIdOf(int id)
{
    return id == DesktopHotKeyId ? QStringLiteral("capture-desktop") : QStringLiteral("capture-window");
}

int idOfShortcut(const QString& shortcutId)
{
    if (shortcutId == QLatin1String("capture-desktop"))
        return DesktopHotKeyId;
    if (shortcutId == QLatin1String("capture-window"))
        return WindowHotKeyId;
    return 0;
}

} // namespace
} // namespace kel::wayland

Q_DECLARE_METATYPE(kel::wayland::PortalShortcut)

namespace kel::wayland {

QString portalTrigger(const HotKeyBinding& binding)
{
    QString key;
    if (binding.key == 0x2C)
        key = QStringLiteral("Print");
    else if (binding.key >= 0x30 && binding.key <= 0x39)
        key = QString(QChar(static_cast<char16_t>(binding.key)));
    else if (binding.key == 0x09)
        key = QStringLiteral("Tab");
    else if (binding.key == 0x08)
        key = QStringLiteral("BackSpace");
    else
        return {};
    QString trigger;
    if ((binding.modifiers & ModControl) != 0)
        trigger += QStringLiteral("CTRL+");
    if ((binding.modifiers & ModAlt) != 0)
        trigger += QStringLiteral("ALT+");
    return trigger + key;
}

PortalShortcuts::PortalShortcuts(QDBusConnection bus, std::function<void(int)> onActivated,
                                 std::chrono::milliseconds limit)
    : bus_(std::move(bus)),
      onActivated_(std::move(onActivated)),
      limit_(limit)
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    bus_.connect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"), this,
                 SLOT(onActivatedSignal(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

PortalShortcuts::~PortalShortcuts() { closeSession(); }

bool PortalShortcuts::offered(const QDBusConnection& bus, std::chrono::milliseconds limit)
{
    return portalInterfaceVersion(bus, ShortcutsInterface, limit) > 0;
}

void PortalShortcuts::registerHotKey(int id, HotKeyBinding binding)
{
    wanted_[id] = binding;
    scheduleBind();
}

void PortalShortcuts::unregisterHotKey(int id)
{
    if (wanted_.erase(id) > 0)
        scheduleBind();
}

bool PortalShortcuts::inForce(int id) const noexcept
{
    return wanted_.contains(id) && (bindPending_ || bound_.contains(id));
}

void PortalShortcuts::scheduleBind()
{
    if (std::exchange(bindPending_, true))
        return;
    QTimer::singleShot(0, this, [this] {
        bindPending_ = false;
        bind();
    });
}

void PortalShortcuts::closeSession()
{
    if (session_.isEmpty())
        return;
    bus_.send(QDBusMessage::createMethodCall(PortalService, session_, QStringLiteral("org.freedesktop.portal.Session"),
                                             QStringLiteral("Close")));
    session_.clear();
    bound_.clear();
}

void PortalShortcuts::bind()
{
    // A new session each time: the portal binds a session's shortcuts once.
    closeSession();
    if (wanted_.empty())
        return;
    try {
        const PortalAnswer created = callPortal(bus_,
                                                {ShortcutsInterface,
                                                 QStringLiteral("CreateSession"),
                                                 {},
                                                 {{QStringLiteral("session_handle_token"), newHandleToken()}}},
                                                limit_);
        const QVariant handle = created.results.value(QStringLiteral("session_handle"));
        session_ = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path() : handle.toString();
        if (created.response != 0 || session_.isEmpty())
            throw std::runtime_error("the desktop portal gave no shortcut session");

        QList<PortalShortcut> shortcuts;
        for (const auto& [id, binding] : wanted_) {
            QVariantMap properties{{QStringLiteral("description"), id == DesktopHotKeyId
                                                                       ? QStringLiteral("Capture the desktop")
                                                                       : QStringLiteral("Capture the active window")}};
            if (const QString trigger = portalTrigger(binding); !trigger.isEmpty())
                properties.insert(QStringLiteral("preferred_trigger"), trigger);
            shortcuts.append({shortcutIdOf(id), properties});
        }
        // The desktop may show its own dialog here: the user has a while to answer.
        const PortalAnswer bound =
            callPortal(bus_,
                       {ShortcutsInterface,
                        QStringLiteral("BindShortcuts"),
                        {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts), QString()},
                        {}},
                       limit_ * 6);
        if (bound.response != 0)
            return;
        const auto granted =
            qdbus_cast<QList<PortalShortcut>>(bound.results.value(QStringLiteral("shortcuts")).value<QDBusArgument>());
        for (const PortalShortcut& shortcut : granted) {
            if (const int id = idOfShortcut(shortcut.id); id != 0)
                bound_.insert(id);
        }
    } catch (const std::exception& failure) {
        std::cerr << "kelpictavo: global shortcuts: " << failure.what() << '\n';
    }
}

void PortalShortcuts::onActivatedSignal(const QDBusObjectPath& session, const QString& shortcutId, qulonglong,
                                        const QVariantMap&)
{
    const int id = idOfShortcut(shortcutId);
    if (session.path() != session_ || id == 0 || !bound_.contains(id))
        return;
    // Not inside QtDBus's delivery: the capture waits for the portal in an event loop of its own.
    QTimer::singleShot(0, this, [this, id] { onActivated_(id); });
}

} // namespace kel::wayland
