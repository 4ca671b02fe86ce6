// kelpictavo: the resident screen-capture program. Only wiring: one copy per user, the
// application and its look, the X11 layer and the resident's windows, then the event loop.

#include "app_icon.h"
#include "resident.h"
#include "visual_style.h"
#include "windows/window_font.h"

#include "session/instance_lock.h"
#include "session/termination_signals.h"
#include "x11/x11_desktop.h"

#include <QApplication>
#include <QFont>

int main(int argc, char* argv[])
{
    // Before anything else: a second copy ends here, silently.
    kel::session::InstanceLock instanceLock;
    if (instanceLock.acquire() == kel::session::InstanceLock::Outcome::HeldByAnother)
        return 0;

    QApplication application(argc, argv);
    kel::app::applyTurquoiseGray(application); // the standard look when it cannot be loaded
    QApplication::setApplicationName(QStringLiteral("Kel Pictavo2"));
    QApplication::setApplicationVersion(QStringLiteral("2.3.0"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(kel::app::mainIcon());
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    // The windows' font for every control: a style sheet resets fonts that controls would
    // otherwise inherit from their window.
    QApplication::setFont(kel::app::windowFont(12));

    // Hot keys arrive through the X11 layer, which exists before the resident that answers them
    // and outlives it, so the resident's last act can release the grabs.
    kel::app::Resident* answer = nullptr;
    kel::x11::X11Desktop desktop([&answer](int id) {
        if (answer != nullptr)
            answer->WMHotKey(id);
    });
    kel::app::Resident resident(desktop.keyGrabber(), desktop.screenSource());
    answer = &resident;

    // SIGTERM, SIGHUP and SIGINT end the program as Exit does; at the end of the desktop session
    // the session manager's quit finds nothing in its way.
    kel::session::TerminationSignals terminationSignals([&resident](int) { resident.requestExit(); });
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &resident, &kel::app::Resident::sessionEnding);

    const int result = QApplication::exec();
    answer = nullptr;
    return result;
}
