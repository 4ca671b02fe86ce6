#!/usr/bin/env bash
# The program in a Wayland session (headless sway, the desktop portal with its wlr back end, waybar
# as tray host), in one sequence: a desktop binding of the command line fires on a key press; the
# JPEG, BMP (plain and inverted) and PDF hold the screen as grim reads it; the window capture is
# the focused window's rectangle, also at output scale 2; the clipboard holds the capture; the tray
# icon answers its StatusNotifierItem; SIGTERM ends the program and a new copy starts; a portal that
# refuses or never answers makes a capture fail (exit 1, in bounded time) and the next one works;
# Qt on xcb, under Xwayland, captures through the portal too; with no portal on the bus at all the
# program says once that it cannot capture.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
if [ -z "${HARNESS_RUN:-}" ]; then
  . "$HERE/stage.sh"
  KEL_DESKTOP_DIR=${KEL_DESKTOP_DIR:-$HERE/../desktop} run_staged "$0" "$HERE/harness.sh" -T -X -- "${KEL_FAKE_PORTAL:?kel_fake_portal}"
  exit
fi

B=$HARNESS_RUN/bin R=$HARNESS_RUN
KEL_DESKTOP_DIR=$B . "$B/lib.sh"
KELPICTAVO=$B/kelpictavo
ANNOUNCED="This desktop does not let programs take keys. Bind 'kelpictavo --capture desktop'"

cli() { "$KELPICTAVO" "$@" >"$R/cli.out" 2>"$R/cli.err"; RC=$?; }
grab_screen() { grim -t ppm "$1"; }
_screen_still() { grab_screen "$R/.a.ppm" && grab_screen "$R/.b.ppm" && cmp -s "$R/.a.ppm" "$R/.b.ppm"; }
wait_screen_still() { wait_for "${1:-10}" _screen_still; }
jpeg_of() { cjpeg -quality 80 -outfile "$R/ref.jpg" "$2" && cmp -s "$1" "$R/ref.jpg"; }  # JPEG PPM
newest() { ls -t "$(save_folder)"/*."$1" 2>/dev/null | head -1; }
# sway's windows of the program: "app_id focused x y w h" a line
program_windows() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("type") in ("con", "floating_con") and n.get("app_id") == "kelpictavo":
        r = n["rect"]; print(n.get("name"), int(n.get("focused")), r["x"], r["y"], r["width"], r["height"])
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
walk(json.load(sys.stdin))'
}
focused_program_window() { program_windows | awk '$(NF-4) == 1 {print $(NF-3), $(NF-2), $(NF-1), $NF}' | grep .; }
# The focused window of the program lies whole inside its workspace (the output less the bar), as
# sway's tree gives both: the screen's picture then holds all of it.
focused_window_whole_on_screen() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n, ws):
    if n.get("type") == "workspace": ws = n["rect"]
    if n.get("app_id") == "kelpictavo" and n.get("focused"):
        r = n["rect"]
        sys.exit(0 if ws and r["x"] >= ws["x"] and r["y"] >= ws["y"] and r["x"] + r["width"] <= ws["x"] + ws["width"]
                 and r["y"] + r["height"] <= ws["y"] + ws["height"] else 1)
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c, ws)
walk(json.load(sys.stdin), None)
sys.exit(1)'
}
tray_item() {
  busctl --user get-property org.kde.StatusNotifierWatcher /StatusNotifierWatcher org.kde.StatusNotifierWatcher \
    RegisteredStatusNotifierItems 2>/dev/null | grep -o '"[^"]*"' | head -1 | tr -d '"'
}
portal_pids() {  # the real portal's processes on this run's bus
  local p
  for p in $(pgrep -u "$(id -u)" -x xdg-desktop-por); do  # the front end (its name cut to 15 characters)
    { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -q "^DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" && echo "$p"
  done
}
no_portal_file() { ! test -e /tmp/out.png; }
# For wait_for, which runs a command again and again.
tray_registered() { test -n "$(tray_item)"; }
tray_running() { busctl --user status org.kde.StatusNotifierWatcher >/dev/null 2>&1; }
no_tray_running() { ! tray_running; }
menu_open() { test -n "$(program_windows)"; }
no_program_window() { test -z "$(program_windows)"; }


# A busy background, so that the comparisons mean something.
make_scene 1920 1080 "$R/scene.png"
swaymsg "output HEADLESS-1 bg $R/scene.png stretch" >/dev/null
# No word after each saved file: a notification server may be started by the bus, and its
# notifications would stand in the screen the captures are compared with.
write_ini sall=0 sw=0 sreverse=0 sclip=0 shalf=0 printfile=1 filekind=0 savenotice=0

# ---- The resident: no key can be taken here, so it names the command line to bind. It starts
# before the desktop's tray, as it may when both start with the session.
wait_for 60 tray_running || echo "the tray host (waybar) did not start"
pkill -x waybar; wait_for 10 no_tray_running
start_kelpictavo
check "the program says that the desktop must bind the command line" wait_line "$R/kelpictavo.log" "$ANNOUNCED" 30
grep -q "$ANNOUNCED" "$R/kelpictavo.log" || cat "$R/kelpictavo.log"
start_bg waybar waybar
check "  ... and its tray icon is registered with the tray once that starts" wait_for 60 tray_registered ||
  tail -n 20 "$R/waybar.log"

# ---- A desktop binding runs the command line; the running copy captures.
swaymsg "bindsym Print exec $KELPICTAVO --capture desktop" >/dev/null
# The program's message (a desktop notification where a server runs) leaves the screen before the
# capture: the picture is the screen as it is afterwards.
wtype -k Print
jpg=$(wait_capture 1 jpg 15)
wait_screen_still; grab_screen "$R/screen.ppm"
check "Print bound in sway: the JPEG is cjpeg -quality 80 of the screen" jpeg_of "$jpg" "$R/screen.ppm"
check "  ... and the portal's picture file is gone" no_portal_file
clipboard_is() { wl-paste -t image/png >"$R/clip.png" 2>/dev/null && same_pixels "$R/clip.png" "$1"; }
check "  ... and the clipboard holds the capture (wl-paste)" wait_for 10 clipboard_is "$R/screen.ppm"

# ---- The window capture: the focused window's rectangle. sway gives it in logical coordinates; at
# output scale 2 the screen's picture has twice the pixels, and the capture holds the window's own.
window_capture_at_scale() {  # SCALE: checks the next capture against the focused window in grim's picture
  local s=$1 x y w h jpg n
  check "at output scale $s, the window lies whole on the screen ($(focused_program_window))" \
    wait_for 10 focused_window_whole_on_screen
  read -r x y w h <<<"$(focused_program_window)"
  wait_screen_still; grab_screen "$R/screen-x$s.ppm"
  "$IM_CONVERT" "$R/screen-x$s.ppm" -crop "$((s * w))x$((s * h))+$((s * x))+$((s * y))" +repage "$R/window-x$s.ppm"
  n=$(ls "$(save_folder)"/*.jpg | wc -l)
  cli --capture window
  check "at output scale $s, --capture window exits 0 ($RC: $(cat "$R/cli.err"))" test "$RC" = 0
  jpg=$(wait_capture $((n + 1)) jpg)
  check "  ... and the JPEG is the window's $((s * w))x$((s * h)) pixels" jpeg_of "$jpg" "$R/window-x$s.ppm"
}
swaymsg 'for_window [app_id="kelpictavo"] "floating enable, move position 240 160"' >/dev/null
cli --settings
check "the settings window has focus" wait_for 10 focused_program_window
check "  ... at the place it was put" test "$(focused_program_window | cut -d' ' -f1)" = 240
window_capture_at_scale 1
swaymsg 'output HEADLESS-1 scale 2' >/dev/null
# On the 960x540 logical screen: the window's height grows with the notice in its status bar, so
# no fixed place is sure to hold it whole; sway centres it in the space below the bar.
swaymsg '[app_id="kelpictavo"] move position center' >/dev/null
window_capture_at_scale 2
swaymsg 'output HEADLESS-1 scale 1' >/dev/null
swaymsg '[app_id="kelpictavo"] kill' >/dev/null
wait_for 10 no_program_window

# ---- The tray icon is a menu that the host draws, for the left button as for the right.
item=$(tray_item)
dest=${item%%/*} path=/${item#*/}
check "the icon declares itself a menu" \
  eval 'busctl --user get-property "$dest" "$path" org.kde.StatusNotifierItem ItemIsMenu | grep -qx "b true"'
