#!/usr/bin/env bash
# Runs the PDF page benchmark and prints each PDF save beside the JPEG save it is paired with, as
# ratios of medians (repetitions interleaved), and last the two saves paired inside every iteration,
# which a disk whose speed drifts between repetitions disturbs least. Ratios are taken on CPU time
# (user + system, so file writing counts), which other load on a shared machine disturbs far less
# than wall time; wall-time ratios stand beside.
#   bench/pdfout/run.sh [BUILD_DIR]   (default build/bench; configured with -DKEL_BUILD_BENCHMARKS=ON)
# REPS (default 15) repetitions of each benchmark; WORK (default /tmp/kel-pdfout-bench) scratch.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
reps=${REPS:-15}
work=${WORK:-/tmp/kel-pdfout-bench}
mkdir -p "$work"

cmake --build "$build" --target pdfout_bench -j2 >/dev/null
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/pdfout/pdfout_bench" --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_out="$work/pdfout.json" --benchmark_out_format=json >/dev/null
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$work/pdfout.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
cpu = {b["run_name"]: b["cpu_time"] for b in runs if b.get("aggregate_name") == "median"}
wall = {b["run_name"]: b["real_time"] for b in runs if b.get("aggregate_name") == "median"}
print(f"{'':<47} {'cpu us':>17}  {'ratio':>5}   {'wall ratio':>10}")
for pdf, jpeg in (("ComposePdfFileOwned", "WriteJpegFileOwned"), ("ComposePdfFileOwned", "WriteJpegFile"),
                  ("ComposePdfFile", "WriteJpegFile")):
    for size in ("1920/1080", "3840/2160"):
        a, b = f"BM_{pdf}/{size}", f"BM_{jpeg}/{size}"
        if a in cpu and b in cpu:
            print(f"{pdf:<19} / {jpeg:<18} {size[-4:]}p: {cpu[a]:7.1f} / {cpu[b]:7.1f}  {cpu[a] / cpu[b]:5.2f}"
                  f"   {wall[a] / wall[b]:10.2f}")
medians = {b["run_name"]: b for b in runs if b.get("aggregate_name") == "median"}
for size in ("1920/1080", "3840/2160"):
    paired = medians.get(f"BM_PdfAgainstJpegPaired/{size}")
    if paired:
        print(f"paired in each iteration (PDF / JPEG) {size[-4:]}p:    {paired['pdf_cpu_us']:7.1f} / "
              f"{paired['jpeg_cpu_us']:7.1f}  {paired['cpu_ratio']:5.2f}")
PY
