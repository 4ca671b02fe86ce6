#!/usr/bin/env bash
# Region capture in a Wayland session (headless sway, the desktop portal with its wlr back end): a
# desktop binding of the region command or `kelpictavo --capture region` shows the portal's picture
# full screen, and a rectangle dragged with the pointer (a virtual pointer: the headless sway has
# no input device) is saved exactly as cjpeg makes it of that part of the screen, inverted into a
# PDF and the clipboard as well, also at output scale 2; Esc cancels (exit 1, "cancelled"), as
# does the desktop closing the window; a second request meanwhile is told the program is busy;
# SIGTERM and --quit in the middle of a drag end the program cleanly; on two outputs a rectangle
# dragged across their border holds the pixels of both.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
if [ -z "${HARNESS_RUN:-}" ]; then
  . "$HERE/stage.sh"
  KEL_DESKTOP_DIR=${KEL_DESKTOP_DIR:-$HERE/../desktop} run_staged "$0" "$HERE/harness.sh" -- "${KEL_SWAY_POINTER:?kel_sway_pointer}"
  exit
fi

B=$HARNESS_RUN/bin R=$HARNESS_RUN
KEL_DESKTOP_DIR=$B . "$B/lib.sh"
KELPICTAVO=$B/kelpictavo
ANNOUNCED="This desktop does not let programs take keys"

# The pointer exists from the start, as a real one would: clients see the seat's pointer at once.
coproc POINTER { exec "$B/kel_sway_pointer" - 2>"$R/pointer.log"; }
BG_PIDS+=("$POINTER_PID")
# ... and so does a keyboard: wtype's virtual keyboard lives only while wtype runs, too short for a
# client to take the seat's new keyboard before the key has gone. One that waits holds it.
start_bg keyboard wtype -s 3600000
pointer() { echo "$*" >&"${POINTER[1]}" && local answer && read -r -t 10 -u "${POINTER[0]}" answer && [ "$answer" = ok ]; }
# Where the pointer waits while a picture is taken: outside every rectangle dragged here, on the
# screen at scale 2 too. A headless sway draws the cursor into the screen's picture, the portal's
# as grim's.
park() { pointer abs:40,500 || echo "the pointer cannot be parked: $(cat "$R/pointer.log")"; }
drag() { pointer "abs:$1,$2" down "abs:$(( ($1 + $3) / 2 )),$(( ($2 + $4) / 2 ))" "abs:$3,$4" up; }  # X1 Y1 X2 Y2

