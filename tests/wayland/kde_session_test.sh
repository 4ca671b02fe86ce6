#!/usr/bin/env bash
# The program in a headless KDE Plasma 5.27 session (KWin, kded5, plasmashell, the KDE portal), in
# one sequence checked with the desktop's own pieces: the hot keys go to the portal and KDE's
# kglobalaccel makes the window key active; the notice names Spectacle as the holder of
# PrintScreen and says that Alt+Print cannot work on KWin; the command line's desktop capture is
# cjpeg -quality 80 of Spectacle's picture, and no picture file is left outside the save folder
# (the pictures folder the portal needs is made); once PrintScreen is given to the program, a
# second start opens no System Settings window and PrintScreen pressed through KWin's fake input
# captures.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
if [ -z "${HARNESS_RUN:-}" ]; then
  . "$HERE/stage.sh"
  KEL_DESKTOP_DIR=${KEL_DESKTOP_DIR:-$HERE/../desktop} run_staged "$0" "$HERE/desktop_harness.sh" -d kde -- "${KEL_KWIN_INPUT:?kel_kwin_input}"
  exit
fi

B=$HARNESS_RUN/bin R=$HARNESS_RUN
KEL_DESKTOP_DIR=$B . "$B/lib.sh"
KELPICTAVO=$B/kelpictavo
QT_PRINT=16777225 QT_ALT_PRINT=150994953

cli() { "$KELPICTAVO" "$@" >"$R/cli.out" 2>"$R/cli.err"; RC=$?; }
# The portal's picture holds the pointer: so does Spectacle's with -p.
spectacle_shot() { rm -f "$1.png"; spectacle -b -n -f -p -o "$1.png" >/dev/null 2>&1 && wait_file "$1.png" 20 &&
  "$IM_CONVERT" "$1.png" -alpha off -depth 8 "ppm:$1.ppm"; }
jpeg_of() { cjpeg -quality 80 -outfile "$R/ref.jpg" "$2" && cmp -s "$1" "$R/ref.jpg"; }  # JPEG PPM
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
no_picture_left() { [ -z "$(find "$HOME" -path "$(save_folder)" -prune -o -type f -iname 'Screenshot*' -print)" ]; }
portal_offers_shortcuts() {
  qdbus org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop org.freedesktop.DBus.Properties.Get \
    org.freedesktop.portal.GlobalShortcuts version | grep -q '^[1-9]'
}

# No word after each saved file: it would stand in the screen the captures are compared with.
write_ini sall=0 sw=0 sreverse=0 sclip=0 shalf=0 printfile=1 filekind=0 savenotice=0
check "the KDE portal offers GlobalShortcuts" wait_for 60 portal_offers_shortcuts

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
matched=0
for attempt in 1 2 3; do capture_matches && { matched=1; break; }; wait_for 30 _screen_still; done
check "--capture desktop: the JPEG is cjpeg -quality 80 of Spectacle's picture" test "$matched" = 1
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
n=$(ls "$(save_folder)"/*.jpg 2>/dev/null | wc -l)
"$B/kel_kwin_input" key:99 >"$R/kel_kwin_input.log" 2>&1
wait_capture $((n + 1)) jpg 60 >/dev/null || { cat "$R/kel_kwin_input.log" "$R/kelpictavo.log"; find "$HOME" -name 'Screenshot*'; }
check "PrintScreen pressed through KWin's fake input makes a capture" wait_capture $((n + 1)) jpg 1
check "  ... and leaves no picture file outside the save folder" no_picture_left
stop_kelpictavo
finish
