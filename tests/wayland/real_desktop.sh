# shellcheck shell=bash
# The head the KDE Plasma and GNOME session tests share, sourced first thing:
#   . "$(dirname "$0")/real_desktop.sh" kde|gnome [FILE...]
# Started by ctest (outside a session) it stages the program, the test, itself and the FILEs the
# test needs, runs the test again inside desktop_harness.sh and exits with its status. Inside the
# session it loads lib.sh and defines B (the staged files), R (the run folder), KELPICTAVO and
# the helpers below.
if [ -z "${HARNESS_RUN:-}" ]; then
  real_desktop_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  real_desktop=$1
  shift
  . "$real_desktop_here/stage.sh"
  KEL_DESKTOP_DIR=${KEL_DESKTOP_DIR:-$real_desktop_here/../desktop} run_staged "$0" \
    "$real_desktop_here/desktop_harness.sh" -d "$real_desktop" -- "${BASH_SOURCE[0]}" "$@"
  exit
fi

B=$HARNESS_RUN/bin R=$HARNESS_RUN
KEL_DESKTOP_DIR=$B . "$B/lib.sh"
KELPICTAVO=$B/kelpictavo

cli() { "$KELPICTAVO" "$@" >"$R/cli.out" 2>"$R/cli.err"; RC=$?; }
jpeg_of() { cjpeg -quality 80 -outfile "$R/ref.jpg" "$2" && cmp -s "$1" "$R/ref.jpg"; }  # JPEG PPM
# The portals write ~/Screenshot-N.png (GNOME) or ~/Pictures/Screenshot_*.png (KDE).
no_picture_left() { [ -z "$(find "$HOME" -path "$(save_folder)" -prune -o -type f -iname 'Screenshot*.png' -print)" ]; }

# ---- Window captures, against the desktop's own picture of the window.
# That picture carries the window's shadow as translucent pixels: reduced here to the window, the
# bounding box of its opaque pixels laid on white. PNG PPM
window_part() {
  local box
  box=$("$IM_CONVERT" "$1" -alpha extract -threshold 99.99% -format %@ info:) &&
    "$IM_CONVERT" "$1" -crop "$box" +repage -background white -alpha remove -alpha off "ppm:$2"
}
size_of() { "$IM_CONVERT" "$1" -format %wx%h info:; }
# Same size, same pixels but for a few that differ a little (the antialiased round corners show
# what lies behind the window on the screen, white in the desktop's picture of the window alone).
nearly_same() {  # A B
  local differ
  [ "$(size_of "$1")" = "$(size_of "$2")" ] || { echo "sizes differ: $(size_of "$1") $(size_of "$2")"; return 1; }
  differ=$("$IM_COMPARE" -metric AE -fuzz 10% "$1" "$2" null: 2>&1)
  echo "pixels that differ: $differ"
  [[ $differ =~ ^[0-9]+$ ]] && [ "$differ" -le 64 ]
}
# No dark frame: every edge row and column of the picture is light on average.
no_dark_edge() {
  local w h edge mean
  read -r w h < <("$IM_CONVERT" "$1" -format '%w %h' info:)
  for edge in "${w}x1+0+0" "${w}x1+0+$((h - 1))" "1x${h}+0+0" "1x${h}+$((w - 1))+0"; do
    mean=$("$IM_CONVERT" "$1" -crop "$edge" +repage -colorspace gray -format '%[fx:int(mean*255)]' info:)
    [ "$mean" -ge 128 ] || { echo "the edge $edge is dark: $mean"; return 1; }
  done
}
