#!/usr/bin/env bash
# The X11 layer and the session plumbing through the probe program, without the rest of the
# program around them. Usage: x11_layer_test.sh MODE, where MODE is
#   wm       with a window manager            nowm     without one
#   noshm    a server without MIT-SHM         depth16  a 16-bit (RGB 565) screen
set -u
MODE=${1:-wm}
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
case $MODE in
  wm) kel_in_harness -C -T -- "$@" ;;
  nowm) kel_in_harness -W -C -T -- "$@" ;;
  noshm) kel_in_harness -x -extension -x MIT-SHM -C -T -- "$@" ;;
  depth16) kel_in_harness -d 16 -C -T -- "$@" ;;
  *) echo "x11_layer_test.sh: unknown mode $MODE" >&2; exit 2 ;;
esac
: "${KEL_X11_PROBE:?path of the probe program}" "${KEL_KEY_GRAB_TOOL:?path of the key grab tool}"

R=$HARNESS_RUN
make_scene 1920 1080 "$R/scene.png"
if [ "$MODE" = depth16 ]; then
  "$IM_DISPLAY" -window root "$R/scene.png" >/dev/null 2>&1   # dithered to 16 bits: no exact check
else
  paint_root "$R/scene.png" || { echo "cannot paint the root window"; exit 1; }
fi
root_snapshot "$R/root.ppm"

