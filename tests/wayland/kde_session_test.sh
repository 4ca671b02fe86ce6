#!/usr/bin/env bash
# The program in a headless KDE Plasma 5.27 session (KWin, kded5, plasmashell, the KDE portal), in
# one sequence checked with the desktop's own pieces: the hot keys go to the portal and KDE's
# kglobalaccel makes the window key active; the notice names Spectacle as the holder of
# PrintScreen and says that Alt+Print cannot work on KWin; the command line's desktop capture is
# cjpeg -quality 80 of Spectacle's picture, and no picture file is left outside the save folder
# (the pictures folder the portal needs is made); once PrintScreen is given to the program, a
# second start opens no System Settings window and PrintScreen pressed through KWin's fake input
# captures; the window key captures KWin's active window, without its shadow and, at output scale
# 2, at full resolution. The screen comes straight from KWin (the harness names the resident in a
# desktop entry, as the installed one is named), and through the portal for a copy that no entry
# names. The tray item registers with kded5's StatusNotifierWatcher, plasmashell reads it and its
# menu, and the menu's entries are the program's (its Exit ends the program).
set -u
. "$(dirname "$0")/real_desktop.sh" kde "${KEL_KWIN_INPUT:?kel_kwin_input}" "${KEL_TEST_WINDOW:?kel_test_window}" \
  "$(dirname "$0")/tray_item.sh"
. "$B/tray_item.sh"
QT_PRINT=16777225 QT_ALT_PRINT=150994953

# The portal's picture holds the pointer: so does Spectacle's with -p.
spectacle_shot() { rm -f "$1.png"; spectacle -b -n -f -p -o "$1.png" >/dev/null 2>&1 && wait_file "$1.png" 20 &&
  "$IM_CONVERT" "$1.png" -alpha off -depth 8 "ppm:$1.ppm"; }
# kglobalaccel's active keys of one of the program's actions, as Qt key codes
active_keys() {
  qdbus --literal org.kde.kglobalaccel /component/kelpictavo org.kde.kglobalaccel.Component.allShortcutInfos |
    sed 's/(ssssssaiai)/\n/g' | grep "^ \"$1\"" | grep -o 'ai {[0-9, ]*}' | head -1 | grep -o '[0-9][0-9]*' | tr '\n' ' '
}
key_active() { [[ " $(active_keys "$1") " == *" $2 "* ]]; }
# What a user does in System Settings: Print taken from Spectacle and given to the program.
give_print_to_program() {
  python3 - "$QT_PRINT" <<'PY'
import sys, dbus
accel = dbus.Interface(dbus.SessionBus().get_object('org.kde.kglobalaccel', '/kglobalaccel'), 'org.kde.KGlobalAccel')
accel.setForeignShortcut(['org.kde.spectacle.desktop', '_launch', '', ''], dbus.Array([], signature='i'))
accel.setForeignShortcut(['kelpictavo', 'capture-desktop', '', ''], dbus.Array([int(sys.argv[1])], signature='i'))
PY
}
# System Settings' window, which the portal opens to bind shortcuts
settings_window_opened() { pgrep -u "$(id -u)" -f 'kcmshell5|systemsettings' >/dev/null; }
portal_offers_shortcuts() {
  qdbus org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop org.freedesktop.DBus.Properties.Get \
    org.freedesktop.portal.GlobalShortcuts version | grep -q '^[1-9]'
}

# No word after each saved file: it would stand in the screen the captures are compared with.
write_ini sall=0 sw=0 sreverse=0 sclip=0 shalf=0 printfile=1 filekind=0 savenotice=0
check "the KDE portal offers GlobalShortcuts" wait_for 60 portal_offers_shortcuts
watch_bus_calls Screenshot CaptureWorkspace

# ---- First start with PrintScreen and Alt+PrintScreen.
start_kelpictavo
check "the notice names Spectacle as the holder of PrintScreen" \
  wait_line "$R/kelpictavo.log" "Print is held by Spectacle's" 60
check "  ... and says that Alt+Print cannot work on KWin, naming Meta+Print" \
  grep -q "Alt+Print cannot work on KDE Plasma 5: KWin receives it as SysReq. Set Meta+Print" "$R/kelpictavo.log"