cli() { "$KELPICTAVO" "$@" >"$R/cli.out" 2>"$R/cli.err"; RC=$?; }
# A command in the background (its stderr in bg.err), and its end.
cli_bg() { "$KELPICTAVO" "$@" >/dev/null 2>"$R/bg.err" & CLI=$!; }
cli_wait() { wait_for 15 _dead "$CLI" || kill "$CLI"; wait "$CLI"; RC=$?; }
grab_screen() { grim -t ppm "$1"; }
_screen_still() { grab_screen "$R/.a.ppm" && grab_screen "$R/.b.ppm" && cmp -s "$R/.a.ppm" "$R/.b.ppm"; }
# The selection windows sway shows: one line "fullscreen_mode focused x y w h" each.
selection_windows() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("app_id") == "kelpictavo" and n.get("name") == "Kel Pictavo region" and n.get("visible"):
        r = n["rect"]; print(n.get("fullscreen_mode"), int(n.get("focused")), r["x"], r["y"], r["width"], r["height"])
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
walk(json.load(sys.stdin))'
}
# SELECTION_COUNT windows shown full screen, one of them focused (Esc and Enter reach it).
selection_shown() { local s; s=$(selection_windows); [ "$(grep -c '^1 ' <<<"$s")" = "${SELECTION_COUNT:-1}" ] && grep -q '^1 1 ' <<<"$s"; }
no_selection() { test -z "$(selection_windows)"; }
saved_total() { find "$(save_folder)" -maxdepth 1 -type f ! -name '.*' 2>/dev/null | wc -l; }
# expect_jpeg_of FILE "WxH+X+Y" SCREEN [negate]: FILE is cjpeg -quality 80 of that part of SCREEN.
expect_jpeg_of() {
  "$IM_CONVERT" "$3" -crop "$2" +repage -depth 8 "ppm:$R/part.ppm"
  [ "${4:-}" = negate ] && "$IM_CONVERT" "$R/part.ppm" -negate "ppm:$R/part.ppm"
  cjpeg -quality 80 -outfile "$R/part.jpg" "$R/part.ppm" && cmp -s "$1" "$R/part.jpg"
}
# A build with the address sanitizer says so in the log; Qt's Wayland plugin leaves a few of the
# Wayland library's objects at every exit, which is not what this test is about.
printf 'leak:libwayland-client.so\n' >"$R/lsan.supp"
export LSAN_OPTIONS=suppressions=$R/lsan.supp
sanitizer_silent() { ! grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error|Segmentation fault" "$R/kelpictavo.log"; }
start_resident() {
  start_kelpictavo
  wait_line "$R/kelpictavo.log" "$ANNOUNCED" 30 || { echo "the program did not start:"; cat "$R/kelpictavo.log"; exit 1; }
}

make_scene 1920 1080 "$R/scene.png"
swaymsg "output HEADLESS-1 bg $R/scene.png stretch" >/dev/null
park
wait_for 10 _screen_still
grab_screen "$R/screen.ppm"
mkdir -p "$(save_folder)"
write_ini sall=0 sw=0 sreverse=0 sclip=0 shalf=0 printfile=1 filekind=0 savenotice=0
start_resident

# ---- The desktop's binding of the region command, dragged forwards.
swaymsg "bindsym Shift+Print exec $KELPICTAVO --capture region" >/dev/null
park; wtype -M shift -k Print -m shift
check "Shift+Print bound in sway shows the frozen screen full screen" wait_for 15 selection_shown
check "  ... a drag with the pointer is taken" drag 300 200 700 500
jpg=$(wait_capture 1 jpg 15)
check "  ... and saved as cjpeg -quality 80 makes that part of the screen" expect_jpeg_of "$jpg" 400x300+300+200 "$R/screen.ppm"
check "  ... and the selection is gone" wait_for 10 no_selection

# ---- The command, dragged backwards to the screen's corner.
park; cli_bg --capture region
wait_for 15 selection_shown
drag 1919 1079 1500 900
cli_wait
check "--capture region, dragged backwards, exits 0 ($RC: $(cat "$R/bg.err"))" test "$RC" = 0
jpg=$(wait_capture 2 jpg)
check "  ... with the rectangle up to the screen's corner" expect_jpeg_of "$jpg" 419x179+1500+900 "$R/screen.ppm"

# ---- Esc cancels, and so does the desktop closing the window (sway's kill, bound to
# $mod+Shift+q); a second request meanwhile is told the program is busy.
for how in Esc "sway's kill"; do
  park; cli_bg --capture region
  wait_for 15 selection_shown
  if [ "$how" = Esc ]; then
    cli --capture region
    check "a second request while the selection shows is busy: exit 3 ($RC: $(cat "$R/cli.err"))" test "$RC" = 3
    wtype -k Escape
  else
    swaymsg '[app_id="kelpictavo" title="^Kel Pictavo region$"] kill' >/dev/null
  fi
  cli_wait
  check "$how: the command exits 1 with cancelled ($RC: $(cat "$R/bg.err"))" \
    bash -c "[ $RC = 1 ] && grep -q cancelled '$R/bg.err'"
  check "  ... nothing is saved" test "$(saved_total)" = 2
  check "  ... and the selection is gone" wait_for 10 no_selection
done

# ---- SIGTERM in the middle of a drag (and --quit, at the end): the program ends cleanly, and the
# command that waits for the capture is told it was cancelled.
ends_cleanly_while_selecting() {  # SIGTERM | --quit
  park; cli_bg --capture region
  wait_for 15 selection_shown
  pointer abs:800,600 down abs:900,700
  if [ "$1" = --quit ]; then cli --quit; wait_for 15 _dead "$KEL_PID"; fi
  stop_kelpictavo
  pointer up
  check "$1 in the middle of a drag: the program ends cleanly ($STOP_STATUS)" test "$STOP_STATUS" = 0
  check "  ... with no fault reported" sanitizer_silent
  cli_wait
  check "  ... and the waiting command exits 1 ($RC: $(cat "$R/bg.err"))" test "$RC" = 1
}
ends_cleanly_while_selecting SIGTERM

# ---- Inverted, into a PDF and the clipboard.
write_ini sall=0 sw=0 sreverse=1 sclip=0 shalf=0 printfile=1 filekind=2 savenotice=0
start_resident
park; cli_bg --capture region
wait_for 15 selection_shown
drag 100 100 601 351
cli_wait
pdf=$(wait_capture 1 pdf)
qpdf_passes() { qpdf --check "$1" >/dev/null; }
check "inverted into a PDF ($RC): the file passes qpdf --check" qpdf_passes "$pdf"
pdf_image_is() {  # PDF "WxH+X+Y" SCREEN: the page's image is the JPEG of that part, inverted
  rm -rf "$R/images" && mkdir -p "$R/images" && pdfimages -j "$1" "$R/images/img" &&
    expect_jpeg_of "$R/images/img-000.jpg" "$2" "$3" negate
}
check "  ... and its image is the JPEG of the inverted rectangle" pdf_image_is "$pdf" 501x251+100+100 "$R/screen.ppm"
"$IM_CONVERT" "$R/screen.ppm" -crop 501x251+100+100 +repage -negate "$R/negated.ppm"
clipboard_is() { wl-paste -t image/png >"$R/clip.png" 2>/dev/null && same_pixels "$R/clip.png" "$1"; }
check "  ... and the clipboard holds the inverted rectangle (wl-paste)" wait_for 10 clipboard_is "$R/negated.ppm"

# ---- At output scale 2 the portal's picture has twice the pixels: a rectangle dragged over
# logical pixels is cut from the picture's own.
swaymsg 'output HEADLESS-1 scale 2' >/dev/null
park
wait_for 10 _screen_still
grab_screen "$R/screen-x2.ppm"
park; cli_bg --capture region
wait_for 15 selection_shown
drag 150 100 350 250
cli_wait
pdf=$(wait_capture 2 pdf)
check "at output scale 2 ($RC): the 200x150 rectangle holds its 400x300 pixels" \
  pdf_image_is "$pdf" 400x300+300+200 "$R/screen-x2.ppm"
swaymsg 'output HEADLESS-1 scale 1' >/dev/null

# ---- A second output beside the first: one selection window on each; a rectangle dragged across
# their border holds the pixels of both.
swaymsg create_output >/dev/null
swaymsg "output HEADLESS-2 mode 1280x720 position 1920 0 bg $R/scene.png stretch" >/dev/null
two_outputs() { [ "$(swaymsg -t get_outputs | grep -c '"active": true')" = 2 ]; }
wait_for 10 two_outputs
park
wait_for 10 _screen_still
grab_screen "$R/screen2.ppm"
check "with a second output, grim reads both (3200x1080)" test "$(identify -format %wx%h "$R/screen2.ppm")" = 3200x1080
park; cli_bg --capture region
SELECTION_COUNT=2
check "  ... and the selection shows full screen on both" wait_for 15 selection_shown
drag 1700 300 2300 600
cli_wait
check "  ... a drag across the border exits 0 ($RC: $(cat "$R/bg.err"))" test "$RC" = 0
pdf=$(wait_capture 3 pdf)
check "  ... and holds the pixels of both outputs" pdf_image_is "$pdf" 600x300+1700+300 "$R/screen2.ppm"

ends_cleanly_while_selecting --quit
finish
