#!/usr/bin/env bash
# The image viewer in the real program, driven as a user would: opened from the tray menu it shows
# one thumbnail per picture of the save folder; a rectangle dragged over the shown picture lands on
# the clipboard at its own size; a thumbnail dragged onto another program's window hands over its
# file, as a copy only.
set -u
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
kel_in_harness -C -- "$@"
. "$KEL_DESKTOP_DIR/app_lib.sh"
: "${KEL_VIEWER_DROP_TARGET:?path of the drop target}"

VIEWER_TITLE='Kel Pictavo2  ImageViewer'
LIST_TOP=57     # the thumbnail list and the pane start below the top panel
LIST_WIDTH=270  # the list's width; the pane begins here
not() { ! "$@"; }
viewer_shown() { window_named "$VIEWER_TITLE" >/dev/null; }

# color_box IMAGE COLOR X0 Y0 W H: "x y w h" of the pixels of exactly COLOR (#RRGGBB) inside the
# region, in the image's coordinates; nothing when there are none.
color_box() {
  "$IM_CONVERT" "$1" -crop "$5x$6+$3+$4" +repage -depth 8 txt:- | awk -v c="$2" -v ox="$3" -v oy="$4" -F'[ ,:]+' '
    toupper($0) ~ toupper(c) {
      x = $1 + ox; y = $2 + oy
      if (!n++) { minx = maxx = x; miny = maxy = y }
      if (x < minx) minx = x; if (x > maxx) maxx = x; if (y < miny) miny = y; if (y > maxy) maxy = y }
    END { if (n) print minx, miny, maxx - minx + 1, maxy - miny + 1 }'
}
color_count() {
  "$IM_CONVERT" "$1" -crop "$5x$6+$3+$4" +repage -depth 8 txt:- | grep -ci -- "$2"
}
snap() { "$IM_IMPORT" -window "$W" "$1"; }
size_is() { [ "$("$IM_CONVERT" "$1" -format '%wx%h' info: 2>/dev/null)" = "$2" ]; }

# ---- The save folder: four pictures, a text file and a folder named like a picture.
F=$(save_folder)
mkdir -p "$F/sub.png"
"$IM_CONVERT" -size 400x300 xc:'#ff0000' "$F/red.png"
"$IM_CONVERT" -size 400x300 xc:'#0000ff' -type TrueColor "BMP3:$F/blue.bmp"
"$IM_CONVERT" -size 300x400 xc:'#00ff00' "$F/green.gif"
make_scene 400 300 "$HARNESS_RUN/scene.png"
# The scene's top-left quarter is plain magenta: its thumbnail and the shown picture can be found by it.
"$IM_CONVERT" "$HARNESS_RUN/scene.png" -fill '#ff00ff' -draw 'rectangle 0,0 199,149' "$F/scene.png"
echo "not a picture" >"$F/notes.txt"

start_bg target "$KEL_VIEWER_DROP_TARGET" "$HARNESS_RUN/drops.log"
wait_for 10 window_named 'kel drop target' || { echo "the drop target did not start"; exit 1; }
T=$(window_named 'kel drop target')
xdotool windowmove "$T" 1500 100

write_ini sall=0 sw=0 printfile=1 filekind=1   # Print saves a .bmp
start_program || { echo "the program did not start"; exit 1; }
wait_for 10 icon_window || { echo "no tray icon"; exit 1; }

# ---- Opened from the tray menu.
click_icon 1
check "the tray menu opens" wait_for 5 menu_shown
press p
check "画像ﾋﾞｭｱｰで保存先を見る opens the viewer" wait_for 10 viewer_shown
W=$(window_named "$VIEWER_TITLE")
xdotool windowmove "$W" 40 40
thumbnails_ready() { snap "$HARNESS_RUN/list.png" && [ -n "$(color_box "$HARNESS_RUN/list.png" '#ff00ff' 0 $LIST_TOP $LIST_WIDTH 500)" ] \
  && [ "$(color_count "$HARNESS_RUN/list.png" '#0000ff' 0 $LIST_TOP $LIST_WIDTH 500)" -gt 0 ] \
  && [ "$(color_count "$HARNESS_RUN/list.png" '#00ff00' 0 $LIST_TOP $LIST_WIDTH 500)" -gt 0 ] \
  && [ "$(color_count "$HARNESS_RUN/list.png" '#ff0000' 0 $LIST_TOP $LIST_WIDTH 500)" -gt 0 ]; }
