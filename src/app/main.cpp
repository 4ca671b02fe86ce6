// The resident screen-capture program, started by the kelpictavo command. Only wiring: one copy
// per user (later starts hand their request to it), the application and its look, the desktop
// session and the resident's windows, then the event loop.

#include "app_icon.h"
#include "desktop_choice.h"
#include "error_report.h"
#include "resident.h"
#include "visual_style.h"
#include "windows/window_font.h"

#include "session/command_line.h"
#include "session/command_server.h"
#include "session/command_socket.h"
#include "session/instance_lock.h"
#include "session/termination_signals.h"

#include <QApplication>
#include <QSessionManager>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

using namespace kel::session;

// The exit status of a request, its message on stderr unless it was done.
int finish(const Reply& reply)
{
    if (reply.kind != ReplyKind::Done && !reply.message.empty())
        std::cerr << "kelpictavo: " << reply.message << '\n';
    return exitStatus(reply.kind);
}

void setUpApplication(QApplication& application)
{
    kel::app::applyTurquoiseGray(application); // the standard look when it cannot be loaded
    QApplication::setApplicationName(QStringLiteral("Kel Pictavo2"));
    QApplication::setApplicationVersion(QStringLiteral(KEL_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(kel::app::mainIcon());
    kel::app::useWindowFont();
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const CommandLine command = parseCommandLine(arguments);
    // Before anything else: a plain second start ends here, silently; a request goes to the copy
    // that runs.
    InstanceLock instanceLock;
    if (const std::optional<int> status = settleBeforeStarting(command, instanceLock))
        return *status;
    const std::optional<Request> request = requestOf(command.kind);

    QApplication application(argc, argv);
    setUpApplication(application);

    // Hot keys arrive through the desktop session, which exists before the resident that answers
    // them and outlives it, so the resident's last act can release the grabs.
    kel::app::Resident* answer = nullptr;
    const auto desktop = kel::app::chooseDesktopSession([&answer](int id) {
        if (answer != nullptr)
            answer->WMHotKey(id);
    });
    kel::app::Resident resident(*desktop);

    // Later starts reach this copy through its command socket; while a one-off capture runs,
    // they are told it is busy.
    const std::optional<kel::CaptureKind> oneOffKind = request ? kel::session::captureKindOf(*request) : std::nullopt;
    const bool oneOff = oneOffKind.has_value();
    CommandServer commandServer(
        [&resident, oneOff](Request later) {
            return oneOff ? Reply{ReplyKind::Busy, "another capture is running"} : resident.remoteRequest(later);
        },
        &kel::app::Resident::timeLimit);
    try {
        const SocketPlace place = commandSocketPlace(instanceLock.folder(), instanceLock.name(), true);
        if (place.path.empty())
            throw std::runtime_error(place.problem);
        commandServer.listen(place.path);
    } catch (const std::exception& failure) {
        // The program runs on; only later starts cannot reach it, and they say so too.
        resident.reportStartProblem(std::string("Kel Pictavo cannot take requests from the command line "
                                                "(kelpictavo --capture, --quit and the others): ") +
                                    failure.what() + ".");
    }

    if (oneOff) {
        // No copy runs: this start makes the capture itself and ends.
        const Reply reply = resident.captureOnce(kel::captureKindInfo(*oneOffKind).hotKeyId);
        // A selection the user cancelled needs no box: the user knows.
        if (reply.kind == ReplyKind::Failed && reply.message != kel::app::Resident::CancelledMessage) {
            // Started from a desktop binding there is no terminal: the error box is what the user sees.
            kel::app::showErrorReport(std::runtime_error(reply.message));
            QApplication::setQuitOnLastWindowClosed(true);
            const QWidgetList windows = QApplication::topLevelWidgets();
            if (std::ranges::any_of(windows, [](const QWidget* window) { return window->isVisible(); }))
                QApplication::exec();
        }
        return finish(reply);
    }
    answer = &resident;
    if (request) {
        // A window asked for while no copy ran: start as usual, then open it.
        resident.startNow();
        resident.remoteRequest(*request);
    }

    // SIGTERM, SIGHUP and SIGINT end the program as Exit does; at the end of the desktop session
    // the session manager's quit finds nothing in its way.
    TerminationSignals terminationSignals([&resident](int) { resident.requestExit(); });
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &resident, &kel::app::Resident::sessionEnding);
    // The autostart entry starts the program at every login; a restart by the session manager
    // as well would only race it.
    QObject::connect(&application, &QGuiApplication::saveStateRequest,
                     [](QSessionManager& manager) { manager.setRestartHint(QSessionManager::RestartNever); });

    const int result = QApplication::exec();
    answer = nullptr;
    return result;
}
