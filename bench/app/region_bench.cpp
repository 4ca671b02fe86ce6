// The region capture's own costs on the real X11 screen, paired in every round with a whole
// desktop capture so that a machine whose speed drifts gives a fair ratio:
//   shown:  from the request to the selection windows on screen (the desktop grabbed and frozen,
//           one window per monitor mapped, painted, and the paint done by the server), against a
//           desktop capture to a JPEG file
//   cut:    from the rectangle's release to its JPEG file (the cut, the encoding, the write),
//           against a desktop capture of the same number of pixels (grab, encode, write)
//   kel_region_bench --folder DIR [--rounds N] [--rect WxH] [--cold]
// Prints the medians and the median of the per-round ratios, and the first round's shown time
// (that round is not in the medians). The windows are prepared first, as the program does while
// it waits after its start; with --cold they are not, and the first round makes them.

#include "bench_helpers.h"
#include "capture/capture_files.h"
#include "capture/capture_request.h"
#include "capture/region_capture.h"
#include "capture/system_clock.h"
#include "pdfpage/pdf_page_composer.h"
#include "region/region_picker.h"
#include "windowless_capture_parts.h"
#include "x11/qt_x11_connection.h"
#include "x11/x11_desktop.h"
#include "x11/x11_screen_source.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using kel::bench::clearFolder;
using kel::bench::median;
using kel::bench::msBetween;

// Chooses the given rectangle at once, as a release would, and remembers when it was shown.
class TimedPicker final : public kel::RegionPicker {
public:
    TimedPicker(kel::app::QtRegionPicker& shown, kel::ScreenRect rect) : shown_(shown), rect_(rect) {}
    std::optional<kel::ScreenRect> pick(const kel::CaptureBitmap& frozen) override
    {
        shown_.pick(frozen); // cancelled as soon as it is on screen
        return rect_;
    }

private:
    kel::app::QtRegionPicker& shown_;
    kel::ScreenRect rect_;
};

QList<QWidget*> selectionWindows()
{
    QList<QWidget*> found;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("RegionSelection") && window->isVisible())
            found.append(window);
    return found;
}

bool exposed(QWidget* window) { return window->windowHandle() != nullptr && window->windowHandle()->isExposed(); }

// Lets events run until `done` holds, for at most two seconds.
template <typename Done>
void waitUntil(Done done)
{
    const auto limit = Clock::now() + std::chrono::seconds(2);
    while (!done() && Clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Returns once the X server has handled every request sent so far.
void serverRoundTrip()
{
    xcb_connection_t* connection = kel::x11::qtX11Connection().connection;
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    int rounds = 11;
    int width = 960;
    int height = 540;
    bool cold = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--folder" && i + 1 < argc)
            folder = argv[++i];
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::stoi(argv[++i]));
        else if (arg == "--cold")
            cold = true;
        else if (arg == "--rect" && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &width, &height) != 2)
            folder.clear();
    }
    if (folder.empty()) {
        std::fprintf(stderr, "usage: kel_region_bench --folder DIR [--rounds N] [--rect WxH] [--cold]\n");
        return 2;
    }
    std::filesystem::create_directories(folder);

    QApplication application(argc, argv);
    kel::x11::X11Desktop desktop([](int) {});
    if (!desktop.connected()) {
        std::fprintf(stderr, "kel_region_bench: no X11 display\n");
        return 1;
    }
    const kel::CaptureSettings settings = kel::bench::jpegFileSettings();
    kel::bench::NoClipboard clipboard;
    kel::bench::NoPreview preview;
    kel::bench::NoPrinter printer;
    kel::SystemClock clock;
    kel::PdfPageComposer composer;

    Clock::time_point shownAt;
    kel::app::QtRegionPicker windows([&shownAt] {
        // On screen: every window exposed and painted, and the server done with the paint.
        waitUntil([] { return std::ranges::all_of(selectionWindows(), [](QWidget* w) { return exposed(w); }); });
        QCoreApplication::processEvents();
        serverRoundTrip();
        shownAt = Clock::now();
        for (QWidget* window : selectionWindows())
            QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    TimedPicker picker(windows, {0, 0, width, height});
    kel::RegionGrabber grabber(desktop.screenSource(), picker);
    kel::CaptureRequest request(grabber, clipboard, preview, printer, clock, composer, settings, folder + "/");

    std::vector<double> shown, desktopCapture, shownRatio;
    std::vector<double> cut, samePixels, cutRatio;
    double firstShown = 0;
    kel::CaptureBitmap::keepSpare(width, height);
    // As a request a moment after the start finds the program.
    static_cast<kel::x11::X11ScreenSource&>(desktop.screenSource()).waitPrepared();
    if (!cold) {
        windows.prepare();
        windows.waitPrepared();
    }
    for (int round = 0; round < rounds + 1; ++round) {
        clearFolder(folder);
        auto start = Clock::now();
        request.capture(kel::CaptureKind::Desktop);
        const double whole = msBetween(start, Clock::now());

        clearFolder(folder);
        start = Clock::now();
        request.capture(kel::CaptureKind::Region);
        const double toShown = msBetween(start, shownAt);
        // The program's event loop runs between requests: the windows' hiding is seen through.
        waitUntil([] { return std::ranges::none_of(QApplication::topLevelWidgets(), exposed); });

        // The cut alone: the frozen picture is grabbed first, then the clock runs from the release.
        clearFolder(folder);
        kel::GrabResult frozen = desktop.screenSource().grab(kel::CaptureKind::Desktop, kel::PixelCopy::Plain);
        start = Clock::now();
        const auto part =
            kel::cropPicture(std::get<kel::CaptureBitmap>(frozen), {0, 0, width, height}, kel::PixelCopy::Plain);
        kel::saveJpegFile(*part, folder + "/cut.jpg");
        const double afterRelease = msBetween(start, Clock::now());

        // A desktop capture of as many pixels: the grab of a screen area that size, encoded and written.
        clearFolder(folder);
        start = Clock::now();
        kel::CaptureBitmap same(width, height, kel::CaptureBitmap::Unfilled{});
        static_cast<kel::ScreenSource&>(desktop.screenSource()).copyOver(same, 0, 0, kel::PixelCopy::Plain);
        kel::saveJpegFile(same, folder + "/same.jpg");
        const double samePixelsCapture = msBetween(start, Clock::now());

        if (round == 0) {
            firstShown = toShown; // the first selection of the run
            continue;             // the first round warms everything up
        }
        shown.push_back(toShown);
        desktopCapture.push_back(whole);
        shownRatio.push_back(toShown / whole);
        cut.push_back(afterRelease);
        samePixels.push_back(samePixelsCapture);
        cutRatio.push_back(afterRelease / samePixelsCapture);
    }
    const kel::ScreenRect screen = static_cast<kel::ScreenSource&>(desktop.screenSource()).desktopRect();
    std::printf("screen=%dx%d rounds=%d shown_ms=%.2f desktop_capture_ms=%.2f shown/desktop=%.2f "
                "first_shown_ms=%.2f rect=%dx%d cut_ms=%.2f same_pixels_capture_ms=%.2f cut/same=%.2f\n",
                screen.width(), screen.height(), rounds, median(shown), median(desktopCapture), median(shownRatio),
                firstShown, width, height, median(cut), median(samePixels), median(cutRatio));
    return 0;
}
