// The capture request's clipboard step: QtClipboard::setImage of a whole screen (the clipboard's
// own copy of the picture, then Qt's hand-over), and what a program pasting it as image/png costs
// this program afterwards (the PNG encoding Qt does for every such request). Beside it, the PNG
// handed to wl-copy on Wayland, with Qt's writer at zlib level 1 and with the capture's own
// encoder, on a screen-like scene ($KEL_BENCH_SCENES/scene<height>.ppm, as bench/core/run.sh makes).
//   kel_clipboard_bench [Google Benchmark options]    (on the xcb platform: run it under an X server)

#include "ports/qt_clipboard.h"

#include "bitmap/bgrx_copy.h"
#include "encode/png_encoder.h"
#include "scene.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// A screen-sized capture with every byte different from its neighbours, so nothing compresses away.
kel::CaptureBitmap screen(int height)
{
    const int width = height * 16 / 9;
    kel::CaptureBitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        auto row = picture.row(y);
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<std::uint8_t>((i * 7 + static_cast<std::size_t>(y) * 13) >> 3);
    }
    return picture;
}

void SetImage(benchmark::State& state)
{
    const kel::CaptureBitmap picture = screen(static_cast<int>(state.range(0)));
    kel::app::QtClipboard clipboard;
    for (auto _ : state)
        clipboard.setImage(picture);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(picture.bytes().size()));
}

void PasteAsPng(benchmark::State& state)
{
    kel::app::QtClipboard clipboard;
    clipboard.setImage(screen(static_cast<int>(state.range(0))));
    const QImage held = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QImageWriter writer(&out, "png");
        benchmark::DoNotOptimize(writer.write(held));
    }
}

kel::CaptureBitmap sceneCapture(int height)
{
    const kel::bench::Scene& s = kel::bench::scene(height * 16 / 9, height);
    kel::CaptureBitmap picture(s.width, s.height);
    kel::copyBgrx({s.bgrx.data(), s.width, s.height, static_cast<std::size_t>(s.width) * 4}, picture, 0, 0,
                  kel::PixelCopy::Plain);
    return picture;
}

void WlCopyPngQt(benchmark::State& state)
{
    const kel::CaptureBitmap picture = sceneCapture(static_cast<int>(state.range(0)));
    const QImage image(picture.bytes().data(), picture.width(), picture.height(),
                       static_cast<qsizetype>(picture.stride()), QImage::Format_BGR888);
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QImageWriter writer(&out, "png");
        writer.setQuality(80); // zlib level 1
        benchmark::DoNotOptimize(writer.write(image));
        state.counters["bytes"] = static_cast<double>(out.size());
    }
}

void WlCopyPngOwn(benchmark::State& state)
{
    const kel::CaptureBitmap picture = sceneCapture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::vector<std::uint8_t> png = kel::encodePng(picture);
        state.counters["bytes"] = static_cast<double>(png.size());
    }
}

BENCHMARK(SetImage)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PasteAsPng)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WlCopyPngQt)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);
BENCHMARK(WlCopyPngOwn)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
