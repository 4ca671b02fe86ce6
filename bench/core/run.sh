#!/usr/bin/env bash
# Runs the core benchmarks and prints each request beside its floor, and our JPEG encoder
# beside the reference encoder, as ratios of medians (repetitions interleaved, so a machine
# whose speed drifts during the run still gives fair ratios).
#   bench/core/run.sh [BUILD_DIR]      (default build/bench; configured with -DKEL_BUILD_BENCHMARKS=ON)
# Screenshot-like scenes come from the shared anchor scripts when SHARED_BENCH points at them
# (default /work/shared/bench); otherwise the benchmark synthesises its screens.
# REPS (default 9) repetitions of each benchmark; WORK (default /tmp/kel-core-bench) scratch.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
shared=${SHARED_BENCH:-/work/shared/bench}
reps=${REPS:-9}
work=${WORK:-/tmp/kel-core-bench}
mkdir -p "$work"

cmake --build "$build" --target kel_core_bench -j2 >/dev/null

if [ -x "$shared/make_scene.sh" ]; then
  for size in 1920x1080 3840x2160; do
    h=${size#*x}
    [ -s "$work/scene$h.ppm" ] || "$shared/make_scene.sh" "${size%x*}" "$h" 1 "$work/scene$h.ppm"
  done
  export KEL_BENCH_SCENES=$work
fi

"$build/bench/core/kel_core_bench" --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_min_time=0.3 \
  --benchmark_out="$work/core.json" --benchmark_out_format=json >/dev/null

ref_ms=()
if [ -r "$shared/src/ref_jpeg.c" ] && [ -n "${KEL_BENCH_SCENES:-}" ]; then
  cc -O2 -o "$work/ref_jpeg" "$shared/src/ref_jpeg.c" -ljpeg
  for h in 1080 2160; do
    ref_ms+=("$h=$("$work/ref_jpeg" -n 21 "$work/scene$h.ppm" "$work/ref$h.jpg" | sed -n 's/.*median=\([0-9.]*\).*/\1/p')")
  done
fi

python3 - "$work/core.json" "${ref_ms[@]}" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
med = {b["run_name"]: b["real_time"] for b in runs if b.get("aggregate_name") == "median"}
def pair(a, b):
    for size in ("1080", "2160"):
        x, y = med.get(f"{a}/{size}/real_time"), med.get(f"{b}/{size}/real_time")
        if x and y:
            print(f"{a:<16} / {b:<16} {size}p: {x:8.2f} ms / {y:8.2f} ms = {x / y:5.2f}")
for kind in ("Jpeg", "Bmp", "Pdf", "Print"):
    pair(f"Request_{kind}", f"Floor_{kind}")
pair("EncodeJpeg", "ReferenceEncode")
for arg in sys.argv[2:]:
    size, ms = arg.split("=")
    ours = med.get(f"EncodeJpeg/{size}/real_time")
    if ours and ms:
        print(f"EncodeJpeg       / ref_jpeg -n 21   {size}p: {ours:8.2f} ms / {float(ms):8.2f} ms = {ours / float(ms):5.2f}")
PY
