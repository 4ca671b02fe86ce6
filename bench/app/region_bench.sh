#!/usr/bin/env bash
# The region selection's first and later showings, with and without the windows prepared ahead.
# Usage: region_bench.sh BUILD_DIR [1080|2160|both]     (RUNS runs per row, default 5)
# On a private Xvfb (tests/desktop/harness.sh), each run is a fresh kel_region_bench process, cold
# (nothing prepared: the first selection makes its windows) and prepared (as the program does
# after its start) in turn. Prints the medians over the runs of: the first selection's request to
# on screen, the later ones', and a desktop capture to a JPEG file, all in milliseconds.
set -u
BUILD=$(cd "${1:?build folder}" && pwd); WHICH=${2:-both}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
RUNS=${RUNS:-5}
BENCH=$BUILD/bench/app/kel_region_bench
[ -x "$BENCH" ] || { echo "region_bench.sh: build kel_region_bench first" >&2; exit 2; }

if [ -z "${HARNESS_RUN:-}" ]; then
  case $WHICH in
    1080|2160) sizes=$WHICH ;; both) sizes="1080 2160" ;; *) echo "usage: region_bench.sh BUILD_DIR [1080|2160|both]" >&2; exit 2 ;;
  esac
  for s in $sizes; do
    echo "# $(date -u +%F' '%H:%MZ) | $(nproc) cores | loadavg $(cut -d' ' -f1-3 /proc/loadavg) | RUNS=$RUNS"
    geom=$([ "$s" = 1080 ] && echo 1920x1080 || echo 3840x2160)
    bash "$ROOT/tests/desktop/harness.sh" -W -T -C -g "$geom" -- bash "$0" "$BUILD" "$s" || exit 1
  done
  exit 0
fi

. "$ROOT/tests/desktop/lib.sh"
R=$HARNESS_RUN
W=$([ "$WHICH" = 1080 ] && echo 1920 || echo 3840) H=$([ "$WHICH" = 1080 ] && echo 1080 || echo 2160)
paint_scene "$W" "$H"

field() { sed -n "s/.* $1=\([0-9.]*\).*/\1/p"; }
median() { sort -g | awk '{a[NR]=$1} END{ if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2 }'; }
for ((i = 0; i < RUNS; i++)); do
  for mode in cold prepared; do
    "$BENCH" --folder "$R/folder" --rounds 3 $([ $mode = cold ] && echo --cold) 2>/dev/null | sed "s/^/$mode /"
  done
done >"$R/runs"
for mode in cold prepared; do
  grep "^$mode " "$R/runs" >"$R/$mode"
  printf '%s %-8s first selection %7.1f ms | later %6.1f ms | desktop capture %6.1f ms  (medians of %d runs)\n' \
    "${W}x${H}" "$mode" "$(field first_shown_ms <"$R/$mode" | median)" "$(field shown_ms <"$R/$mode" | median)" \
    "$(field desktop_capture_ms <"$R/$mode" | median)" "$(wc -l <"$R/$mode")"
done
