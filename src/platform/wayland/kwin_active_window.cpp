/*
 * Finds KWin's active window by loading a short JavaScript into KWin through its Scripting D-Bus
 * interface; the script calls back a virtual object registered for this one call under a path made
 * from a fresh token. kwinActiveWindow writes the script to a temporary file, registers
 * ReportCatcher, loads and starts the script, runs a local event loop until the report comes or
 * the limit passes, then unloads the script. activeWindowFromReport checks the token and turns the
 * eight numbers into the window's and the desktop's rectangles, rounding each edge.
 */
#include "wayland/kwin_active_window.h"

#include "dbus/bus_call.h"
#include "wayland/portal_request.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace kel::wayland {

namespace {

const QString KWinService = QStringLiteral("org.kde.KWin");
const QString ScriptingPath = QStringLiteral("/Scripting");
const QString ScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString ReportInterface = QStringLiteral("org.kelpictavo.ActiveWindow");
const QString ReportMethod = QStringLiteral("Report");

// Receives the script's one call. It checks that the call comes from KWin: anyone on the
// session bus can call an object of ours.
class ReportCatcher final : public QDBusVirtualObject {
public:
    ReportCatcher(QString kwin, QString token, QEventLoop& waiting)
        : kwin_(std::move(kwin)),
          token_(std::move(token)),
          waiting_(waiting)
    {}
    std::optional<WindowInLayout> report;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Declines calls from any sender but KWin's unique name, of any other method, or once a
        // report is held; returning false leaves such a message unhandled.
        if (report || message.service() != kwin_ || message.interface() != ReportInterface ||
            message.member() != ReportMethod)
            return false;
        // A call with a wrong token or bad numbers is still answered but leaves report empty, so
        // the loop keeps waiting.
        report = activeWindowFromReport(message.arguments(), token_);
        connection.send(message.createReply());
        if (report)
            waiting_.quit();
        return true;
    }

private:
    QString kwin_;
    QString token_;
    QEventLoop& waiting_;
};

QDBusMessage scriptingCall(const QString& method, const QVariantList& arguments)
{
    return dbus::methodCall(KWinService, ScriptingPath, ScriptingInterface, method, arguments);
}

// Nullopt for what is no number or lies beyond what an int holds.
std::optional<int> edge(double at)
{
    // Refuses NaN, infinities and magnitudes above half of int's maximum, so lround's result
    // always fits in an int.
    if (!std::isfinite(at) || std::abs(at) > static_cast<double>(std::numeric_limits<int>::max()) / 2)
        return std::nullopt;
    return static_cast<int>(std::lround(at));
}

// A rectangle from x, y, width, height; its edges rounded (KWin's geometry is fractional at
// fractional scales).
std::optional<ScreenRect> rectangle(const std::array<double, 4>& xywh)
{
    // Right and bottom are rounded from x+width and y+height, not from the width: x 10.4 and width
    // 10.4 give edges 10 and 21, a width of 11.
    const auto [x, y, width, height] = xywh;
    // Zero is allowed: the script sends a 0×0 frame at 0,0 when no window is active.
    if (width < 0 || height < 0)
        return std::nullopt;
    const auto left = edge(x);
    const auto top = edge(y);
    const auto right = edge(x + width);
    const auto bottom = edge(y + height);
    if (!left || !top || !right || !bottom)
        return std::nullopt;
    return ScreenRect{*left, *top, *right, *bottom};
}

} // namespace

// The arguments go into the script as double-quoted literals just as they are.
QString activeWindowScript(const QString& service, const QString& path, const QString& interface, const QString& method,
                           const QString& token)
{
    // activeClient is KWin 5's name (KWin 6 says activeWindow).
    return QStringLiteral("var area = workspace.virtualScreenGeometry;\n"
                          "var active = workspace.activeClient || workspace.activeWindow;\n"
                          "var frame = active ? active.frameGeometry : {x: 0, y: 0, width: 0, height: 0};\n"
                          "callDBus(\"%1\", \"%2\", \"%3\", \"%4\", \"%5\", frame.x, frame.y, frame.width, "
                          "frame.height, area.x, area.y, area.width, area.height);\n")
        .arg(service, path, interface, method, token);
}

std::optional<WindowInLayout> activeWindowFromReport(const QVariantList& arguments, const QString& token)
{
    constexpr std::size_t Numbers = 8;
    // Exactly nine arguments with the token first; any other count or token means the call is not
    // this script's.
    if (arguments.size() != static_cast<qsizetype>(Numbers) + 1 || arguments.constFirst().toString() != token)
        return std::nullopt;
    std::array<double, Numbers> n{};
    for (std::size_t i = 0; i < Numbers; ++i) {
        bool ok = false;
        n.at(i) = arguments.at(static_cast<qsizetype>(i) + 1).toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    const auto window = rectangle({n[0], n[1], n[2], n[3]});
    const auto layout = rectangle({n[4], n[5], n[6], n[7]});
    if (!window || !layout)
        return std::nullopt;
    return WindowInLayout{*window, *layout};
}

std::optional<WindowInLayout> kwinActiveWindow(const QDBusConnection& bus, std::chrono::milliseconds limit)
{
    const QDBusConnectionInterface* names = bus.interface();
    if (!bus.isConnected() || names == nullptr)
        return std::nullopt;
    // KWin's unique bus name, against which each report's sender is checked; empty when KWin is
    // not running.
    const QString kwin = names->serviceOwner(KWinService).value();
    if (kwin.isEmpty())
        return std::nullopt;

    // The token names both the object path and the script in KWin, in loadScript and unloadScript
    // alike.
    const QString token = newHandleToken();
    const QString path = QStringLiteral("/org/kelpictavo/ActiveWindow/") + token;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Prefers the runtime folder over the temp folder; QTemporaryFile fills in XXXXXX and deletes
    // the file when script leaves scope, after KWin has loaded it.
    QTemporaryFile script((folder.isEmpty() ? QDir::tempPath() : folder) + QStringLiteral("/kelpictavo-XXXXXX.js"));
    // Flushed so that the whole script is on disk when KWin loads it.
    if (!script.open() ||
        script.write(activeWindowScript(bus.baseService(), path, ReportInterface, ReportMethod, token).toUtf8()) < 0 ||
        !script.flush())
        return std::nullopt;

    QEventLoop waiting;
    ReportCatcher catcher(kwin, token, waiting);
    // A non-const handle to the same connection, needed to register the object.
    QDBusConnection connection(bus);
    if (!connection.registerVirtualObject(path, &catcher))
        return std::nullopt;
    const auto loaded = dbus::firstValue(
        dbus::callBlocking(connection, scriptingCall(QStringLiteral("loadScript"), {script.fileName(), token}), limit));
    // A missing or negative answer counts as refused: then nothing is started or unloaded.
    if (loaded && loaded->toInt() >= 0) {
        // start() runs every script loaded and not yet running: ours.
        connection.send(scriptingCall(QStringLiteral("start"), {}));
        // The timer is parented to the loop, so it can only end this loop.
        QTimer::singleShot(limit, &waiting, &QEventLoop::quit);
        if (!catcher.report)
            waiting.exec(QEventLoop::ExcludeUserInputEvents);
        connection.send(scriptingCall(QStringLiteral("unloadScript"), {token}));
    }
    // Unregistered on every path once registered, so a late call finds no object.
    connection.unregisterObject(path);
    return catcher.report;
}

} // namespace kel::wayland
