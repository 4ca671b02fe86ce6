#!/usr/bin/env bash
# Runs the core benchmarks and prints each request beside its floor, and our JPEG encoder
# beside the reference encoder, as ratios of medians (repetitions interleaved, so a machine
# whose speed drifts during the run still gives fair ratios). Ratios are taken on process CPU
# time (user + system, so file writing counts), which other load on a shared machine disturbs
# far less than wall time; wall-time ratios are printed beside them.
#   bench/core/run.sh [BUILD_DIR]      (default build/bench; configured with -DKEL_BUILD_BENCHMARKS=ON)
# Screenshot-like scenes come from the shared anchor scripts when SHARED_BENCH points at them
# (default ../shared/bench beside the repository); otherwise the benchmark synthesises its screens.
# REPS (default 9) repetitions of each benchmark; WORK (default /tmp/kel-core-bench) scratch.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
shared=${SHARED_BENCH:-$root/../shared/bench}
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
cpu = {b["run_name"]: b["cpu_time"] for b in runs if b.get("aggregate_name") == "median"}
wall = {b["run_name"]: b["real_time"] for b in runs if b.get("aggregate_name") == "median"}
print(f"{'':<35} {'':>5}  {'cpu ms':>17}  {'ratio':>5}   {'wall ratio':>10}")
def pair(a, b):
    for size in ("1080", "2160"):
        key_a, key_b = f"{a}/{size}/real_time", f"{b}/{size}/real_time"
        if key_a in cpu and key_b in cpu:
            x, y = cpu[key_a], cpu[key_b]
            print(f"{a:<16} / {b:<16} {size}p: {x:7.2f} / {y:7.2f}  {x / y:5.2f}   {wall[key_a] / wall[key_b]:10.2f}")
for kind in ("Jpeg", "Bmp", "Pdf", "Print"):
    pair(f"Request_{kind}", f"Floor_{kind}")
pair("EncodeJpeg", "ReferenceEncode")
for size in ("1080", "2160"):
    key = f"NewCapture/{size}/real_time"
    if key in cpu:
        print(f"NewCapture (allocation + white fill) {size}p: {cpu[key]:7.2f} ms cpu")
for arg in sys.argv[2:]:
    size, ms = arg.split("=")
    ours = wall.get(f"EncodeJpeg/{size}/real_time")
    if ours and ms:
        print(f"EncodeJpeg       / ref_jpeg -n 21   {size}p: wall {ours:7.2f} / {float(ms):7.2f}  {ours / float(ms):5.2f}")
PY
