// Saving a one-page document whose content stream holds 2 MB, against copying 2 MB with memcpy:
// the writer should copy the stream data once and add little else.

#include "canvas/pdf_canvas.h"
#include "document/pdf_doc.h"
#include "objects/pdf_stream_object.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kStreamBytes = 2U * 1024U * 1024U;

void BM_Memcpy2MB(benchmark::State& state)
{
    const std::vector<char> source(kStreamBytes, 'x');
    std::vector<char> target(kStreamBytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), kStreamBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kStreamBytes));
}
BENCHMARK(BM_Memcpy2MB);

void MakeDocument(kel::pdf::TPdfDoc& doc)
{
    doc.SetClock(kel::pdf::FixedClock({2026, 12, 15, 14, 23, 1}));
    doc.NewDoc();
    doc.AddPage();
    doc.Canvas().Contents()->Stream().Write(std::string(kStreamBytes, 'x'));
}

// Into a target that already has room: the cost of the writer itself.
void BM_SaveOnePage2MB(benchmark::State& state)
{
    kel::pdf::TPdfDoc doc;
    MakeDocument(doc);
    kel::pdf::TPdfMemoryStream target;
    doc.SaveToStream(target);
    for (auto _ : state) {
        doc.SaveToStream(target);
        benchmark::DoNotOptimize(target.Bytes().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kStreamBytes));
}
BENCHMARK(BM_SaveOnePage2MB);

// Into a fresh target each time, which also pays for growing its buffer.
void BM_SaveOnePage2MBFreshTarget(benchmark::State& state)
{
    kel::pdf::TPdfDoc doc;
    MakeDocument(doc);
    for (auto _ : state) {
        kel::pdf::TPdfMemoryStream target;
        doc.SaveToStream(target);
        benchmark::DoNotOptimize(target.Bytes().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kStreamBytes));
}
BENCHMARK(BM_SaveOnePage2MBFreshTarget);

} // namespace
