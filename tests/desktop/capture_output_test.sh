#!/usr/bin/env bash
# The program's capture outputs under a real desktop: files compared with independent encoders
# of the screen's pixels, the clipboard, the active window's frame and a window past the edge.
set -u
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
kel_in_harness -C -- "$@"
: "${KELPICTAVO:?path of the program}" "${KEL_KEY_GRAB_TOOL:?path of the key grab tool}"

R=$HARNESS_RUN
paint_scene 1920 1080
all_white() { [ "$("$IM_CONVERT" "$1" -crop "$2" +repage -format '%[fx:minima]' info:)" = 1 ]; }
size_of() { identify -format '%w %h' "$1"; }
run_with() { start_with 8 "$@"; } # Alt+Print is the window key
activate() { xdotool windowactivate --sync "$1" && wait_for 5 is_active "$1"; }

# JPEG, clipboard, window frame.
run_with sall=0 sw=0 sreverse=0 sclip=0 shalf=0 printfile=1 filekind=0
wait_screen_still
root_snapshot "$R/screen1.ppm"
press Print
jpg=$(wait_capture 1 jpg)
check "Print saves a JPEG named after the time" grep -Eq '^[0-9]{8}-[0-9]{6}\.jpg$' <<<"$(basename "$jpg")"
cjpeg -quality 80 -outfile "$R/ref1.jpg" "$R/screen1.ppm"
check "the JPEG equals cjpeg -quality 80 of the screen" cmp -s "$jpg" "$R/ref1.jpg"
clipboard_to "$R/clip.png"
check "the clipboard holds the capture" same_pixels "$R/clip.png" "$R/screen1.ppm"

show_picture_window known +200+150 400 300
activate "$WIN"
frame=$(top_frame "$WIN"); read -r l t r b <<<"$frame"
wait_screen_still
root_snapshot "$R/screen2.ppm"
press alt+Print
jpg2=$(wait_capture 2 jpg)
check "alt+print gives the active window's frame size ($frame)" test "$(size_of "$jpg2")" = "$((r - l)) $((b - t))"
check "and the frame's pixels" is_cjpeg_of "$jpg2" "$R/screen2.ppm" "$((r - l))x$((b - t))+$l+$t"
stop_kelpictavo

# BMP, inverted, the clipboard left alone, a window reaching past the screen's edge.
echo "kept text" >"$R/text"
start_bg clipboard-owner xclip -selection clipboard -i -quiet "$R/text"
wait_for 5 bash -c 'xclip -selection clipboard -o | grep -q "kept text"'
run_with sall=0 sw=0 sreverse=1 sclip=1 shalf=0 printfile=1 filekind=1
wait_screen_still
root_snapshot "$R/screen3.ppm"
press Print
bmp=$(wait_capture 1 bmp)
"$IM_CONVERT" "$R/screen3.ppm" -negate "$R/negated.ppm"
check "the inverted BMP holds 255 - value of the screen's pixels" same_pixels "$bmp" "$R/negated.ppm"
check "with sclip the clipboard keeps what it held" bash -c 'xclip -selection clipboard -o | grep -qx "kept text"'

xdotool windowmove --sync "$WIN" 1700 880
activate "$WIN"
frame=$(top_frame "$WIN"); read -r l t r b <<<"$frame"
wait_screen_still
root_snapshot "$R/screen4.ppm"
press alt+Print
bmp2=$(wait_capture 2 bmp)
check "a window past the edge keeps its whole size ($frame)" test "$(size_of "$bmp2")" = "$((r - l)) $((b - t))"
check "what lies beyond the right edge is white" all_white "$bmp2" "$((r - 1920))x$((b - t))+$((1920 - l))+0"
check "what lies beyond the bottom edge is white" all_white "$bmp2" "$((r - l))x$((b - 1080))+0+$((1080 - t))"
crop "$R/screen4.ppm" "$((1920 - l))x$((1080 - t))+$l+$t" "$R/part.ppm"
"$IM_CONVERT" "$R/part.ppm" -negate "$R/part-negated.ppm"
crop "$bmp2" "$((1920 - l))x$((1080 - t))+0+0" "$R/part-got.ppm"
check "what lies on the screen is the inverted screen" same_pixels "$R/part-got.ppm" "$R/part-negated.ppm"
stop_kelpictavo

# PDF: the page's image is the very JPEG that cjpeg makes of the screen.
run_with sall=0 sw=0 sreverse=0 sclip=0 shalf=0 printfile=1 filekind=2
wait_screen_still
root_snapshot "$R/screen5.ppm"
press Print
pdf=$(wait_capture 1 pdf)
check "the PDF passes qpdf --check" qpdf --check "$pdf" >/dev/null
mkdir -p "$R/images"
pdfimages -j "$pdf" "$R/images/img"
cjpeg -quality 80 -outfile "$R/ref5.jpg" "$R/screen5.ppm"
check "its image is the JPEG of the screen, unchanged" cmp -s "$R/images/img-000.jpg" "$R/ref5.jpg"
stop_kelpictavo
check "the program ended cleanly each time" test "$STOP_STATUS" = 0
finish
