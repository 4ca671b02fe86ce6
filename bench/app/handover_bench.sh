#!/usr/bin/env bash
# The command line's hand-over against the hot key, both into the same running program.
# Usage: handover_bench.sh BUILD_DIR        (RUNS pairs, default 15)
# On a private 1920x1080 Xvfb, the real kelpictavo runs with its settings on "save as JPEG"; each
# pair runs, in turn:
#   A: `kelpictavo --capture desktop` as a whole command (process start, socket, request)
#   B: Print pressed through XTEST (the hot key)
# both timed by kel_capture_trigger from its start to the JPEG file written (the preview's waits
# are in both). Prints both medians and the median of the per-pair differences A - B.
set -u
BUILD=$(cd "${1:?build folder}" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
RUNS=${RUNS:-15}
PROGRAM=$BUILD/src/app/kelpictavo
TRIGGER=$BUILD/bench/app/kel_capture_trigger
[ -x "$PROGRAM" ] && [ -x "$TRIGGER" ] || { echo "handover_bench.sh: build kelpictavo and kel_capture_trigger first" >&2; exit 2; }

if [ -z "${HARNESS_RUN:-}" ]; then
  echo "# $(date -u +%F' '%H:%MZ) | $(nproc) cores | loadavg $(cut -d' ' -f1-3 /proc/loadavg) | RUNS=$RUNS"
  exec bash "$ROOT/tests/desktop/harness.sh" -W -T -C -g 1920x1080 -- bash "$0" "$BUILD"
fi

. "$ROOT/tests/desktop/lib.sh"
R=$HARNESS_RUN
make_scene 1920 1080 "$R/scene.png"
paint_root "$R/scene.png" || { echo "cannot paint the root window" >&2; exit 1; }
write_ini sall=0 sw=0 sreverse=0 sclip=1 shalf=0 printfile=1 filekind=0
KELPICTAVO=$PROGRAM start_kelpictavo
KEL_KEY_GRAB_TOOL=$BUILD/tests/desktop/kel_key_grab_tool
wait_grab ff61 0 15 || { echo "the program did not grab Print" >&2; exit 1; }
F=$(save_folder)
mkdir -p "$F"

median() { sort -g | awk '{a[NR]=$1} END{ if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2 }'; }
by_command() { "$TRIGGER" "$F" "$R/a.jpg" -- "$PROGRAM" --capture desktop; }
by_key() { "$TRIGGER" "$F" "$R/b.jpg"; }
by_command >/dev/null; by_key >/dev/null   # warm-up pair
for ((i = 0; i < RUNS; i++)); do
  echo "$(by_command) $(by_key)"
done >"$R/pairs"
printf 'A --capture desktop %7.1f ms | B hot key %7.1f ms | A - B %6.1f ms  (medians, n=%d pairs, to the file written)\n' \
  "$(awk '{print $1/1000}' "$R/pairs" | median)" "$(awk '{print $2/1000}' "$R/pairs" | median)" \
  "$(awk '{print ($1-$2)/1000}' "$R/pairs" | median)" "$(wc -l <"$R/pairs")"
stop_kelpictavo
