// kelpictavo: the resident screen-capture program. Only wiring: one copy per user, the
// application and its look, the windows and the X11 layer, then the event loop.

#include "resident.h"
#include "visual_style.h"

#include "hotkeys/hotkey_binding.h"

#include <QApplication>
#include <QFont>

#ifdef KEL_SESSION_AVAILABLE
#include "session/instance_lock.h"
#include "session/termination_signals.h"
#endif
#ifdef KEL_X11_AVAILABLE
#include "x11/x11_desktop.h"
#endif

#include <optional>

int main(int argc, char* argv[])
{
#ifdef KEL_SESSION_AVAILABLE
    // Before anything else: a second copy ends here, silently.
    kel::session::InstanceLock instanceLock;
    if (instanceLock.acquire() == kel::session::InstanceLock::Outcome::HeldByAnother)
        return 0;
#endif

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kel Pictavo2"));
    QApplication::setApplicationVersion(QStringLiteral("2.3.0"));
    QApplication::setQuitOnLastWindowClosed(false);
    kel::app::applyTurquoiseGray(application); // the standard look when it cannot be loaded
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});

    // Hot keys arrive through the X11 layer, which exists before the resident that answers them.
    kel::app::Resident* answer = nullptr;
#ifdef KEL_X11_AVAILABLE
    kel::x11::X11Desktop desktop([&answer](int id) {
        if (answer != nullptr)
            answer->WMHotKey(id);
    });
    kel::app::Resident resident(desktop.keyGrabber(), desktop.screenSource());
#else
    kel::app::NullKeyGrabber grabber;
    kel::app::NullScreenSource screen;
    kel::app::Resident resident(grabber, screen);
#endif
    answer = &resident;

#ifdef KEL_SESSION_AVAILABLE
    // SIGTERM, SIGHUP and SIGINT end the program as Exit does: keys released, icon removed.
    kel::session::TerminationSignals signals([&resident](int) { resident.requestExit(); });
#endif
    // The end of the desktop session.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &resident,
                     [&resident] { resident.requestExit(); });

    const int result = QApplication::exec();
    answer = nullptr;
    return result;
}