# probe NAME ARGS...: starts the probe and waits until it has grabbed its keys; sets PROBE_PID.
probe() {
  local name=$1; shift
  mkdir -p "$R/$name"
  start_bg "$name" "$KEL_X11_PROBE" --out "$R/$name" "$@"
  PROBE_PID=$BG_PID
  wait_line "$R/$name.log" '^ready' || { echo "probe $name did not start"; cat "$R/$name.log"; exit 1; }
}
lines() { grep -c -E -- "$2" "$R/$1.log"; }
count_is() { [ "$(lines "$1" "$2")" = "$3" ]; }
# capture_of NAME ID N, rect_of NAME ID N: file and rectangle of the N-th capture for ID.
capture_of() { grep -E "^hotkey $2 " "$R/$1.log" | sed -n "${3}p" | awk '{print $7}'; }
rect_of() { grep -E "^hotkey $2 " "$R/$1.log" | sed -n "${3}p" | awk '{print $3, $4, $5, $6}'; }
crop() { "$IM_CONVERT" "$1" -crop "$2" +repage "$3"; }
all_white() { [ "$("$IM_CONVERT" "$1" -crop "$2" +repage -format '%[fx:minima]' info:)" = 1 ]; }
# probe_segments PID: the ids of the System V shared-memory segments PID created, sorted.
probe_segments() { ipcs -m -p | awk -v pid="$1" '$3 == pid { print $1 }' | sort -n | tr '\n' ' '; }
if [ "$MODE" = wm ]; then
  probe a --desktop 0:2C --window 1:2C --pump-ms 1500
  a_pid=$PROBE_PID
  check "both default keys in force" grep -q 'grab 101 in-force' "$R/a.log"
  check "alt+print in force" grep -q 'grab 102 in-force' "$R/a.log"
  for mods in 0 2 10 12 8 a 18 1a; do   # none, Caps Lock, Num Lock (Mod2), both; the same with Alt
    check "Print grabbed with modifiers 0x$mods" key_held ff61 "$mods"
  done

  press Print
  wait_line "$R/a.log" '^hotkey 101 '
  press Print   # at once, while the first capture still pumps events, however slow the checks below
  check "a key during a capture is dropped" wait_line "$R/a.log" '^busy 101'
  check "Print captures the whole screen" test "$(rect_of a 101 1)" = "0 0 1920 1080"
  check "the capture holds the screen's pixels" same_pixels "$(capture_of a 101 1)" "$R/root.ppm"
  segments_after_first=$(probe_segments "$a_pid")
  wait_line "$R/a.log" '^done 101'
  press Print
  check "the next key after the capture works" wait_for 5 count_is a '^hotkey 101' 2
  wait_for 5 count_is a '^done 101' 2
  check "the shared-memory segment is kept between captures ($segments_after_first)" \
    eval '[ -n "$segments_after_first" ] && [ "$(probe_segments "$a_pid")" = "$segments_after_first" ]'

  press Caps_Lock Num_Lock
  press Print
  check "Print works with Caps Lock and Num Lock on" wait_for 5 count_is a '^hotkey 101' 3
  wait_for 5 count_is a '^done 101' 3
  press Caps_Lock Num_Lock

  press alt+Print
  check "alt+print with no active window gives an empty rectangle" wait_line "$R/a.log" '^hotkey 102 0 0 0 0 -'
  wait_line "$R/a.log" '^done 102'

  show_picture_window inside +200+150 320 240
  wait_for 10 is_active "$WIN"
  press alt+Print
  wait_for 5 count_is a '^hotkey 102' 2
  frame=$(top_frame "$WIN")
  check "alt+print gives the active window's outer frame ($frame)" test "$(rect_of a 102 2)" = "$frame"
  read -r l t r b <<<"$frame"
  crop "$R/root.ppm" "$((r - l))x$((b - t))+$l+$t" "$R/inside-expected.ppm"
  root_snapshot "$R/root-with-window.ppm"
  crop "$R/root-with-window.ppm" "$((r - l))x$((b - t))+$l+$t" "$R/inside-expected.ppm"
  check "the window capture holds the frame's pixels" same_pixels "$(capture_of a 102 2)" "$R/inside-expected.ppm"
  wait_for 5 count_is a '^done 102' 2

  xdotool windowmove "$WIN" 1750 900
  moved() { read -r l _ _ _ <<<"$(top_frame "$WIN")"; [ "$l" -ge 1700 ]; }
  wait_for 10 moved
  press alt+Print
  wait_for 5 count_is a '^hotkey 102' 3
  frame=$(top_frame "$WIN"); read -r l t r b <<<"$frame"
  check "a window past the screen's edge keeps its whole size ($frame)" test "$(rect_of a 102 3)" = "$frame"
  cap=$(capture_of a 102 3)
  check "its part beyond the right edge is white" all_white "$cap" "$((r - 1920))x$((b - t))+$((1920 - l))+0"
  check "its part beyond the bottom edge is white" all_white "$cap" "$((r - l))x$((b - 1080))+0+$((1080 - t))"
  root_snapshot "$R/root-now.ppm"
  crop "$R/root-now.ppm" "$((1920 - l))x$((1080 - t))+$l+$t" "$R/onscreen-expected.ppm"
  crop "$cap" "$((1920 - l))x$((1080 - t))+0+0" "$R/onscreen-got.ppm"
  check "its part on the screen holds the screen's pixels" same_pixels "$R/onscreen-got.ppm" "$R/onscreen-expected.ppm"
  wait_for 5 count_is a '^done 102' 3
  stop_pid "$WIN_PID"

  stop_pid "$a_pid"
  check "SIGTERM ends the probe with status 0" test "$STOP_STATUS" = 0
  check "it ends through its own way out" grep -q '^exit' "$R/a.log"
  check "its grabs went with it" key_free ff61 0

  # The other keys of the table, inverted pixels; neighbours of the keys must not fire.
  probe b --desktop 2:30 --window 3:09 --invert
  root_snapshot "$R/root-b.ppm"
  press ctrl+KP_0 shift+ctrl+0 ctrl+1 ctrl+0
  wait_line "$R/b.log" '^done 101'
  check "ctrl+0 fires, ctrl+keypad 0 / shift+ctrl+0 / ctrl+1 do not" test "$(lines b '^hotkey 101')" = 1
  "$IM_CONVERT" "$R/root-b.ppm" -negate "$R/negated.ppm"
  check "the inverted capture is 255 - value in every channel" same_pixels "$(capture_of b 101 1)" "$R/negated.ppm"
  press ctrl+alt+Tab
  check "alt+ctrl+tab fires the window key" wait_line "$R/b.log" '^hotkey 102'
  probe c --desktop 2:08 --window 3:31
  press ctrl+BackSpace ctrl+alt+1
  check "ctrl+backspace fires" wait_line "$R/c.log" '^hotkey 101'
  check "alt+ctrl+1 fires" wait_line "$R/c.log" '^hotkey 102'

  # Another client holds Print with Caps Lock: the desktop key is refused as a whole.
  start_bg holder "$KEL_KEY_GRAB_TOOL" hold ff61 2
  wait_line "$R/holder.log" '^holding'
  probe d --desktop 0:2C --window 1:2C
  check "a refused grab leaves the key out of force" grep -q 'grab 101 refused' "$R/d.log"
  check "the other key is still in force" grep -q 'grab 102 in-force' "$R/d.log"
  variants_free() { key_free ff61 0 && key_free ff61 10; }
  check "no variant of the refused key stays grabbed" variants_free
  press Print alt+Print
  wait_line "$R/d.log" '^hotkey 102'
  check "Print does nothing, alt+print still works" test "$(lines d '^hotkey 101')" = 0

  # One copy per lock name.
  probe e --lock kel-probe-lock
  e_pid=$PROBE_PID
  start_bg e2 "$KEL_X11_PROBE" --lock kel-probe-lock
  e2=$BG_PID
  wait_for 10 _dead "$e2"; wait "$e2"; status=$?
  check "a second copy ends at once with status 0" test "$status" = 0
  check "and says nothing" test ! -s "$R/e2.log"
  stop_pid "$e_pid"
  probe e3 --lock kel-probe-lock
  check "after SIGTERM a new copy starts" grep -q '^ready' "$R/e3.log"
