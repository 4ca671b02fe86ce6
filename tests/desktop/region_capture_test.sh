#!/usr/bin/env bash
# Region capture under a real desktop: the region key or --capture region freezes the screen, a
# rectangle dragged with the pointer is saved exactly as cjpeg makes it of that part of the
# screen, whichever way it was dragged; Esc and the right button cancel (exit 1, "cancelled");
# SIGTERM in the middle of a drag ends the program cleanly.
set -u
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
kel_in_harness -C -- "$@"
: "${KELPICTAVO:?path of the program}" "${KEL_KEY_GRAB_TOOL:?path of the key grab tool}"

R=$HARNESS_RUN
paint_scene 1920 1080
cli() { "$KELPICTAVO" "$@" >"$R/cli.out" 2>"$R/cli.err"; RC=$?; }
cli_bg() { "$KELPICTAVO" "$@" >"$R/cli.out" 2>"$R/cli.err" & CLI=$!; }
cli_wait() { wait_for 15 _dead "$CLI" || kill "$CLI"; wait "$CLI"; RC=$?; }
not() { ! "$@"; }
selection_shown() { xdotool search --onlyvisible --name '^Kel Pictavo region$' >/dev/null; }
drag() {  # drag X1 Y1 X2 Y2: the left button pressed at the first point and released at the second
  xdotool mousemove "$1" "$2" mousedown 1 mousemove $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )) \
    mousemove "$3" "$4" mouseup 1
}
saved_total() { find "$(save_folder)" -maxdepth 1 -type f ! -name '.*' 2>/dev/null | wc -l; }
run_with() { start_with 1 "$@"; } # Shift+Print is the region key

# With no copy running the command makes the capture itself: Esc cancels it.
mkdir -p "$(save_folder)"
write_ini printfile=1 filekind=0
cli_bg --capture region
check "--capture region shows the frozen screen" wait_for 20 selection_shown
# The window is on screen a moment before its keyboard grab: a key pressed in between goes to
# whatever had the focus, so Esc is pressed until the command ends.
escape_until_done() { xdotool key Escape; sleep 0.3; _dead "$CLI"; }
wait_for 15 escape_until_done
cli_wait
check "Esc: the command exits 1 ($RC)" test "$RC" = 1
check "  ... saying cancelled ($(cat "$R/cli.err"))" grep -q "cancelled" "$R/cli.err"
check "  ... and nothing is saved" test "$(saved_total)" = 0

# The region key (Shift+Print by default), dragged forwards.
run_with printfile=1 filekind=0 sreverse=0 sclip=0
root_snapshot "$R/screen1.ppm"
press shift+Print
check "Shift+Print shows the frozen screen" wait_for 10 selection_shown
drag 300 200 700 500
jpg=$(wait_capture 1 jpg)
check "the dragged rectangle is saved as cjpeg -quality 80 makes it" is_cjpeg_of "$jpg" "$R/screen1.ppm" 400x300+300+200
check "the selection window is gone" wait_for 5 not selection_shown

# Through the running copy, dragged backwards, reaching past the screen's corner.
cli_bg --capture region
check "--capture region through the running copy shows the frozen screen" wait_for 10 selection_shown
drag 900 800 500 600
cli_wait
check "--capture region exits 0 ($RC: $(cat "$R/cli.err"))" test "$RC" = 0
jpg=$(wait_capture 2 jpg)
check "a rectangle dragged backwards is the same rectangle" is_cjpeg_of "$jpg" "$R/screen1.ppm" 400x200+500+600
cli_bg --capture region
wait_for 10 selection_shown
drag 1800 1000 1919 1079
cli_wait
jpg=$(wait_capture 3 jpg)
check "a rectangle at the screen's corner" is_cjpeg_of "$jpg" "$R/screen1.ppm" 119x79+1800+1000

# A right click cancels; a click without a drag takes nothing.
for how in "right click" "click without a drag"; do
  before=$(saved_total)
  cli_bg --capture region
  wait_for 10 selection_shown
  if [ "$how" = "right click" ]; then xdotool mousemove 400 400 click 3; else xdotool mousemove 400 400 click 1; fi
  cli_wait
  check "$how: exit 1 with cancelled ($RC: $(cat "$R/cli.err"))" bash -c "[ $RC = 1 ] && grep -q cancelled '$R/cli.err'"
  check "  ... and nothing is saved" test "$(saved_total)" = "$before"
done
stop_kelpictavo

# Inverted, into a PDF: the page's image is the JPEG of the inverted part.
run_with printfile=1 filekind=2 sreverse=1 sclip=0
root_snapshot "$R/screen2.ppm"
press shift+Print
wait_for 10 selection_shown
drag 100 100 601 351
pdf=$(wait_capture 1 pdf)
check "the PDF passes qpdf --check" qpdf --check "$pdf" >/dev/null
mkdir -p "$R/images"
pdfimages -j "$pdf" "$R/images/img"
check "its image is the JPEG of the inverted rectangle" is_cjpeg_of "$R/images/img-000.jpg" "$R/screen2.ppm" 501x251+100+100 negate
clipboard_to "$R/clip.png"
crop "$R/screen2.ppm" 501x251+100+100 "$R/clip-ref.ppm"
"$IM_CONVERT" "$R/clip-ref.ppm" -negate "ppm:$R/clip-ref.ppm"
check "the clipboard holds the inverted rectangle" same_pixels "$R/clip.png" "$R/clip-ref.ppm"

# SIGTERM in the middle of a drag ends the program cleanly; the waiting command is told the
# capture was cancelled.
cli_bg --capture region
wait_for 10 selection_shown
xdotool mousemove 800 600 mousedown 1 mousemove 900 700
stop_kelpictavo
xdotool mouseup 1
check "SIGTERM while a rectangle is dragged: the program ends cleanly ($STOP_STATUS)" test "$STOP_STATUS" = 0
cli_wait
check "  ... and the waiting command exits 1 with cancelled ($RC: $(cat "$R/cli.err"))" \
  bash -c "[ $RC = 1 ] && grep -q cancelled '$R/cli.err'"
finish
