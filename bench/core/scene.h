#pragma once
// The screen the benchmarks capture: a PPM scene from $KEL_BENCH_SCENES/scene<height>.ppm when
// there is one (bench/core/run.sh makes screenshot-like ones), otherwise a synthetic picture.

#include <cstdint>
#include <vector>

namespace kel::bench {

struct Scene {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgrx; // width × 4 bytes a row, as an X server hands them over
};

// Loaded once per size and kept for the whole run.
const Scene& scene(int width, int height);

} // namespace kel::bench
