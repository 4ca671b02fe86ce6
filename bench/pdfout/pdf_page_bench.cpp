// Saving a capture as PDF against saving its JPEG bytes alone, both through the atomic writer:
// the PDF adds the page's syntax around the same file write. Handed the encoder's buffer (Owned),
// the composer embeds it without a copy; given a span it takes one copy, as the caller keeps its bytes.
// Run: bench/pdfout/run.sh [BUILD_DIR] (ratios of medians), or pdfout_bench --benchmark_repetitions=9.

#include "bitmap/capture_bitmap.h"
#include "encode/jpeg_encoder.h"
#include "io/atomic_file.h"
#include "pdfpage/pdf_page_composer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

// Every allocation through operator new is counted, so the benchmark can show how many small
// objects one document costs. The library's operator delete frees with std::free, as this new takes
// its blocks from std::malloc.
namespace {
std::atomic<std::uint64_t> allocations{0};
} // namespace

// Kept out of line: inlined, the compiler would take its malloc for a mismatch with delete.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

namespace {

namespace fs = std::filesystem;

// A screen-like capture: flat windows, gradients, and text-like noise, so the JPEG has a size
// typical of a desktop (a few hundred kilobytes at 1080p).
kel::CaptureBitmap screenLike(int width, int height)
{
    kel::CaptureBitmap picture(width, height);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        auto row = picture.row(y);
        for (int x = 0; x < width; ++x) {
            const auto i = static_cast<std::size_t>(x) * 3;
            const bool window = (x / 240 + y / 180) % 3 == 0;
            const bool text = window && (y % 18) < 11 && (random() % 3 == 0);
            const auto shade = static_cast<std::uint8_t>(text ? 30 : window ? 245 : (x * 255 / width));
            row[i] = shade;
            row[i + 1] = static_cast<std::uint8_t>(window ? shade : y * 255 / height);
            row[i + 2] = static_cast<std::uint8_t>(window ? shade : 128);
        }
    }
    return picture;
}

struct Capture {
    int width;
    int height;
    std::vector<std::uint8_t> jpeg;
};

const Capture& captureOf(int width, int height)
{
    static std::map<std::pair<int, int>, Capture> captures;
    auto found = captures.find({width, height});
    if (found == captures.end()) {
        found =
            captures
                .emplace(std::pair{width, height}, Capture{width, height, kel::encodeJpeg(screenLike(width, height))})
                .first;
    }
    return found->second;
}

fs::path scratchFile(const char* name)
{
    const fs::path folder = fs::temp_directory_path() / "kel-pdfout-bench";
    fs::create_directories(folder);
    return folder / name;
}

void BM_WriteJpegFile(benchmark::State& state)
{
    const Capture& capture = captureOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const fs::path path = scratchFile("capture.jpg");
    for (auto _ : state) {
        kel::writeFileAtomically(path, capture.jpeg);
    }
    state.counters["jpeg_bytes"] = static_cast<double>(capture.jpeg.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * capture.jpeg.size()));
}

void BM_ComposePdfFile(benchmark::State& state)
{
    const Capture& capture = captureOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const fs::path path = scratchFile("capture.pdf");
    kel::PdfPageComposer composer; // created once, as the program does
    for (auto _ : state) {
        composer.compose(capture.width, capture.height, capture.jpeg, path.string());
    }
    state.counters["pdf_bytes"] = static_cast<double>(fs::file_size(path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * capture.jpeg.size()));
}

// The JPEG file as the capture pipeline saves it: from the encoder's fresh buffer, freed afterwards.
// The partner of BM_ComposePdfFileOwned, paying the same buffer handling and paused timing.
void BM_WriteJpegFileOwned(benchmark::State& state)
{
    const Capture& capture = captureOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const fs::path path = scratchFile("capture.jpg");
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::uint8_t> encoded = capture.jpeg; // stands in for the encoder's fresh buffer
        state.ResumeTiming();
        kel::writeFileAtomically(path, encoded);
    } // the buffer is freed inside the timing, as the PDF side frees it
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * capture.jpeg.size()));
}

// As the capture pipeline calls it: the encoder's buffer is handed over, not copied.
void BM_ComposePdfFileOwned(benchmark::State& state)
{
    const Capture& capture = captureOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const fs::path path = scratchFile("capture.pdf");
    kel::PdfPageComposer composer;
    std::uint64_t counted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::uint8_t> encoded = capture.jpeg; // stands in for the encoder's fresh buffer
        const std::string target = path.string();
        state.ResumeTiming();
        const std::uint64_t before = allocations.load(std::memory_order_relaxed);
        composer.compose(capture.width, capture.height, std::move(encoded), target);
        counted += allocations.load(std::memory_order_relaxed) - before;
    }
    // Allocations per document (the encoder's buffer, handed over, is not among them).
    state.counters["allocations"] = static_cast<double>(counted) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * capture.jpeg.size()));
}

// Both saves in every iteration, their order alternating, each timed on the thread's CPU clock:
// the disk's slow drift, which moves whole repetitions by 10-25 %, then falls on both alike.
double threadCpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

void BM_PdfAgainstJpegPaired(benchmark::State& state)
{
    const Capture& capture = captureOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const fs::path jpegPath = scratchFile("paired.jpg");
    const std::string pdfPath = scratchFile("paired.pdf").string();
    kel::PdfPageComposer composer;
    double jpegCpu = 0;
    double pdfCpu = 0;
    bool jpegFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            std::vector<std::uint8_t> encoded = capture.jpeg; // the encoder's fresh buffer, not timed
            const bool jpeg = (turn == 0) == jpegFirst;
            const double start = threadCpuMicroseconds();
            if (jpeg) {
                kel::writeFileAtomically(jpegPath, encoded);
                encoded = {};
            } else {
                composer.compose(capture.width, capture.height, std::move(encoded), pdfPath);
            }
            (jpeg ? jpegCpu : pdfCpu) += threadCpuMicroseconds() - start;
        }
        jpegFirst = !jpegFirst;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["jpeg_cpu_us"] = jpegCpu / n;
    state.counters["pdf_cpu_us"] = pdfCpu / n;
    state.counters["cpu_ratio"] = pdfCpu / jpegCpu;
}

} // namespace

BENCHMARK(BM_PdfAgainstJpegPaired)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteJpegFile)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposePdfFile)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteJpegFileOwned)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposePdfFileOwned)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