elif [ "$MODE" = noshm ] || [ "$MODE" = depth16 ]; then
  # The slower ways of reading the screen give the same pixels, plain, inverted and in part.
  # ImageMagick widens 5 and 6-bit channels with rounding, the probe without: one step apart.
  fuzz=$([ "$MODE" = depth16 ] && echo 1% || echo 0)
  near() { local ae; ae=$("$IM_COMPARE" -metric AE -fuzz "$fuzz" "$1" "$2" null: 2>&1) || true; [ "$ae" = 0 ]; }
  probe p --desktop 0:2C --window 1:2C
  press Print
  wait_line "$R/p.log" '^done 101'
  check "$MODE: the whole screen" near "$(capture_of p 101 1)" "$R/root.ppm"
  show_picture_window part +500+300 320 240
  wait_for 10 is_active "$WIN"
  root_snapshot "$R/root-part.ppm"
  press alt+Print
  wait_line "$R/p.log" '^done 102'
  read -r l t r b <<<"$(top_frame "$WIN")"
  crop "$R/root-part.ppm" "$((r - l))x$((b - t))+$l+$t" "$R/part.ppm"
  check "$MODE: a window" near "$(capture_of p 102 1)" "$R/part.ppm"
  stop_pid "$WIN_PID"
  stop_pid "$PROBE_PID"
  probe q --desktop 0:2C --invert
  press Print
  wait_line "$R/q.log" '^done 101'
  "$IM_CONVERT" "$R/root.ppm" -negate "$R/negated.ppm"
  check "$MODE: inverted" near "$(capture_of q 101 1)" "$R/negated.ppm"
else
  probe n --desktop 0:2C --window 1:2C
  n_pid=$PROBE_PID
  press alt+Print
  check "without a focused window the rectangle is empty" wait_line "$R/n.log" '^hotkey 102 0 0 0 0 -'
  show_picture_window nowm +300+200 320 240
  xdotool windowfocus --sync "$WIN"
  press alt+Print
  wait_for 5 count_is n '^hotkey 102' 2
  frame=$(top_frame "$WIN"); read -r l t r b <<<"$frame"
  check "without a window manager the focused top-level window is captured ($frame)" test "$(rect_of n 102 2)" = "$frame"
  root_snapshot "$R/root-now.ppm"
  crop "$R/root-now.ppm" "$((r - l))x$((b - t))+$l+$t" "$R/expected.ppm"
  check "with its pixels" same_pixels "$(capture_of n 102 2)" "$R/expected.ppm"

  # The end of the X session: the server goes away under the running program.
  kill "$HARNESS_XVFB_PID"
  check "the program ends with its X server" wait_for 10 _dead "$n_pid"
  wait "$n_pid"; status=$?
  check "without crashing (status $status)" test "$status" -lt 128
fi
finish
