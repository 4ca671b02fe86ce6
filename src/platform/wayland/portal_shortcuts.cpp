/*
 * Binds the capture hot keys as global shortcuts through the portal's GlobalShortcuts interface.
 * Registrations collect in wanted_, and one bind is scheduled per turn of the event loop. Each
 * bind closes the old session, creates a new one under a fixed token, lists the bound shortcuts,
 * and calls BindShortcuts when any are missing. settle then records each id's state and advice,
 * corrected by KDE's own record, and calls onStatesChanged_ when they differ. Activated and
 * ShortcutsChanged signals count only when they come from the portal's owner and name the current
 * session, and are handled in a later turn.
 */
#include "wayland/portal_shortcuts.h"

#include "wayland/kde_global_accel.h"
#include "wayland/portal_request.h"

#include "capture/capture_kind.h"
#include "dbus/bus_call.h"
#include "dbus/dbus_structure.h"

#include <QDBusArgument>
#include <QList>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <iostream>
#include <utility>

namespace kel::wayland {

namespace {

const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
// The same at every start: KDE names its record of the shortcuts after it.
const QString SessionToken = QStringLiteral("kelpictavo");

// Marshalled as the D-Bus structure (sa{sv}): the shortcut id and its properties.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& out, const PortalShortcut& shortcut)
{
    return dbus::writeStructure(out, shortcut.id, shortcut.properties);
}

const QDBusArgument& operator>>(const QDBusArgument& in, PortalShortcut& shortcut)
{
    return dbus::readStructure(in, shortcut.id, shortcut.properties);
}

// A string_view need not end in NUL, so the length is passed explicitly.
QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A text of the capture kind whose hot key is `id`; empty for an id of no kind.
QString kindText(int id, std::string_view CaptureKindInfo::*text)
{
    // The member pointer picks which text of the kind's info is returned.
    const auto kind = captureKindOfHotKeyId(id);
    return kind ? fromView(captureKindInfo(*kind).*text) : QString();
}

// The portal's shortcut id, and its description, of the capture kind whose hot key is `id`.
QString shortcutIdOf(int id) { return kindText(id, &CaptureKindInfo::shortcutId); }
QString descriptionOf(int id) { return kindText(id, &CaptureKindInfo::description); }

int idOfShortcut(const QString& shortcutId)
{
    const auto kind = captureKindOfShortcutId(shortcutId.toStdString());
    // Ids the capture kinds do not know give 0, which callers take as "none of ours".
    return kind ? captureKindInfo(*kind).hotKeyId : 0;
}

QString sessionPathOf(const QVariant& handle)
{
    // The session handle may arrive as an object path or as a plain string; both yield the path
    // text.
    return handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path() : handle.toString();
}

// Our shortcuts in a portal's list, by binding id, with the trigger the desktop describes.
std::map<int, QString> triggersIn(const QVariant& list)
{
    std::map<int, QString> triggers;
    // The list is an array of (sa{sv}) structures.
    const auto shortcuts = qdbus_cast<QList<PortalShortcut>>(list.value<QDBusArgument>());
    for (const PortalShortcut& shortcut : shortcuts) {
        // Foreign shortcut ids are skipped; a repeated id keeps its last description.
        if (const int id = idOfShortcut(shortcut.id); id != 0)
            triggers[id] = shortcut.properties.value(QStringLiteral("trigger_description")).toString();
    }
    return triggers;
}

} // namespace
} // namespace kel::wayland

// Needed for QVariant::fromValue of the shortcut list and for qdbus_cast.
Q_DECLARE_METATYPE(kel::wayland::PortalShortcut)