check "the thumbnails appear" wait_for 15 thumbnails_ready
# One thumbnail per picture: each plain picture fills exactly one 100 x 75 (or 75 x 100) box.
for c in '#ff0000' '#0000ff' '#00ff00'; do
  check "one thumbnail of $c, 100 x 75 pixels" test "$(color_count "$HARNESS_RUN/list.png" "$c" 0 $LIST_TOP $LIST_WIDTH 500)" = 7500
done
read -r mx my mw mh <<<"$(color_box "$HARNESS_RUN/list.png" '#ff00ff' 0 $LIST_TOP $LIST_WIDTH 500)"
check "the scene's thumbnail shows its corner (${mw}x${mh})" eval 'within "$mw" 50 1 && within "$mh" 37 1'
# Four pictures fill two rows; below them (slot 4 and on) the list is empty: one colour only.
check "nothing else is listed" test "$("$IM_CONVERT" "$HARNESS_RUN/list.png" -crop "230x230+5+$((LIST_TOP + 245))" +repage -format %k info:)" = 1

# ---- A click on the scene's thumbnail shows it in the pane at full size.
click_in "$W" $((mx + mw / 2)) $((my + mh / 2))
pane_shows_scene() { snap "$HARNESS_RUN/pane.png" && [ "$(color_box "$HARNESS_RUN/pane.png" '#ff00ff' $LIST_WIDTH $LIST_TOP 514 551 | cut -d' ' -f3-4)" = "200 150" ]; }
check "a click shows the picture in the pane" wait_for 10 pane_shows_scene
read -r px py _ _ <<<"$(color_box "$HARNESS_RUN/pane.png" '#ff00ff' $LIST_WIDTH $LIST_TOP 514 551)"
"$IM_CONVERT" "$HARNESS_RUN/pane.png" -crop "400x300+$px+$py" +repage "$HARNESS_RUN/shown.png"
check "the pane shows the file pixel for pixel" same_pixels "$HARNESS_RUN/shown.png" "$F/scene.png"

# ---- A drag over the picture copies the selection.
drag_in_window() {  # drag_in_window X0 Y0 X1 Y1, window coordinates, with a stop on the way
  xdotool mousemove --window "$W" "$1" "$2" mousedown 1 \
    mousemove --window "$W" $((($1 + $3) / 2)) $((($2 + $4) / 2)) \
    mousemove --window "$W" "$3" "$4" mouseup 1
}
clipboard_is() { clipboard_to "$HARNESS_RUN/clip.png" && size_is "$HARNESS_RUN/clip.png" "$1"; }
drag_in_window $((px + 50)) $((py + 40)) $((px + 10)) $((py + 20))
check "a drag from (50, 40) to (10, 20) puts 40 x 20 pixels on the clipboard" wait_for 10 clipboard_is 40x20
"$IM_CONVERT" "$F/scene.png" -crop 40x20+10+20 +repage "$HARNESS_RUN/want1.png"
check "they are the picture's pixels from (10, 20)" same_pixels "$HARNESS_RUN/clip.png" "$HARNESS_RUN/want1.png"
drag_in_window $((px + 150)) $((py + 100)) $((px + 250)) $((py + 180))
check "a drag across the corner copies 100 x 80 pixels" wait_for 10 clipboard_is 100x80
"$IM_CONVERT" "$F/scene.png" -crop 100x80+150+100 +repage "$HARNESS_RUN/want2.png"
check "the picture's pixels from (150, 100)" same_pixels "$HARNESS_RUN/clip.png" "$HARNESS_RUN/want2.png"
snap "$HARNESS_RUN/after.png"
"$IM_CONVERT" "$HARNESS_RUN/after.png" -crop "400x300+$px+$py" +repage "$HARNESS_RUN/after-shown.png"
check "the shown picture keeps no trace of the band" same_pixels "$HARNESS_RUN/after-shown.png" "$F/scene.png"