check "the window key is bound through the portal: Alt+Print is active in kglobalaccel" \
  key_active capture-window "$QT_ALT_PRINT"
check "  ... and PrintScreen stays Spectacle's" \
  eval '! key_active capture-desktop '"$QT_PRINT"
check "no System Settings window opened" eval '! settings_window_opened'
grep -q "cannot work\|held by" "$R/kelpictavo.log" || cat "$R/kelpictavo.log"

# ---- The tray: kded5's watcher lists the item, plasmashell reads it and its menu.
check_tray_item org.kde.plasmashell plasmashell

# ---- The command line's desktop capture: Spectacle's picture, compressed as cjpeg does. The
# notice's popup and the panel's clock change the screen: a capture counts when Spectacle's
# pictures before and after it are the same.
capture_matches() {
  local n
  spectacle_shot "$R/before" || return 1
  n=$(ls "$(save_folder)"/*.jpg 2>/dev/null | wc -l)
  cli --capture desktop
  [ "$RC" = 0 ] || { echo "capture: $RC $(cat "$R/cli.err")"; return 1; }
  JPG=$(wait_capture $((n + 1)) jpg) || return 1
  spectacle_shot "$R/after" && cmp -s "$R/before.ppm" "$R/after.ppm" && jpeg_of "$JPG" "$R/before.ppm"
}
_screen_still() { spectacle_shot "$R/still-a" && spectacle_shot "$R/still-b" && cmp -s "$R/still-a.ppm" "$R/still-b.ppm"; }
wait_for 60 _screen_still
capture_matches_once() {
  local attempt
  for attempt in 1 2 3; do capture_matches && return 0; wait_for 30 _screen_still; done
  return 1
}
portal_calls=$(calls_of Screenshot)
check "--capture desktop: the JPEG is cjpeg -quality 80 of Spectacle's picture" capture_matches_once
check "  ... taken from KWin itself, not through the portal" \
  eval '[ "$(calls_of Screenshot)" = "$portal_calls" ] && [ "$(calls_of CaptureWorkspace)" -gt 0 ]'
# The menu's Exit, as the host sends it when the entry is clicked.
click_menu_entry 4
check "the tray menu's 終了(X) ends the program" wait_for 15 eval '! kill -0 "$KEL_PID"'
stop_kelpictavo
check "  ... cleanly ($STOP_STATUS)" test "$STOP_STATUS" = 0

# ---- A copy that no desktop entry names: KWin refuses it, and the portal gives the screen.
mkdir -p "$R/unnamed/resident" && cp "$B/kelpictavo" "$R/unnamed/" && cp "$B/resident/kelpictavo" "$R/unnamed/resident/"
KELPICTAVO=$R/unnamed/kelpictavo start_kelpictavo
wait_line "$R/kelpictavo.log" "Alt\+Print cannot work" 60
check "a copy KWin does not serve: its JPEG is cjpeg -quality 80 of Spectacle's picture" capture_matches_once
check "  ... taken through the portal" test "$(calls_of Screenshot)" -gt "$portal_calls"
check "  ... the portal's pictures folder was made (it answers 'cancelled' without it)" test -d "$HOME/Pictures"
check "  ... and no picture file is left outside the save folder" no_picture_left
stop_kelpictavo
check "the program ended cleanly ($STOP_STATUS)" test "$STOP_STATUS" = 0

# ---- The user frees PrintScreen from Spectacle and gives it to the program in System Settings.
# The second start finds the same record: no System Settings window, no word about PrintScreen,
# and PrintScreen pressed through KWin's fake input captures.
give_print_to_program
check "PrintScreen given to the program in kglobalaccel" key_active capture-desktop "$QT_PRINT"
start_kelpictavo
check "the second start says again that Alt+Print cannot work" wait_line "$R/kelpictavo.log" "Alt\+Print cannot work" 60
check "  ... and no longer that PrintScreen is held" eval '! grep -Eq "(^|[^+])Print is held" "$R/kelpictavo.log"'
check "  ... and opens no System Settings window" eval '! settings_window_opened'
# The key goes to the program once kglobalaccel has it active for the portal's new session.
wait_for 30 key_active capture-desktop "$QT_PRINT"
n=$(ls "$(save_folder)"/*.jpg 2>/dev/null | wc -l)
"$B/kel_kwin_input" key:99 >"$R/kel_kwin_input.log" 2>&1
wait_capture $((n + 1)) jpg 60 >/dev/null || { cat "$R/kel_kwin_input.log" "$R/kelpictavo.log"; find "$HOME" -name 'Screenshot*'; }
check "PrintScreen pressed through KWin's fake input makes a capture" wait_capture $((n + 1)) jpg 1
check "  ... and leaves no picture file outside the save folder" no_picture_left
stop_kelpictavo

# ---- The window key: KWin names the active window, and its rectangle is cut from the desktop's
# picture. The test window is KWin's active window; Spectacle's picture of it (with its shadow)
# reduced to its opaque part is the reference. At output scale 2 the window comes at the
# picture's full resolution, as Spectacle's does.
write_ini sall=0 sw=0 sreverse=0 sclip=0 shalf=0 printfile=1 filekind=1 savenotice=0
# Spectacle's picture of the active window, without the pointer; the portal's holds the pointer,
# which is moved off the window first.
active_window_shot() { rm -f "$1.png"; spectacle -b -n -a -o "$1.png" >/dev/null 2>&1 && wait_file "$1.png" 20 &&
  window_part "$1.png" "$1.ppm"; }
test_window_active() { active_window_shot "$R/window-$1" && [ "$(size_of "$R/window-$1.ppm")" != "$(size_of "$R/window-$1.png")" ] &&
  [ "${TEST_WINDOW_WIDTH[$1]}" = "$("$IM_CONVERT" "$R/window-$1.ppm" -format %w info:)" ]; }
output_scale() { kscreen-doctor -o | sed 's/\x1b\[[0-9;]*m//g' | grep -o 'Scale: [0-9.]*' | head -1 | cut -d' ' -f2; }
output_name() { kscreen-doctor -o | sed 's/\x1b\[[0-9;]*m//g' | awk '$1 == "Output:" { print $3; exit }'; }
declare -A TEST_WINDOW_WIDTH=([1]=320 [2]=640) WINDOW_SIZE=()
for scale in 1 2; do
  if [ "$scale" = 2 ]; then
    kscreen-doctor "output.$(output_name).scale.2" >"$R/kscreen-doctor.log" 2>&1
    check "the output's scale is set to 2" wait_for 30 eval '[ "$(output_scale)" = 2 ]'
  fi
  # A window of 320x200 (logical pixels) with KWin's title bar, placed in the middle of the screen.
  start_bg "test-window-$scale" "$B/kel_test_window" 320 200 '#f0c020' "Kel test window"
  TEST_WINDOW=$BG_PID
  wait_line "$R/test-window-$scale.log" shown 30
  "$B/kel_kwin_input" abs:300,5 >"$R/kel_kwin_input.log" 2>&1
  check "scale $scale: the test window is KWin's active window" wait_for 30 test_window_active "$scale"
  n=$(ls "$(save_folder)"/*.bmp 2>/dev/null | wc -l)
  cli --capture window
  check "  ... --capture window exits 0 ($RC: $(cat "$R/cli.err"))" test "$RC" = 0
  bmp=$(wait_capture $((n + 1)) bmp 30)
  check "  ... the picture is the window as Spectacle's picture shows it, without its shadow" \
    nearly_same "$bmp" "$R/window-$scale.ppm"
  check "  ... and has no dark edge" no_dark_edge "$bmp"
  WINDOW_SIZE[$scale]=$(size_of "$bmp")
  stop_pid "$TEST_WINDOW"
done
read -r w1 h1 <<<"${WINDOW_SIZE[1]/x/ }"
check "at scale 2 the window comes at the picture's full resolution: ${WINDOW_SIZE[2]}, twice ${WINDOW_SIZE[1]}" \
  test "${WINDOW_SIZE[2]}" = "$((2 * w1))x$((2 * h1))"
check "  ... and no picture file is left outside the save folder" no_picture_left
finish
