// The resident capture path without its windows: the real X11 grab and the core's capture
// request saving a JPEG (quality 80) into a folder, with no clipboard copy and no preview waits.
//   kel_capture_bench --folder DIR              resident: Print saves DIR/<stamp>.jpg; prints
//                                                "ready", and "capture <ms>" on stderr per key
//   kel_capture_bench --folder DIR --loop N     no keys: N requests in a row, then the first one's
//                                                time and the median of the rest, with the grab
//                                                alone and grab+encode+write split out
// --no-prepare leaves the shared-memory segment to the first capture.

#include "bench_helpers.h"
#include "capture/capture_files.h"
#include "capture/capture_request.h"
#include "capture/system_clock.h"
#include "pdfpage/pdf_page_composer.h"
#include "session/termination_signals.h"
#include "settings/capture_settings.h"
#include "windowless_capture_parts.h"
#include "x11/qt_x11_connection.h"
#include "x11/x11_desktop.h"
#include "x11/x11_screen_source.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kel::bench::NoClipboard;
using kel::bench::NoPreview;
using kel::bench::NoPrinter;

using kel::bench::clearFolder;
using kel::bench::median;
using kel::bench::msSince;

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    int loop = 0;
    bool prepare = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--folder" && i + 1 < argc)
            folder = argv[++i];
        else if (arg == "--loop" && i + 1 < argc)
            loop = std::stoi(argv[++i]);
        else if (arg == "--no-prepare")
            prepare = false;
    }
    if (folder.empty()) {
        std::fprintf(stderr, "usage: kel_capture_bench --folder DIR [--loop N] [--no-prepare]\n");
        return 2;
    }
    std::filesystem::create_directories(folder);

    QGuiApplication application(argc, argv);
    const kel::CaptureSettings settings = kel::bench::jpegFileSettings();
    NoClipboard clipboard;
    NoPreview preview;
    NoPrinter printer;
    kel::SystemClock clock;

    kel::CaptureRequest* request = nullptr;
    std::chrono::steady_clock::time_point pressed;
    kel::x11::X11Desktop desktop([&](int id) {
        pressed = std::chrono::steady_clock::now();
        request->onHotKey(id);
        std::fprintf(stderr, "capture %.2f\n", msSince(pressed));
    });
    if (!desktop.connected()) {
        std::fprintf(stderr, "kel_capture_bench: no X11 display\n");
        return 1;
    }
    kel::PdfPageComposer composer;
    kel::CaptureRequest capture(desktop.screenSource(), clipboard, preview, printer, clock, composer, settings,
                                folder + "/");
    request = &capture;
    auto& screen = static_cast<kel::x11::X11ScreenSource&>(desktop.screenSource());
    if (prepare) {
        screen.prepare();
        screen.waitPrepared(); // as a key pressed a moment after the start finds it
    }

    if (loop > 0) {
        std::vector<double> total;
        std::vector<double> allocate;
        std::vector<double> grab;
        std::vector<double> encode;
        const kel::ScreenRect rect = screen.desktopRect();
        for (int i = 0; i < loop; ++i) {
            clearFolder(folder);
            auto start = std::chrono::steady_clock::now();
            capture.onHotKey(kel::DesktopHotKeyId);
            total.push_back(msSince(start));
        }
        for (int i = 0; i < loop; ++i) {
            clearFolder(folder);
            auto start = std::chrono::steady_clock::now();
            kel::CaptureBitmap picture(rect.width(), rect.height());
            allocate.push_back(msSince(start));
            start = std::chrono::steady_clock::now();
            screen.copyTo(picture, 0, 0, kel::PixelCopy::Plain);
            grab.push_back(msSince(start));
            start = std::chrono::steady_clock::now();
            kel::saveJpegFile(picture, folder + "/loop.jpg");
            encode.push_back(msSince(start));
        }
        const double first = total.front();
        total.erase(total.begin());
        std::printf("screen=%dx%d shm=%d first_ms=%.2f steady_ms=%.2f bitmap_ms=%.2f grab_ms=%.2f "
                    "encode_write_ms=%.2f n=%d\n",
                    rect.width(), rect.height(), screen.sharedMemoryInUse() ? 1 : 0, first, median(total),
                    median(allocate), median(grab), median(encode), loop);
        return 0;
    }

    desktop.keyGrabber().registerHotKey(kel::DesktopHotKeyId, {0, 0x2C});
    if (!desktop.hotKeyInForce(kel::DesktopHotKeyId)) {
        std::fprintf(stderr, "kel_capture_bench: Print is taken by another client\n");
        return 1;
    }
    kel::session::TerminationSignals termination([](int) { QCoreApplication::quit(); });
    std::printf("ready\n");
    std::fflush(stdout);
    return QGuiApplication::exec();
}
