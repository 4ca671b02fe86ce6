#!/usr/bin/env bash
# Hot key to JPEG file, paired with scrot on the same private screen.
# Usage: capture_bench.sh BUILD_DIR [1080|2160|both]     (RUNS pairs per row, default 11)
# On a private Xvfb (tests/desktop/harness.sh) showing a busy, screenshot-like picture, each row
# runs A and B in turn, A B A B ..., and prints both medians and the median of the per-pair
# ratios A/B (so a machine whose speed drifts still gives a fair ratio):
#   steady: A = kel_capture_trigger against a resident kel_capture_bench that has captured before
#           (XTEST Print -> the real grab -> the core's JPEG file), B = scrot -o -q 80 FILE
#   first:  the same, but every A is the first capture of a freshly started kel_capture_bench
#           (its start-up is not timed)
# Both A and B are whole commands (process start included). Then the resident's own times from
# key event to file written (in-process medians), and the bytes of each JPEG compared with
# cjpeg -quality 80 of the screen as ImageMagick reads it. Needs scrot (bench only).
set -u
BUILD=$(cd "${1:?build folder}" && pwd); WHICH=${2:-both}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
RUNS=${RUNS:-11}
BENCH=$BUILD/bench/app/kel_capture_bench
TRIGGER=$BUILD/bench/app/kel_capture_trigger
command -v scrot >/dev/null || { echo "capture_bench.sh: scrot is needed (apt-get install scrot)" >&2; exit 2; }
[ -x "$BENCH" ] && [ -x "$TRIGGER" ] || { echo "capture_bench.sh: build kel_capture_bench and kel_capture_trigger first" >&2; exit 2; }

if [ -z "${HARNESS_RUN:-}" ]; then
  echo "# $(date -u +%F' '%H:%MZ) | $(nproc) cores | loadavg $(cut -d' ' -f1-3 /proc/loadavg) | RUNS=$RUNS"
  case $WHICH in
    1080|2160) sizes=$WHICH ;; both) sizes="1080 2160" ;; *) echo "usage: capture_bench.sh BUILD_DIR [1080|2160|both]" >&2; exit 2 ;;
  esac
  for s in $sizes; do
    geom=$([ "$s" = 1080 ] && echo 1920x1080 || echo 3840x2160)
    bash "$ROOT/tests/desktop/harness.sh" -W -T -C -g "$geom" -- bash "$0" "$BUILD" "$s" || exit 1
  done
  exit 0
fi

. "$ROOT/tests/desktop/lib.sh"
R=$HARNESS_RUN F=$R/folder OUT=$R/out
mkdir -p "$F" "$OUT"
W=$([ "$WHICH" = 1080 ] && echo 1920 || echo 3840) H=$([ "$WHICH" = 1080 ] && echo 1080 || echo 2160)

# A screenshot-like picture: a photo-like wallpaper, a window of text, a task bar.
"$IM_CONVERT" -seed 3 -size "${W}x${H}" plasma:steelblue-khaki -blur 0x1.2 \
  \( -size "$((W * 45 / 100))x$((H * 60 / 100))" xc:white -fill black -font DejaVu-Sans-Mono -pointsize $((H / 80)) \
     -annotate +6+20 "$(head -n $((H * 60 / 100 / (H / 60))) /usr/share/common-licenses/GPL-3 | tr -d '%\\')" \) \
  -geometry "+$((W * 5 / 100))+$((H * 8 / 100))" -composite \
  \( -size "${W}x$((H / 27))" gradient:'#2b2b2b-#0d0d0d' \) -geometry "+0+$((H - H / 27))" -composite \
  -depth 8 -type TrueColor "$R/scene.png"
paint_root "$R/scene.png" || { echo "cannot paint the root window" >&2; exit 1; }

us() { echo "${EPOCHREALTIME/./}"; }
median() { sort -g | awk '{a[NR]=$1} END{ if (NR==0) {print "nan"; exit} if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2 }'; }
# row LABEL: reads "a_us b_us" lines, prints medians and the median per-pair ratio
row() {
  local data; data=$(cat)
  printf '%-52s A %8.1f ms | B %8.1f ms | A/B %6.3f  (medians, n=%d pairs)\n' "$1" \
    "$(awk '{print $1/1000}' <<<"$data" | median)" "$(awk '{print $2/1000}' <<<"$data" | median)" \
    "$(awk '{printf "%.6f\n", $1/$2}' <<<"$data" | median)" "$(wc -l <<<"$data")"
}
timed() { local t0 t1; t0=$(us); "$@" >/dev/null 2>&1; t1=$(us); echo $((t1 - t0)); }
scrot_once() { timed scrot -o -q 80 "$OUT/scrot.jpg"; }
start_resident() {
  start_bg resident "$BENCH" --folder "$F"
  wait_line "$R/resident.log" '^ready' 10 || { echo "kel_capture_bench did not start" >&2; cat "$R/resident.log" >&2; exit 1; }
}

echo
echo "== ${W}x${H}  (B = scrot -o -q 80 FILE, whole process; A = XTEST Print -> JPEG file written by the resident)"
start_resident
timed "$TRIGGER" "$F" "$OUT/cand.jpg" >/dev/null; scrot_once >/dev/null     # warm-up pair
for ((i = 0; i < RUNS; i++)); do
  echo "$(timed "$TRIGGER" "$F" "$OUT/cand.jpg") $(scrot_once)"
done | row "steady: trigger -> resident capture"
resident_pid=$BG_PID
stop_pid "$resident_pid"
inproc=$(grep '^capture ' "$R/resident.log" | tail -n "$RUNS" | awk '{print $2}' | median)

: >"$R/first.log"
for ((i = 0; i < RUNS; i++)); do
  : >"$R/resident.log"
  start_resident
  a=$(timed "$TRIGGER" "$F" "$OUT/first.jpg")
  stop_pid "$BG_PID"
  grep '^capture ' "$R/resident.log" >>"$R/first.log"
  echo "$a $(scrot_once)"
done | row "first capture of a fresh program (start not timed)"
first_inproc=$(awk '{print $2}' "$R/first.log" | median)

echo "-- in the resident program, key event to file written:"
echo "   steady median ${inproc} ms; first capture of a fresh program, median of $RUNS: ${first_inproc} ms" \
  "(first/steady $(awk -v a="$first_inproc" -v b="$inproc" 'BEGIN{printf "%.2f", a / b}'))"
"$BENCH" --folder "$F" --loop "$RUNS" | sed 's/^/   in-process loop: /'

echo "-- bytes vs cjpeg -quality 80 of the screen:"
root_snapshot "$R/screen.ppm"
cjpeg -quality 80 -outfile "$OUT/ref.jpg" "$R/screen.ppm"
for f in cand first scrot; do
  if cmp -s "$OUT/$f.jpg" "$OUT/ref.jpg"; then echo "   $f.jpg: identical"
  else echo "   $f.jpg: differs ($(stat -c %s "$OUT/$f.jpg") vs $(stat -c %s "$OUT/ref.jpg") bytes)"; fi
done
