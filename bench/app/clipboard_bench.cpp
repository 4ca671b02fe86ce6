// The capture request's clipboard step: QtClipboard::setImage of a whole screen (the clipboard's
// own copy of the picture, then Qt's hand-over), and what a program pasting it as image/png costs
// this program afterwards (the PNG encoding Qt does for every such request).
//   kel_clipboard_bench [Google Benchmark options]    (on the xcb platform: run it under an X server)

#include "ports/qt_clipboard.h"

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

BENCHMARK(SetImage)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PasteAsPng)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
