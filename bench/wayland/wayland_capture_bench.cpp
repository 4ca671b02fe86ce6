// The resident's capture path in a Wayland session without its windows: the desktop portal's
// screenshot, then the core's capture request saving a JPEG (quality 80) into a folder, with no
// clipboard copy and no preview waits. Reads a line per capture on stdin and answers
//   "portal <ms> work <ms>"
// where portal is the call up to the portal's answer and work everything after it (read the
// picture, convert, encode, write). A line "clip" instead hands a capture to the clipboard through
// wl-copy and answers "clipboard <ms> <ms>": the time the capture waits (PNG encoding, wl-copy
// started) and the time until wl-copy has taken the picture. Ends at the end of stdin.
//   kel_wayland_capture_bench --folder DIR

#include "bench_helpers.h"
#include "capture/capture_request.h"
#include "capture/system_clock.h"
#include "pdfpage/pdf_page_composer.h"
#include "settings/capture_settings.h"
#include "wayland/wayland_screen_source.h"
#include "wayland/wl_copy_clipboard.h"
#include "windowless_capture_parts.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

using kel::bench::NoClipboard;
using kel::bench::NoPreview;
using kel::bench::NoPrinter;

double ms(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || std::string(argv[1]) != "--folder") {
        std::fprintf(stderr, "usage: kel_wayland_capture_bench --folder DIR\n");
        return 2;
    }
    const std::filesystem::path folder = argv[2];
    std::filesystem::create_directories(folder);

    QCoreApplication application(argc, argv);
    const kel::CaptureSettings settings = kel::bench::jpegFileSettings();
    NoClipboard clipboard;
    NoPreview preview;
    NoPrinter printer;
    kel::SystemClock clock;
    kel::wayland::WaylandScreenSource screen(QDBusConnection::sessionBus(), {},
                                             {std::chrono::seconds(10), std::chrono::minutes(4)});
    kel::PdfPageComposer pdf;
    kel::CaptureRequest request(screen, clipboard, preview, printer, clock, pdf, settings, folder.string() + "/");

    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "clip") {
            kel::GrabResult grabbed = screen.grab(kel::CaptureKind::Desktop, kel::PixelCopy::Plain);
            if (!std::holds_alternative<kel::CaptureBitmap>(grabbed)) {
                std::printf("failed no picture\n");
                std::fflush(stdout);
                continue;
            }
            const kel::CaptureBitmap& picture = std::get<kel::CaptureBitmap>(grabbed);
            kel::wayland::WlCopyClipboard wlCopy(kel::wayland::WlCopyClipboard::find());
            const auto start = std::chrono::steady_clock::now();
            wlCopy.setImage(picture);
            const auto handed = std::chrono::steady_clock::now();
            wlCopy.finish();
            std::printf("clipboard %.1f %.1f\n", ms(handed - start), ms(std::chrono::steady_clock::now() - start));
            std::fflush(stdout);
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            std::filesystem::remove(entry.path());
        try {
            request.onHotKey(kel::DesktopHotKeyId);
            const auto done = std::chrono::steady_clock::now();
            std::printf("portal %.1f work %.1f\n", ms(screen.answeredAt() - screen.askedAt()),
                        ms(done - screen.answeredAt()));
        } catch (const std::exception& failure) {
            std::printf("failed %s\n", failure.what());
        }
        std::fflush(stdout);
    }
    return 0;
}