# ---- A thumbnail dragged onto the drop target hands over its file as a copy.
read -r rx ry rw rh <<<"$(color_box "$HARNESS_RUN/list.png" '#ff0000' 0 $LIST_TOP $LIST_WIDTH 500)"
eval "$(xdotool getwindowgeometry --shell "$T")"
tx=$((X + WIDTH / 2)) ty=$((Y + HEIGHT / 2))
xdotool mousemove --window "$W" $((rx + rw / 2)) $((ry + rh / 2)) mousedown 1
for i in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove --window "$W" $((rx + rw / 2 + i * 3)) $((ry + rh / 2))
  sleep 0.05
done
sx=$((rx + rw / 2 + 30)) sy=$((ry + rh / 2))
eval "$(xdotool getwindowgeometry --shell "$W")"
sx=$((X + sx)) sy=$((Y + sy))
for i in $(seq 1 20); do
  xdotool mousemove $((sx + (tx - sx) * i / 20)) $((sy + (ty - sy) * i / 20))
  sleep 0.05
done
# Release only once the target has accepted the drag: the source sends a new position only after
# the answer to the last one, so a second accepted position means the source knows the drop is welcome.
step=0
drag_welcomed() {  # nudges the pointer over the target; true once it has accepted two positions
  step=$((1 - step))
  xdotool mousemove $((tx + 2 + step)) $((ty + 2))
  [ "$(grep -c '^move ' "$HARNESS_RUN/drops.log.drag" 2>/dev/null)" -ge 2 ]
}
check "the drop target accepts the dragged thumbnail" wait_for 10 drag_welcomed
xdotool mouseup 1
check "the drop target receives the thumbnail's file" wait_line "$HARNESS_RUN/drops.log" "^file=$F/red.png " 10
check "as a copy, the only action offered" grep -qx "file=$F/red.png action=copy possible=copy" "$HARNESS_RUN/drops.log"
check "exactly one file" test "$(wc -l <"$HARNESS_RUN/drops.log")" = 1
check "the file itself stays" test -s "$F/red.png"

# ---- While the viewer is open, the tray menu and the hot keys still work.
click_icon 3
check "the tray menu opens over the open viewer" wait_for 5 menu_shown
viewer_count() { xdotool search --onlyvisible --name "^$VIEWER_TITLE\$" 2>/dev/null | wc -l; }
# Its viewer item is disabled while a viewer exists: its letter neither closes the menu nor opens a second one.
press p
check "画像ﾋﾞｭｱｰで保存先を見る is disabled while the viewer is open" \
  not wait_for 2 eval '! menu_shown || [ "$(viewer_count)" -gt 1 ]'
press Escape
wait_for 5 not menu_shown
press Print
check "Print captures while the viewer is open" wait_for 10 saved_count_is bmp 2
check "and the viewer stays" viewer_shown

# ---- Esc leaves the viewer open: a drag after it still copies, so the key had been handled by then.
xdotool windowactivate --sync "$W" key Escape 2>/dev/null || press Escape
drag_in_window $((px + 10)) $((py + 10)) $((px + 30)) $((py + 25))
check "a drag after Esc copies 20 x 15 pixels" wait_for 10 clipboard_is 20x15
check "Esc leaves the viewer open" viewer_shown

# ---- Closed as by the frame's close button, the viewer ends; the menu opens it again.
close_window() {  # close_window WINDOW: asks the window to close as a window manager's close button does
  python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
display = x.XOpenDisplay(None)
window = int(sys.argv[1])
event = ClientMessage(type=33, window=window, format=32)  # ClientMessage
event.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x.XFlush(display)
PY
}
close_window "$W"
check "closing it from the window manager ends the viewer" wait_for 10 not viewer_shown
click_icon 1
wait_for 5 menu_shown
press p
check "the menu opens the viewer again" wait_for 10 viewer_shown
finish