namespace kel::wayland {

QString portalTrigger(const HotKeyBinding& binding)
{
    QString key;
    // Only Print, the digits, Tab and BackSpace are mapped; any other key gives an empty text, and
    // then no preferred_trigger is sent.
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
    // Modifiers always come in the order CTRL, ALT, SHIFT. Example: key 0x35 with ModShift and
    // ModControl gives "CTRL+SHIFT+5".
    QString trigger;
    if ((binding.modifiers & ModControl) != 0)
        trigger += QStringLiteral("CTRL+");
    if ((binding.modifiers & ModAlt) != 0)
        trigger += QStringLiteral("ALT+");
    if ((binding.modifiers & ModShift) != 0)
        trigger += QStringLiteral("SHIFT+");
    return trigger + key;
}

PortalShortcuts::PortalShortcuts(QDBusConnection bus, std::function<void(int)> onActivated, Waits waits)
    : bus_(std::move(bus)),
      onActivated_(std::move(onActivated)),
      waits_(waits)
{
    // Types are registered before anything is marshalled; signals are subscribed for any sender
    // and then checked in fromPortal().
    dbus::registerStructureAndArray<PortalShortcut>();
    bus_.connect(QString(), PortalPath, ShortcutsInterface, QStringLiteral("Activated"), this,
                 SLOT(onActivatedSignal(QDBusMessage)));
    bus_.connect(QString(), PortalPath, ShortcutsInterface, QStringLiteral("ShortcutsChanged"), this,
                 SLOT(onShortcutsChanged(QDBusMessage)));
}

// Closing is a blocking call limited by waits_.machine.
PortalShortcuts::~PortalShortcuts() { closeSession(); }

bool PortalShortcuts::offered(const QDBusConnection& bus, std::chrono::milliseconds limit)
{
    return portalInterfaceVersion(bus, ShortcutsInterface, limit) > 0;
}

void PortalShortcuts::registerHotKey(int id, HotKeyBinding binding)
{
    // Re-registering an id replaces its binding and always triggers a new bind.
    wanted_[id] = binding;
    scheduleBind();
}

void PortalShortcuts::unregisterHotKey(int id)
{
    // A bind is scheduled only when something was actually removed.
    if (wanted_.erase(id) > 0)
        scheduleBind();
}

HotKeyState PortalShortcuts::state(int id) const noexcept
{
    if (!wanted_.contains(id))
        return HotKeyState::NotOffered;
    // While a bind is pending, every wanted id reports InForce.
    if (bindPending_)
        return HotKeyState::InForce;
    const auto outcome = outcomes_.find(id);
    return outcome == outcomes_.end() ? HotKeyState::NotOffered : outcome->second.state;
}

QString PortalShortcuts::advice(int id) const
{
    const auto outcome = outcomes_.find(id);
    // No advice while a bind is pending or for an id without an outcome.
    return outcome == outcomes_.end() || bindPending_ ? QString() : outcome->second.advice;
}

void PortalShortcuts::scheduleBind()
{
    // exchange returns the previous flag, so many registrations in one turn lead to a single bind.
    if (std::exchange(bindPending_, true))
        return;
    QTimer::singleShot(0, this, [this] {
        bindPending_ = false;
        bind();
    });
}

void PortalShortcuts::closeSession()
{
    // There is no session to close.
    if (session_.isEmpty())
        return;
    // Waited for: the next session takes the same path.
    dbus::callBlocking(bus_,
                       dbus::methodCall(PortalService, session_, QStringLiteral("org.freedesktop.portal.Session"),
                                        QStringLiteral("Close")),
                       waits_.machine);
    // Cleared whatever Close answered, along with the outcomes of that session.
    session_.clear();
    outcomes_.clear();
}

void PortalShortcuts::bind()
{
    // A new session each time: the portal binds a session's shortcuts once.
    closeSession();
    // With everything unregistered, the old session is closed and nothing new is bound.
    if (wanted_.empty())
        return;
    try {
        QList<PortalShortcut> shortcuts;
        for (const auto& [id, binding] : wanted_) {
            // Every wanted shortcut carries its description; a preferred trigger is added only
            // when portalTrigger can spell it.
            QVariantMap properties{{QStringLiteral("description"), descriptionOf(id)}};
            if (const QString trigger = portalTrigger(binding); !trigger.isEmpty())
                properties.insert(QStringLiteral("preferred_trigger"), trigger);
            shortcuts.append({shortcutIdOf(id), properties});
        }
        // KDE Plasma 5.27 takes the list from here only; others ignore it.
        const PortalAnswer created = callPortal(bus_,
                                                {ShortcutsInterface,
                                                 QStringLiteral("CreateSession"),
                                                 {},
                                                 {{QStringLiteral("session_handle_token"), SessionToken},
                                                  {QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts)}}},
                                                waits_.machine);
        // Stored before the check, so a later closeSession closes any path the portal gave.
        session_ = sessionPathOf(created.results.value(QStringLiteral("session_handle")));
        if (created.response != 0 || session_.isEmpty())
            throw std::runtime_error("the desktop portal gave no shortcut session");
        const QVariant session = QVariant::fromValue(QDBusObjectPath(session_));

        const PortalAnswer listed =
            callPortal(bus_, {ShortcutsInterface, QStringLiteral("ListShortcuts"), {session}, {}}, waits_.machine);
        // A failed listing counts as nothing bound, which leads on to BindShortcuts.
        std::map<int, QString> triggers = listed.response == 0
                                              ? triggersIn(listed.results.value(QStringLiteral("shortcuts")))
                                              : std::map<int, QString>{};
        // One missing id is enough to ask for all of them again.
        const bool missing = std::any_of(wanted_.begin(), wanted_.end(),
                                         [&](const auto& wanted) { return !triggers.contains(wanted.first); });
        if (missing) {
            // The desktop may show its own dialog here: the person has a while to answer.
            const PortalAnswer bound = callPortal(bus_,
                                                  {ShortcutsInterface,
                                                   QStringLiteral("BindShortcuts"),
                                                   {session, QVariant::fromValue(shortcuts), QString()},
                                                   {}},
                                                  waits_.person);
            // A refused or cancelled bind keeps the triggers from the listing.
            if (bound.response == 0)
                triggers = triggersIn(bound.results.value(QStringLiteral("shortcuts")));
        }
        settle(triggers);
    } catch (const std::exception& failure) {
        std::cerr << "kelpictavo: global shortcuts: " << failure.what() << '\n';
        // After any failure, settle still runs with no triggers, so states are refreshed and KDE's
        // record is still consulted.
        settle({});
    }
}

