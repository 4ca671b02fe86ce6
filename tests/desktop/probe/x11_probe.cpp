// A small program over the X11 layer and the session plumbing, driven by the desktop tests.
// It grabs the hot keys it is given, writes every capture as a PPM file and reports on stdout:
//   grab <id> in-force|refused, ready, hotkey <id> <left> <top> <right> <bottom> <file>,
//   done <id>, busy <id>, signal <n>, exit
// Options: --lock NAME (one copy per name), --desktop MODS:VK, --window MODS:VK (hexadecimal), --out DIR,
//          --invert, --pump-ms N (pump events for N ms inside each capture).

#include "bitmap/capture_bitmap.h"
#include "hotkeys/hotkey_binding.h"
#include "session/instance_lock.h"
#include "session/termination_signals.h"
#include "x11/x11_desktop.h"

#include <QDeadlineTimer>
#include <QGuiApplication>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace {

// Command-line settings. An empty lockName means no instance lock is taken, and a pumpMs of 0
// skips the event pumping inside a capture.
struct Options {
    std::string lockName;
    std::optional<kel::HotKeyBinding> desktop;
    std::optional<kel::HotKeyBinding> window;
    std::string outDir = ".";
    bool invert = false;
    int pumpMs = 0;
};

// Reads both halves of "MODS:VK" as hexadecimal, split at the colon, and passes them to
// HotKeyBinding in that order. For example, "4:ff61" gives 4 and 0xff61.
kel::HotKeyBinding parseBinding(const std::string& text)
{
    const auto colon = text.find(':');
    return {static_cast<unsigned>(std::stoul(text.substr(0, colon), nullptr, 16)),
            static_cast<unsigned>(std::stoul(text.substr(colon + 1), nullptr, 16))};
}

// Walks the arguments once. Unknown arguments are ignored, and an option given twice keeps its
// last value. next() moves i past the value it takes, and gives an empty string when the option is
// the last argument.
Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        // clang-format off
        if (arg == "--lock") options.lockName = next();
        else if (arg == "--desktop") options.desktop = parseBinding(next());
        else if (arg == "--window") options.window = parseBinding(next());
        else if (arg == "--out") options.outDir = next();
        else if (arg == "--invert") options.invert = true;
        else if (arg == "--pump-ms") options.pumpMs = std::stoi(next());
        // clang-format on
    }
    return options;
}

// Writes a P6 header, then each row in red-green-blue order, reusing one row buffer for every
// line.
void writePpm(const kel::CaptureBitmap& bitmap, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << bitmap.width() << ' ' << bitmap.height() << "\n255\n";
    std::string row(static_cast<std::size_t>(bitmap.width()) * 3, '\0');
    for (int y = 0; y < bitmap.height(); ++y) {
        const auto bgr = bitmap.row(y);
        for (std::size_t x = 0; x + 2 < bgr.size(); x += 3) {
            // PPM wants red first, so the first and third bytes of each pixel trade places. For
            // example, stored 10 20 30 is written as 30 20 10.
            row[x] = static_cast<char>(bgr[x + 2]);
            row[x + 1] = static_cast<char>(bgr[x + 1]);
            row[x + 2] = static_cast<char>(bgr[x]);
        }
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
}

// std::endl flushes each line, so the driving test sees it at once even when stdout is a pipe.
void say(const std::string& line) { std::cout << line << std::endl; }

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    // With --lock, a copy that finds the name held by another process exits with status 0 before
    // opening the application. Every other outcome carries on.
    std::optional<kel::session::InstanceLock> lock;
    if (!options.lockName.empty() &&
        lock.emplace(options.lockName).acquire() == kel::session::InstanceLock::Outcome::HeldByAnother)
        return 0;

    QGuiApplication application(argc, argv);
    // The probe shows no window, so quitting on the last closed window is turned off. The event
    // loop ends through quit() in the signal handler.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // busy stays set for the whole capture, event pumping included. A hot key handled while events
    // are pumped inside the handler is therefore answered with "busy" instead of starting a nested
    // capture.
    bool busy = false;
    int count = 0;
    // Declared before it is assigned so the handler can reach the desktop through the captured
    // reference.
    std::unique_ptr<kel::x11::X11Desktop> desktop;
    desktop = std::make_unique<kel::x11::X11Desktop>([&](int id) {
        if (busy) {
            say("busy " + std::to_string(id));
            return;
        }
        busy = true;
        kel::ScreenSource& screen = desktop->screenSource();
        // The desktop hot key captures the desktop rectangle; any other id takes the active
        // window's rectangle.
        const kel::ScreenRect rect = id == kel::DesktopHotKeyId ? screen.desktopRect() : screen.activeWindowRect();
        // "-" in the report means no file was written, because the screen was unavailable or the
        // rectangle was empty.
        std::string file = "-";
        if (screen.available() && !rect.empty()) {
            kel::CaptureBitmap bitmap(rect.width(), rect.height());
            screen.copyTo(bitmap, rect.left, rect.top,
                          options.invert ? kel::PixelCopy::Inverted : kel::PixelCopy::Plain);
            // Captures are numbered from 1 in order. For example, the second capture, made by hot
            // key 102, is written as capture-2-102.ppm.
            file = options.outDir + "/capture-" + std::to_string(++count) + "-" + std::to_string(id) + ".ppm";
            writePpm(bitmap, file);
        }
        say("hotkey " + std::to_string(id) + " " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
            std::to_string(rect.right) + " " + std::to_string(rect.bottom) + " " + file);
        // Pumps events for pumpMs milliseconds in slices of at most 10 ms, so a test can deliver
        // another hot key in the middle of a capture.
        if (options.pumpMs > 0) {
            const QDeadlineTimer deadline(options.pumpMs);
            while (!deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        say("done " + std::to_string(id));
        busy = false;
    });

    // A termination signal is reported and ends the event loop, so the teardown after exec still
    // runs and "exit" is printed.
    kel::session::TerminationSignals termination([&](int signalNumber) {
        say("signal " + std::to_string(signalNumber));
        QCoreApplication::quit();
    });

    // Without an X11 connection the probe still reports "ready" and runs its event loop.
    if (!desktop->connected())
        say("no-x11");
    if (options.desktop) {
        desktop->keyGrabber().registerHotKey(kel::DesktopHotKeyId, *options.desktop);
        // Reports whether the grab is in force right after registering it. The printed ids are
        // fixed at 101 and 102.
        say(std::string("grab 101 ") + (desktop->hotKeyInForce(kel::DesktopHotKeyId) ? "in-force" : "refused"));
    }
    if (options.window) {
        desktop->keyGrabber().registerHotKey(kel::WindowHotKeyId, *options.window);
        say(std::string("grab 102 ") + (desktop->hotKeyInForce(kel::WindowHotKeyId) ? "in-force" : "refused"));
    }
    say("ready");
    const int result = QGuiApplication::exec();
    // The desktop is destroyed before "exit" is printed, so "exit" means its teardown has
    // finished.
    desktop.reset();
    say("exit");
    return result;
}
