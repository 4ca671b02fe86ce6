// Costs that must grow linearly with the work: a report printing many pages, each with its own
// (unshared) image, and a wrapped paragraph of many words in a box wide enough for long lines.
// The time per print and per word should stay flat from 1,000 to 4,000 (and 20,000) items.

#include "canvas/pdf_canvas.h"
#include "document/pdf_doc.h"
#include "images/jpeg_picture.h"
#include "objects/pdf_date.h"
#include "report/f_pdf.h"
#include "report/p_report.h"
#include "report/pr_jpeg_image.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace kel::pdf;

const TPdfDateTime kMoment{2026, 12, 15, 14, 23, 1};

// Each print adds a page whose image is registered under a fresh random name.
void BM_UnsharedImagePrints(benchmark::State& state)
{
    const auto prints = static_cast<int>(state.range(0));
    TF_PDF form{FixedClock(kMoment)};
    TPReport& report = form.PReport1();
    const JpegPicture picture(JpegPicture::ByteBuffer(64, 0xAB), 16, 16);
    TPRJpegImage& item = form.PRJpegPort();
    item.SetPicture(&picture);
    std::mt19937 engine(1);
    item.SetRandomSource([&engine](int range) { return std::uniform_int_distribution<int>(0, range - 1)(engine); });
    for (auto _ : state) {
        report.BeginDoc();
        for (int i = 0; i < prints; ++i) {
            report.Print(form.PRPagePort());
        }
        report.Abort();
    }
    state.SetComplexityN(prints);
    state.counters["per_print"] = benchmark::Counter(
        static_cast<double>(prints), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnsharedImagePrints)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

std::u16string Words(int count)
{
    static const std::u16string kWords[] = {u"capture ", u"the ", u"screen ", u"as ", u"a ", u"picture "};
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        text += kWords[static_cast<std::size_t>(i) % std::size(kWords)];
    }
    return text;
}

// A box far wider than the text needs: every word is placed on the one long line.
void BM_MultilineTextRectWideBox(benchmark::State& state)
{
    const auto words = static_cast<int>(state.range(0));
    const std::u16string text = Words(words);
    TPdfDoc doc;
    doc.SetClock(FixedClock(kMoment));
    for (auto _ : state) {
        state.PauseTiming();
        doc.NewDoc();
        doc.AddPage();
        state.ResumeTiming();
        doc.Canvas().MultilineTextRect(MakePdfRect(0, 800, 1.0e9F, 0), text, true);
    }
    state.SetComplexityN(words);
    state.counters["per_word"] = benchmark::Counter(
        static_cast<double>(words), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// clang-format off
BENCHMARK(BM_MultilineTextRectWideBox)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(20000)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
// clang-format on

// A box of ordinary width: many short lines.
void BM_MultilineTextRectNarrowBox(benchmark::State& state)
{
    const auto words = static_cast<int>(state.range(0));
    const std::u16string text = Words(words);
    TPdfDoc doc;
    doc.SetClock(FixedClock(kMoment));
    for (auto _ : state) {
        state.PauseTiming();
        doc.NewDoc();
        doc.AddPage();
        state.ResumeTiming();
        doc.Canvas().MultilineTextRect(MakePdfRect(0, 1.0e9F, 500, 0), text, true);
    }
    state.SetComplexityN(words);
}
BENCHMARK(BM_MultilineTextRectNarrowBox)
    ->Arg(1000)
    ->Arg(20000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