void PortalShortcuts::settle(const std::map<int, QString>& triggers)
{
    std::map<int, Outcome> outcomes;
    for (const auto& [id, binding] : wanted_) {
        Outcome outcome;
        // Without a trigger the id is NotOffered, unless KDE's check below overrides it.
        if (!triggers.contains(id))
            outcome.state = HotKeyState::NotOffered;
        // The portal describes the trigger asked for even where another program holds the key:
        // KDE's own record tells which keys are active.
        if (const auto kde = checkKdeShortcut(bus_, {SessionToken, shortcutIdOf(id), descriptionOf(id)}, binding))
            outcome = {kde->state, kde->advice};
        outcomes[id] = outcome;
    }
    // Both maps are ordered by id, so the element-wise comparison is valid once the sizes match.
    const bool changed =
        outcomes.size() != outcomes_.size() ||
        !std::equal(outcomes.begin(), outcomes.end(), outcomes_.begin(), [](const auto& a, const auto& b) {
            return a.first == b.first && a.second.state == b.second.state && a.second.advice == b.second.advice;
        });
    outcomes_ = std::move(outcomes);
    // The callback runs only on a real change, and only when one is set.
    if (changed && onStatesChanged_)
        onStatesChanged_();
}

bool PortalShortcuts::fromPortal() const
{
    // Only valid inside a D-Bus slot delivery, where message() is the signal being handled.
    return calledFromDBus() && dbus::sentByOwnerOf(bus_, message(), PortalService);
}

void PortalShortcuts::onShortcutsChanged(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    // Arguments are the session handle and then the shortcut list; signals for other or closed
    // sessions are ignored.
    if (!fromPortal() || arguments.size() < 2 || arguments.at(0).value<QDBusObjectPath>().path() != session_ ||
        session_.isEmpty())
        return;
    // Not inside QtDBus's delivery: the check asks the bus again.
    QTimer::singleShot(0, this, [this, triggers = triggersIn(arguments.at(1))] { settle(triggers); });
}

void PortalShortcuts::onActivatedSignal(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (!fromPortal() || arguments.size() < 2 || session_.isEmpty() ||
        arguments.at(0).value<QDBusObjectPath>().path() != session_)
        return;
    // Argument 1 is the shortcut id; an unknown id maps to 0.
    const int id = idOfShortcut(arguments.at(1).toString());
    // Drops shortcuts unregistered since the session was bound.
    if (!wanted_.contains(id))
        return;
    // Not inside QtDBus's delivery: the capture waits for the portal in an event loop of its own.
    QTimer::singleShot(0, this, [this, id] { onActivated_(id); });
}

} // namespace kel::wayland