busctl --user call "$dest" "$path" org.kde.StatusNotifierItem Activate ii 1900 10 >/dev/null
no_window_within() { ! wait_for "$1" menu_open; }
check "Activate opens no window of the program's in the middle of the screen" no_window_within 3
menu_path=$(busctl --user get-property "$dest" "$path" org.kde.StatusNotifierItem Menu | awk '{print $2}' | tr -d '"')
check "the icon hands its menu to the host ($menu_path)" \
  eval '[ -n "$menu_path" ] && [ "$menu_path" != "/" ] && [ "$menu_path" != "/NO_DBUSMENU" ]'
busctl --user --json=short call "$dest" "$menu_path" com.canonical.dbusmenu GetLayout iias -- 0 -1 0 >"$R/layout.json"
menu_items_listed() { local label; for label in "(_S)" "(_O)" "(_P)" "(_X)"; do grep -qF "$label" "$R/layout.json" || return 1; done; }
check "the host reads the menu's four items" menu_items_listed
busctl --user call "$dest" "$menu_path" com.canonical.dbusmenu Event isvu 1 clicked s "" 0 >/dev/null
check "a click on its first item there opens the settings window" wait_for 30 menu_open
swaymsg '[app_id="kelpictavo"] kill' >/dev/null
wait_for 10 no_program_window

# ---- SIGTERM ends the program; a new copy starts.
stop_kelpictavo
check "SIGTERM ends the program cleanly ($STOP_STATUS)" test "$STOP_STATUS" = 0
start_kelpictavo
check "a new copy starts" wait_line "$R/kelpictavo.log" "$ANNOUNCED" 15
stop_kelpictavo

