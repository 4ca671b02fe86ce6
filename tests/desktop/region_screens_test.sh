#!/usr/bin/env bash
# Region capture across two monitors on X11, as a user with two monitors has them: one X screen
# with two RandR monitors of different sizes side by side. The selection covers each monitor with
# a window of its own, and a rectangle dragged across the border, either way, is saved exactly as
# cjpeg makes it of that part of the screen.
set -u
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
kel_in_harness -C -g 3200x1080 -- "$@"
: "${KELPICTAVO:?path of the program}" "${KEL_KEY_GRAB_TOOL:?path of the key grab tool}"

R=$HARNESS_RUN
xrandr --setmonitor kel-left 1920/508x1080/286+0+0 screen >/dev/null &&
  xrandr --setmonitor kel-right 1280/338x1024/270+1920+0 none >/dev/null ||
  { echo "cannot set up two monitors"; exit 1; }
paint_scene 3200 1080
selection_windows() { xdotool search --onlyvisible --name '^Kel Pictavo region$'; }
two_shown() { [ "$(selection_windows | wc -l)" = 2 ]; }
places() {
  local w
  for w in $(selection_windows); do
    xwininfo -id "$w" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF}
      /Height:/{h=$NF} END{print w "x" h "+" x "+" y}'
  done | sort | paste -sd' '
}

start_with 1 printfile=1 filekind=0 sreverse=0 sclip=0
root_snapshot "$R/screen.ppm"
n=0
# From X1,Y1 to X2,Y2 (the left monitor ends at x = 1920), and the rectangle that covers.
while read -r x1 y1 x2 y2 rect what; do
  press shift+Print
  check "$what: one selection window on each monitor" wait_for 10 two_shown
  check "  ... each covering its monitor ($(places))" test "$(places)" = "1280x1024+1920+0 1920x1080+0+0"
  xdotool mousemove "$x1" "$y1" mousedown 1 mousemove 1910 500 mousemove 1930 520 mousemove "$x2" "$y2" mouseup 1
  n=$((n + 1))
  jpg=$(wait_capture "$n" jpg)
  check "  ... the rectangle holds both monitors' pixels" is_cjpeg_of "$jpg" "$R/screen.ppm" "$rect"
done <<'DRAGS'
1700 300 2300 700 600x400+1700+300 dragged from the left monitor to the right one
3100 1000 1000 100 2100x900+1000+100 dragged backwards from the right monitor to the left one
DRAGS
stop_kelpictavo
check "the program ended cleanly ($STOP_STATUS)" test "$STOP_STATUS" = 0
finish
