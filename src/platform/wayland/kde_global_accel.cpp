/*
 * Asks kglobalaccel over D-Bus whether a global shortcut can work and, when it cannot, builds
 * advice for the user. checkKdeShortcut reads the action's active keys, treats Alt+Print on a
 * Plasma older than 6 as undeliverable, and names whoever holds the wanted or suggested key by
 * asking which action owns it. Each query is a blocking call limited to five seconds; a failed or
 * late answer counts as no keys or no holder.
 */
#include "wayland/kde_global_accel.h"

#include "dbus/bus_call.h"

#include <QDBusArgument>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <chrono>

namespace kel::wayland {

namespace {

const QString AccelService = QStringLiteral("org.kde.kglobalaccel");
const QString AccelPath = QStringLiteral("/kglobalaccel");
const QString AccelInterface = QStringLiteral("org.kde.KGlobalAccel");
constexpr std::chrono::milliseconds AccelLimit{5000};

// Qt's key codes, as kglobalaccel stores them.
constexpr int QtPrint = 0x01000009;
constexpr int QtTab = 0x01000001;
constexpr int QtBackspace = 0x01000003;
constexpr int QtShift = 0x02000000;
constexpr int QtAlt = 0x08000000;
constexpr int QtControl = 0x04000000;
constexpr int QtMeta = 0x10000000;
// Mask of every modifier bit: key & ~QtModifiers leaves the bare key, so Alt+Print 0x09000009
// becomes 0x01000009.
constexpr int QtModifiers = 0x7E000000;

// kglobalaccel's answer; nullopt when it fails or does not answer in time.
std::optional<QVariant> askAccel(const QDBusConnection& bus, const QString& method, const QVariantList& arguments)
{
    return dbus::firstValue(dbus::callBlocking(
        bus, dbus::methodCall(AccelService, AccelPath, AccelInterface, method, arguments), AccelLimit));
}

// The keys kglobalaccel has made active for an action.
QList<int> activeKeys(const QDBusConnection& bus, const KdeAction& action)
{
    const auto reply =
        askAccel(bus, QStringLiteral("shortcut"), {QStringList{action.component, action.action, QString(), QString()}});
    if (!reply)
        return {};
    QList<int> keys = qdbus_cast<QList<int>>(*reply);
    keys.removeAll(0); // an action without a key lists 0
    return keys;
}

// "Spectacle's \"Launch Spectacle\"" for the action that holds `key`; empty when none does.
QString holderOf(const QDBusConnection& bus, int key)
{
    const auto reply = askAccel(bus, QStringLiteral("action"), {key});
    if (!reply)
        return {};
    const QStringList holder = reply->toStringList();
    // The reply lists the holder's ids then its friendly names; fewer than four entries or an
    // empty component means nobody holds the key.
    if (holder.size() < 4 || holder.at(0).isEmpty())
        return {};
    // Friendly names are preferred, with the ids standing in where they are empty.
    const QString component = holder.at(2).isEmpty() ? holder.at(0) : holder.at(2);
    const QString action = holder.at(3).isEmpty() ? holder.at(1) : holder.at(3);
    return QStringLiteral("%1's \"%2\"").arg(component, action);
}

// KWin 5 turns Alt+Print into SysReq before its shortcuts see it: a shortcut on it never fires.
bool undeliverable(int key)
{
    // Bare Print with Alt, whatever other modifiers, on a session whose KDE_SESSION_VERSION is
    // below 6; an unset variable reads as 0 and so counts as well.
    return (key & ~QtModifiers) == QtPrint && (key & QtAlt) != 0 &&
           qEnvironmentVariableIntValue("KDE_SESSION_VERSION") < 6;
}

// Modifiers come in Meta, Ctrl, Alt, Shift order: QtControl | QtShift | 0x35 gives "Ctrl+Shift+5".
QString keyName(int key)
{
    QStringList parts;
    if ((key & QtMeta) != 0)
        parts << QStringLiteral("Meta");
    if ((key & QtControl) != 0)
        parts << QStringLiteral("Ctrl");
    if ((key & QtAlt) != 0)
        parts << QStringLiteral("Alt");
    if ((key & QtShift) != 0)
        parts << QStringLiteral("Shift");
    const int bare = key & ~QtModifiers;
    if (bare == QtPrint)
        parts << QStringLiteral("Print");
    else if (bare == QtTab)
        parts << QStringLiteral("Tab");
    else if (bare == QtBackspace)
        parts << QStringLiteral("Backspace");
    else
        parts << QString(QChar(bare));
    return parts.join(QLatin1Char('+'));
}

} // namespace

// Maps three binding key codes to Print, Tab and Backspace and keeps 0x30 to 0x39 as they are,
// Qt's codes for the digits; then sets Qt's Alt, Control and Shift bits. E.g. 0x2C with ModAlt
// gives 0x09000009; any other key gives 0 whatever its modifiers.
int qtKeyCode(const HotKeyBinding& binding)
{
    int key = 0;
    if (binding.key == 0x2C)
        key = QtPrint;
    else if (binding.key == 0x09)
        key = QtTab;
    else if (binding.key == 0x08)
        key = QtBackspace;
    else if (binding.key >= 0x30 && binding.key <= 0x39)
        key = static_cast<int>(binding.key);
    else
        return 0;
    if ((binding.modifiers & ModAlt) != 0)
        key |= QtAlt;
    if ((binding.modifiers & ModControl) != 0)
        key |= QtControl;
    if ((binding.modifiers & ModShift) != 0)
        key |= QtShift;
    return key;
}

std::optional<KdeKeyCheck> checkKdeShortcut(const QDBusConnection& bus, const KdeAction& action,
                                            const HotKeyBinding& preferred)
{
    // nullopt here means not a KDE session, as distinct from a check that found the key not in
    // force.
    if (!dbus::serviceRunning(bus, AccelService))
        return std::nullopt;
    const QString where =
        QStringLiteral("System Settings → Shortcuts → %1 → \"%2\"").arg(action.component, action.caption);
    QList<int> keys = activeKeys(bus, action);
    const int wanted = qtKeyCode(preferred);
    // Treating an unbound but undeliverable wanted key as bound gives the user the SysReq advice
    // instead of "no key".
    if (keys.isEmpty() && wanted != 0 && undeliverable(wanted))
        keys << wanted; // not even bound: it could not work if it were
    // In force as soon as one active key is deliverable; an empty list never is.
    const bool works = std::any_of(keys.begin(), keys.end(), [](int key) { return !undeliverable(key); });
    if (works)
        return KdeKeyCheck{};
    // Every listed key is now Alt+Print on Plasma 5: the advice names the first and suggests
    // Meta+Print, adding who must free it first.
    if (!keys.isEmpty()) {
        const int instead = QtMeta | QtPrint; // Plasma's own key for the window
        const QString holder = holderOf(bus, instead);
        return KdeKeyCheck{
            HotKeyState::Undeliverable,
            QStringLiteral("%1 cannot work on KDE Plasma 5: KWin receives it as SysReq. Set %2 in %3%4, or choose "
                           "another key in the settings window.")
                .arg(keyName(keys.constFirst()), keyName(instead), where,
                     holder.isEmpty() ? QString() : QStringLiteral(" (first free it from %1)").arg(holder))};
    }
    // No active key at all: name the holder of the wanted key, when it has a code and someone
    // holds it.
    const QString holder = wanted == 0 ? QString() : holderOf(bus, wanted);
    if (!holder.isEmpty())
        return KdeKeyCheck{HotKeyState::HeldByAnother,
                           QStringLiteral("%1 is held by %2. Free it in System Settings → Shortcuts and set it in %3, "
                                          "or choose another key in the settings window.")
                               .arg(keyName(wanted), holder, where)};
    // Nobody holds it and nothing is bound, yet the state still reads HeldByAnother.
    return KdeKeyCheck{
        HotKeyState::HeldByAnother,
        QStringLiteral("The desktop has given \"%1\" no key: set one in %2.").arg(action.caption, where)};
}

} // namespace kel::wayland
