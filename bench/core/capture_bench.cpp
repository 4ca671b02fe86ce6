// A whole capture request against a fake desktop that costs nothing (no waits, no clipboard or
// preview copies), per output kind, beside the floor: the same screen copied into a capture,
// encoded and written with nothing else around it. Compare Request/<kind> with Floor/<kind>.

#include "scene.h"

#include "bitmap/bgrx_copy.h"
#include "capture/capture_request.h"
#include "encode/bmp_writer.h"
#include "encode/jpeg_encoder.h"
#include "pdfpage/pdf_page_composer.h"
#include "print/printer.h"
#include "support/memory_screen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace kel::bench {
namespace {

namespace fs = std::filesystem;

class NullClipboard : public Clipboard {
public:
    void setImage(const CaptureBitmap&) override {}
};

class NullPreview : public PreviewWindow {
public:
    void setPicture(const CaptureBitmap&) override {}
    void setSavePath(const std::string&) override {}
    void showOnTop() override {}
    void hide() override {}
};

class FixedClock : public Clock {
public:
    LocalDateTime now() override { return {2024, 3, 9, 7, 5, 1}; }
    void sleep(std::chrono::milliseconds) override {}
};

class NullPrinter : public Printer {
public:
    void setOrientation(PageOrientation) override {}
    void setPaperA4() override {}
    PrinterMetrics metrics() override { return {600, 600, 7016, 4960, 100, 100}; }
    void setTitle(const std::string&) override {}
    void beginDoc() override {}
    bool printing() override { return true; }
    void drawImage(const CaptureBitmap& picture, const PrintRect&) override
    {
        benchmark::DoNotOptimize(picture.bytes().data());
    }
    void endDoc() override {}
    void abort() override {}
};

// A scratch save folder, removed at the end.
class Scratch {
public:
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "kel-core-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        folder_ = pattern + "/";
    }
    ~Scratch()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

int widthFor(int height) { return height * 16 / 9; }

constexpr const char* Stamp = "20240309-070501";

void request(benchmark::State& state, int printfile, int filekind, const char* extension)
{
    const int height = static_cast<int>(state.range(0));
    const Scene& s = scene(widthFor(height), height);
    test::MemoryScreen screen(s.width, s.height, s.bgrx);
    NullClipboard clipboard;
    NullPreview preview;
    NullPrinter printer;
    FixedClock clock;
    const CaptureSettings settings{0, 0, false, false, false, CaptureOutput{printfile}, FileKind{filekind}};
    PdfPageComposer composer;
    const Scratch scratch;
    CaptureRequest capture(screen, clipboard, preview, printer, clock, composer, settings, scratch.folder());
    const std::string output = scratch.folder() + Stamp + extension;
    for (auto _ : state) {
        capture.onHotKey(DesktopHotKeyId);
        // Each round saves under the same name; removing it keeps the name free (both sides pay it).
        ::unlink(output.c_str());
    }
}

// Writes the bytes to a new file the plain way: what any save costs at least.
void writePlain(const std::string& path, const std::vector<iovec>& pieces)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::runtime_error("open failed");
    for (std::size_t first = 0; first < pieces.size(); first += 1024) {
        const auto count = static_cast<int>(std::min<std::size_t>(1024, pieces.size() - first));
        if (::writev(fd, pieces.data() + first, count) < 0)
            throw std::runtime_error("write failed");
    }
    ::close(fd);
}

// The floor: one capture buffer kept across rounds, the screen copied into it, encoded, written.
void floor(benchmark::State& state, int filekind)
{
    const int height = static_cast<int>(state.range(0));
    const Scene& s = scene(widthFor(height), height);
    const BgrxPixels pixels{s.bgrx.data(), s.width, s.height, static_cast<std::size_t>(s.width) * 4};
    const Scratch scratch;
    const std::string output = scratch.folder() + "floor";
    CaptureBitmap picture(s.width, s.height);
    PdfPageComposer composer;
    for (auto _ : state) {
        copyBgrx(pixels, picture, 0, 0, PixelCopy::Plain);
        if (filekind == 0) {
            const std::vector<std::uint8_t> jpeg = encodeJpeg(picture);
            writePlain(output, {{const_cast<std::uint8_t*>(jpeg.data()), jpeg.size()}});
        } else if (filekind == 1) {
            const auto header = bmpHeader(picture);
            std::vector<iovec> pieces{{const_cast<std::uint8_t*>(header.data()), header.size()}};
            for (int y = picture.height() - 1; y >= 0; --y)
                pieces.push_back(
                    {const_cast<std::uint8_t*>(picture.bytes().data()) + y * picture.stride(), picture.stride()});
            writePlain(output, pieces);
        } else if (filekind == 2) {
            composer.compose(picture.width(), picture.height(), encodeJpeg(picture), output);
        } else {
            benchmark::DoNotOptimize(picture.bytes().data());
        }
        ::unlink(output.c_str());
    }
}

// What a fresh capture costs before the screen copy: allocation and the white fill, the part of
// a request that the floors (which keep one buffer) do not pay.
void NewCapture(benchmark::State& state)
{
    const int height = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CaptureBitmap picture(widthFor(height), height);
        benchmark::DoNotOptimize(picture.bytes().data());
    }
}

void Request_Jpeg(benchmark::State& state) { request(state, 1, 0, ".jpg"); }
void Floor_Jpeg(benchmark::State& state) { floor(state, 0); }
void Request_Bmp(benchmark::State& state) { request(state, 1, 1, ".bmp"); }
void Floor_Bmp(benchmark::State& state) { floor(state, 1); }
void Request_Pdf(benchmark::State& state) { request(state, 1, 2, ".pdf"); }
void Floor_Pdf(benchmark::State& state) { floor(state, 2); }
void Request_Print(benchmark::State& state) { request(state, 0, 0, ".none"); }
void Floor_Print(benchmark::State& state) { floor(state, -1); }

BENCHMARK(NewCapture)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Request_Jpeg)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Floor_Jpeg)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Request_Bmp)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Floor_Bmp)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Request_Pdf)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Floor_Pdf)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Request_Print)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Floor_Print)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kel::bench
