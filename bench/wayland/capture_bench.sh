#!/usr/bin/env bash
# Portal screenshot to JPEG file, paired with grim on the same headless sway at 1920x1080.
# Usage: capture_bench.sh BUILD_DIR        (RUNS pairs, default 11)
# Under tests/wayland/harness.sh, showing a busy, screenshot-like picture, each pair runs
#   A: one capture of kel_wayland_capture_bench (a resident process that has captured once before):
#      the portal's round trip, then the program's own work after the answer (read the picture,
#      convert, encode, write), both timed inside the program
#   B: grim -t ppm - | cjpeg -quality 80 >FILE as a whole command (Debian's grim is built without
#      JPEG, so `grim -t jpeg -q 80` is not available; this pipeline makes the same file)
# and prints the medians and the median of the per-pair ratios work/B, the first call apart,
# whether A's JPEG is byte for byte cjpeg -quality 80 of grim's picture, the time to hand a
# capture to the clipboard through wl-copy, and the resident program's CPU time over 5 s at rest.
set -u
if [ -z "${HARNESS_RUN:-}" ]; then
  BUILD=$(cd "${1:?build folder}" && pwd)
  HERE=$(cd "$(dirname "$0")" && pwd); ROOT=$(cd "$HERE/../.." && pwd)
  for f in bench/wayland/kel_wayland_capture_bench src/app/kelpictavo src/app/resident/kelpictavo; do
    [ -x "$BUILD/$f" ] || { echo "capture_bench.sh: build $f first" >&2; exit 2; }
  done
  echo "# $(date -u +%F' '%H:%MZ) | $(nproc) cores | loadavg $(cut -d' ' -f1-3 /proc/loadavg) | RUNS=${RUNS:-11}"
  . "$ROOT/tests/wayland/stage.sh"
  KELPICTAVO=$BUILD/src/app/kelpictavo KEL_RESIDENT=$BUILD/src/app/resident/kelpictavo KEL_DESKTOP_DIR=$ROOT/tests/desktop \
    KEL_RUNS=${RUNS:-11} run_staged "$HERE/capture_bench.sh" "$ROOT/tests/wayland/harness.sh" -g 1920x1080 -- \
    "$BUILD/bench/wayland/kel_wayland_capture_bench"
  exit
fi

B=$HARNESS_RUN/bin R=$HARNESS_RUN
KEL_DESKTOP_DIR=$B . "$B/lib.sh"
RUNS=${KEL_RUNS:-11}
W=1920 H=1080
# The scene of the X11 benchmark: a photo-like wallpaper, a window of text, a task bar.
"$IM_CONVERT" -seed 3 -size "${W}x${H}" plasma:steelblue-khaki -blur 0x1.2 \
  \( -size "$((W * 45 / 100))x$((H * 60 / 100))" xc:white -fill black -font DejaVu-Sans-Mono -pointsize $((H / 80)) \
     -annotate +6+20 "$(head -n $((H * 60 / 100 / (H / 60))) /usr/share/common-licenses/GPL-3 | tr -d '%\\')" \) \
  -geometry "+$((W * 5 / 100))+$((H * 8 / 100))" -composite \
  \( -size "${W}x$((H / 27))" gradient:'#2b2b2b-#0d0d0d' \) -geometry "+0+$((H - H / 27))" -composite \
  -depth 8 -type TrueColor "$R/scene.png"
swaymsg "output HEADLESS-1 bg $R/scene.png stretch" >/dev/null
sleep 1

us() { echo "${EPOCHREALTIME/./}"; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

coproc BENCH { "$B/kel_wayland_capture_bench" --folder "$R/out"; }
capture() { echo go >&"${BENCH[1]}"; read -r REPLY_LINE <&"${BENCH[0]}"; }
capture
echo "first call: $REPLY_LINE"
: >"$R/pairs"
for ((i = 0; i < RUNS; i++)); do
  capture
  t0=$(us); grim -t ppm - | cjpeg -quality 80 >"$R/grim.jpg"; t1=$(us)
  read -r _ portal _ work <<<"$REPLY_LINE"
  echo "$portal $work $(( (t1 - t0) / 1000 )).$(( (t1 - t0) % 1000 / 100 ))" >>"$R/pairs"
done
printf 'portal round trip (median of %d): %s ms\n' "$RUNS" "$(cut -d' ' -f1 "$R/pairs" | median)"
printf 'own work after the answer:        %s ms\n' "$(cut -d' ' -f2 "$R/pairs" | median)"
printf 'grim | cjpeg -quality 80:         %s ms\n' "$(cut -d' ' -f3 "$R/pairs" | median)"
printf 'ratio own work / grim (median of the pairs): %s\n' "$(awk '{printf "%.3f\n", $2 / $3}' "$R/pairs" | median)"
grim -t ppm "$R/screen.ppm" && cjpeg -quality 80 -outfile "$R/ref.jpg" "$R/screen.ppm"
capture
if cmp -s "$(ls "$R"/out/*.jpg | head -1)" "$R/ref.jpg"; then echo "JPEG: equal to cjpeg -quality 80 of grim's picture"
else echo "JPEG: DIFFERS from cjpeg -quality 80 of grim's picture"; fi
clips=() takes=()
for ((i = 0; i < 5; i++)); do
  echo clip >&"${BENCH[1]}"; read -r _ waits taken <&"${BENCH[0]}"; clips+=("$waits"); takes+=("$taken")
done
echo "clipboard through wl-copy (PNG, median of 5): the capture waits $(printf '%s\n' "${clips[@]}" | median) ms," \
  "wl-copy has it after $(printf '%s\n' "${takes[@]}" | median) ms"
exec {BENCH[1]}>&-

# At rest: the resident's CPU time over 5 s once its start-up is done.
"$B/kelpictavo" >"$R/resident.log" 2>&1 &
pid=$!
sleep 4
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
a=$(ticks "$(pgrep -P "$pid" || echo "$pid")"); sleep 5; b=$(ticks "$(pgrep -P "$pid" || echo "$pid")")
echo "resident at rest: $((b - a)) clock ticks of CPU in 5 s"
kill "$pid"; wait "$pid" 2>/dev/null