# ---- With no copy running, the command captures alone: BMP plain and inverted, PDF.
write_ini sall=0 sw=0 sreverse=0 sclip=0 shalf=0 printfile=1 filekind=1 savenotice=0
wait_screen_still; grab_screen "$R/screen3.ppm"
cli --capture desktop
bmp=$(wait_capture 1 bmp)
check "the BMP equals the screen pixel for pixel ($RC)" same_pixels "$bmp" "$R/screen3.ppm"
write_ini sall=0 sw=0 sreverse=1 sclip=0 shalf=0 printfile=1 filekind=1 savenotice=0
"$IM_CONVERT" "$R/screen3.ppm" -negate "$R/negated.ppm"
wait_screen_still
cli --capture desktop
bmp=$(wait_capture 2 bmp)
check "  ... and inverted, each channel 255 - value ($RC)" same_pixels "$bmp" "$R/negated.ppm"
write_ini sall=0 sw=0 sreverse=0 sclip=0 shalf=0 printfile=1 filekind=2 savenotice=0
wait_screen_still; grab_screen "$R/screen4.ppm"
cli --capture desktop
pdf=$(wait_capture 1 pdf)
qpdf_passes() { qpdf --check "$1" >/dev/null; }
check "the PDF passes qpdf --check ($RC)" qpdf_passes "$pdf"
mkdir -p "$R/images" && pdfimages -j "$pdf" "$R/images/img"
check "  ... and holds the JPEG of the screen" jpeg_of "$R/images/img-000.jpg" "$R/screen4.ppm"

# ---- Qt on xcb in a Wayland session (QT_QPA_PLATFORM=xcb, or Qt without its wayland plugin) talks
# to Xwayland, whose root window reads black: the program captures through the portal all the same.
write_ini sall=0 sw=0 sreverse=0 sclip=0 shalf=0 printfile=1 filekind=0 savenotice=0
export QT_QPA_PLATFORM=xcb
start_kelpictavo
check "on Xwayland the program says that the desktop must bind the command line" \
  wait_line "$R/kelpictavo.log" "$ANNOUNCED" 30
wait_screen_still; grab_screen "$R/screen5.ppm"
n=$(ls "$(save_folder)"/*.jpg | wc -l)
cli --capture desktop
check "  ... and --capture desktop exits 0 ($RC: $(cat "$R/cli.err"))" test "$RC" = 0
jpg=$(wait_capture $((n + 1)) jpg)
check "  ... with the JPEG of the screen, not of Xwayland's black root window" jpeg_of "$jpg" "$R/screen5.ppm"
stop_kelpictavo
unset QT_QPA_PLATFORM

# ---- A portal that refuses, then one that never answers: the capture fails, the next works.
write_ini sall=0 sw=0 sreverse=0 sclip=0 shalf=0 printfile=1 filekind=0 savenotice=0
start_kelpictavo
wait_line "$R/kelpictavo.log" "$ANNOUNCED" 15
for mode in refuse silent; do
  start_bg "fake-$mode" "$B/kel_fake_portal" "$mode"
  FAKE=$BG_PID
  for p in $(portal_pids); do kill "$p"; done
  wait_line "$R/fake-$mode.log" '^ready' || { echo "the stand-in portal did not start:"; cat "$R/fake-$mode.log"; }
  cli --capture desktop
  check "a portal that does '$mode': the capture fails with exit 1 ($RC: $(cat "$R/cli.err"))" test "$RC" = 1
  check "  ... and says why" grep -Eq "refused the screenshot|did not answer Screenshot" "$R/cli.err"
  check "  ... and the program keeps running" kill -0 "$KEL_PID"
  stop_pid "$FAKE"
  n=$(ls "$(save_folder)"/*.jpg | wc -l)
  cli --capture desktop
  check "  ... the next capture, with the portal back, works ($RC: $(cat "$R/cli.err"))" test "$RC" = 0
  check "  ... and writes its file" wait_capture $((n + 1)) jpg >/dev/null
done
stop_kelpictavo
check "the program ended cleanly" test "$STOP_STATUS" = 0

# ---- A session bus with no portal at all: the program says once that it cannot capture.
cat >"$R/empty-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:path=$R/empty-bus</listen>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
start_bg empty-bus dbus-daemon --nofork --config-file="$R/empty-bus.conf"
wait_for 5 test -S "$R/empty-bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$R/empty-bus
start_kelpictavo
check "no portal: the program says that it cannot capture" \
  wait_line "$R/kelpictavo.log" "cannot capture the screen here: the desktop portal .* offers no Screenshot" 30
cli --capture desktop
check "  ... a capture fails with exit 1 ($RC: $(cat "$R/cli.err"))" test "$RC" = 1
check "  ... saying that the portal is not running" grep -q "the desktop portal is not running" "$R/cli.err"
check "  ... and the program said it once" test "$(grep -c "cannot capture the screen here" "$R/kelpictavo.log")" = 1
stop_kelpictavo
finish
