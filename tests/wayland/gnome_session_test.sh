#!/usr/bin/env bash
# The program in a headless GNOME 43 session (gnome-shell, the GNOME portal, no tray host), in one
# sequence checked with the desktop's own pieces: the hot-key notice comes as a desktop
# notification; the first capture, with no stored permission,
# waits while the Shell asks "Allow Applications to Take Screenshots?" (Allow is clicked after
# 15 s) and its picture does not contain the question; a capture is cjpeg -quality 80 of
# gnome-screenshot's picture; no picture file is left outside the save folder; a stored refusal
# makes a capture fail with exit 1 and say how to allow screenshots again, and the command it
# names does; with the AppIndicator extension enabled, the program's tray item registers with the
# Shell's StatusNotifierWatcher and its menu holds the program's entries; the window key, through
# the Shell's own dialog, gives the window without its shadow. At monitor scale 2 the desktop
# capture is gnome-screenshot's picture at full resolution and the window comes at twice its size.
# Each capture reaches the clipboard, which here only a focused client can set or read.
set -u
. "$(dirname "$0")/real_desktop.sh" gnome "$(dirname "$0")/mutter_input.py" "$(dirname "$0")/tray_item.sh" \
  "${KEL_CLIPBOARD_READER:?kel_clipboard_reader}"
. "$B/tray_item.sh"
STORE=(--session --dest org.freedesktop.impl.portal.PermissionStore
       --object-path /org/freedesktop/impl/portal/PermissionStore)
ALLOW_AT=1080,636  # the question's Allow button, centred on 1920x1080

shot() { rm -f "$1.png"; timeout 20 gnome-screenshot -f "$1.png" >/dev/null 2>&1 && wait_file "$1.png" 20 &&
  "$IM_CONVERT" "$1.png" -alpha off -depth 8 "ppm:$1.ppm"; }
_screen_still() { shot "$R/still-a" && shot "$R/still-b" && cmp -s "$R/still-a.ppm" "$R/still-b.ppm"; }
permission() {
  gdbus call "${STORE[@]}" --method org.freedesktop.impl.portal.PermissionStore.Lookup screenshot screenshot 2>/dev/null
}
since() { echo $(( $(now_ms) - $1 )); }
at_least_ms_since() { [ "$(since "$2")" -ge "$1" ]; }

# No word after each saved file: it would stand in the screen the captures are compared with.
write_ini sall=0 sw=0 sreverse=0 sclip=0 shalf=0 printfile=1 filekind=0 savenotice=0
# ---- No tray here: the hot-key notice comes as a desktop notification, shown by the Shell.
start_bg notify-monitor dbus-monitor "type='method_call',interface='org.freedesktop.Notifications',member='Notify'"
wait_for 30 grep -q NameLost "$R/notify-monitor.log" # watching from here (see tray_item.sh)
start_kelpictavo
check "the program says that the desktop must bind the command line" \
  wait_line "$R/kelpictavo.log" "does not let programs take keys" 60
check "  ... and, with no tray, as a desktop notification" \
  wait_line "$R/notify-monitor.log" "string \"This desktop does not let programs take keys" 30
wait_for 60 _screen_still

# Where the question stood, the picture shows what was there before it (notices at the top may
# have come and gone meanwhile).
QUESTION_AREA=480x200+720+425
similar_in_question_area() {  # A B: PSNR above 30 dB there (JPEG's loss is far below that)
  local psnr
  "$IM_CONVERT" "$1" -crop "$QUESTION_AREA" +repage "ppm:$R/area-a.ppm" &&
    "$IM_CONVERT" "$2" -crop "$QUESTION_AREA" +repage "ppm:$R/area-b.ppm" || return 2
  psnr=$("$IM_COMPARE" -metric PSNR "$R/area-a.ppm" "$R/area-b.ppm" null: 2>&1)
  echo "PSNR in the question's area: $psnr"
  awk -v p="$psnr" 'BEGIN { exit !(p == "inf" || p + 0 > 30) }'
}
question_shown() { shot "$R/now" && ! similar_in_question_area "$R/now.ppm" "$R/quiet.ppm"; }

# ---- The first capture: the Shell asks, the program waits for the answer.
check "no screenshot permission is stored yet" eval '! permission | grep -q "yes\|no"'
cp "$R/still-a.ppm" "$R/quiet.ppm"
asked=$(now_ms)
"$KELPICTAVO" --capture desktop >"$R/first.out" 2>"$R/first.err" &
FIRST=$!
check "the Shell asks whether to allow screenshots" wait_for 60 question_shown
wait_for 30 at_least_ms_since 15000 "$asked"
check "  ... and 15 s later the capture still waits" kill -0 "$FIRST"
python3 "$B/mutter_input.py" "click:$ALLOW_AT" >"$R/input.log" 2>&1
wait_for 60 eval '! kill -0 '"$FIRST"
wait "$FIRST"; RC=$?
check "  ... Allow clicked: the capture ends with exit 0 ($RC: $(cat "$R/first.err"))" test "$RC" = 0
check "  ... and the answer is stored" eval 'permission | grep -q yes'
jpg=$(wait_capture 1 jpg 30)
check "  ... and the picture does not contain it" similar_in_question_area "$jpg" "$R/quiet.ppm"
check "no picture file is left outside the save folder" no_picture_left

# ---- An allowed capture, against gnome-screenshot's picture (taken before and after it, equal).
desktop_as_gnome_screenshot() {
  local attempt n jpg
  for attempt in 1 2 3; do
    shot "$R/before" || continue
    n=$(ls "$(save_folder)"/*.jpg | wc -l)
    cli --capture desktop
    jpg=$(wait_capture $((n + 1)) jpg 30) || continue
    shot "$R/after" && cmp -s "$R/before.ppm" "$R/after.ppm" && jpeg_of "$jpg" "$R/before.ppm" && return 0
    wait_for 30 _screen_still
  done
  return 1
}
check "--capture desktop: the JPEG is cjpeg -quality 80 of gnome-screenshot's picture" desktop_as_gnome_screenshot
check "  ... and no picture file is left outside the save folder" no_picture_left

# ---- A stored refusal: exit 1, and the message says how to allow again; its command does.
gdbus call "${STORE[@]}" --method org.freedesktop.impl.portal.PermissionStore.SetPermission \
  screenshot true screenshot '' "['no']" >/dev/null
cli --capture desktop
check "with screenshots denied, --capture desktop exits 1 ($RC)" test "$RC" = 1
check "  ... saying that the desktop refused and how to allow again" \
  grep -q "the desktop refused the screenshot.*To allow screenshots again, run: gdbus call" "$R/cli.err"
allow=$(sed -n 's/.*To allow screenshots again, run: //p' "$R/cli.err")
bash -c "$allow" >/dev/null
n=$(ls "$(save_folder)"/*.jpg | wc -l)
cli --capture desktop
check "  ... and after the command it names, the capture works ($RC: $(cat "$R/cli.err"))" test "$RC" = 0
check "  ... and writes its file" wait_capture $((n + 1)) jpg 30

# ---- With the AppIndicator extension the Shell hosts StatusNotifier items: the running program's
# item registers once the host appears, the Shell reads it and its menu, and the menu's Exit ends
# the program. (Debian's package names the extension after Ubuntu.) The extension stays off for
# what follows: its icon would stand in the top bar of the pictures compared.
watch_bus_calls
gsettings set org.gnome.shell enabled-extensions "['ubuntu-appindicators@ubuntu.com']"
check "the AppIndicator extension hosts StatusNotifier items" wait_for 30 eval \
  'qdbus org.kde.StatusNotifierWatcher /StatusNotifierWatcher org.kde.StatusNotifierWatcher.IsStatusNotifierHostRegistered | grep -q true'
check_tray_item org.gnome.Shell "the Shell"
# The extension drops an item registered under a name of its own when its watch of that name
# reports after it has read the item ("While initalizing proxy for ..." in the Shell's log).
check "  ... at the first try" eval '! grep -q "While initalizing proxy" "$R/shell.log"'
click_menu_entry 4
check "the tray menu's 終了(X) ends the program" wait_for 15 eval '! kill -0 "$KEL_PID"'
stop_kelpictavo
check "  ... cleanly ($STOP_STATUS)" test "$STOP_STATUS" = 0
gsettings set org.gnome.shell enabled-extensions "[]"

# ---- The window key: GNOME has no way to name the active window, so its own screenshot dialog
# chooses ("Grab the current window", Take Screenshot, Share), driven here by clicks. The window
# is a GTK dialog of 400x300 with its title bar and its shadow drawn by GTK; gnome-screenshot's
# picture of it, reduced to its opaque part, is the reference. Then again at monitor scale 2,
# where the desktop and the window come at the picture's full resolution.
write_ini sall=0 sw=0 sreverse=0 sclip=0 shalf=0 printfile=1 filekind=1 savenotice=0
# The dialog is centred on the screen. Its buttons, in logical pixels from the centre: its first
# page has a blue "Take Screenshot" over (100,-162) and (158,-162); the second a blue "Share" at
# (202,-162) beside the grey "Options...". Clicks go in logical pixels, gnome-screenshot's
# picture counts the monitor's.
SCREEN_W=1920 SCREEN_H=1080 SCALE=1
logical_at() { echo "$(($1 + SCREEN_W / 2 / SCALE)),$(($2 + SCREEN_H / 2 / SCALE))"; }
picture_at() { echo "$((($1 + SCREEN_W / 2 / SCALE) * SCALE)),$((($2 + SCREEN_H / 2 / SCALE) * SCALE))"; }
blue_at() {  # X,Y from the centre
  local p
  p=$("$IM_CONVERT" "$R/now.png" -format "%[pixel:p{$(picture_at "$1" "$2")}]" info:)
  [[ $p =~ \(([0-9]+),([0-9]+),([0-9]+) ]] && [ "${BASH_REMATCH[1]}" -le 150 ] && [ "${BASH_REMATCH[3]}" -ge 200 ]
}
first_page_shown() { shot "$R/now" && blue_at 100 -162 && blue_at 158 -162; }
second_page_shown() { shot "$R/now" && blue_at 202 -162 && ! blue_at 100 -162; }
click() { python3 "$B/mutter_input.py" -g "$((SCREEN_W / SCALE))x$((SCREEN_H / SCALE))" "$@" >>"$R/input.log" 2>&1; }
# gnome-screenshot -w may hang while the new window maps: it is asked again.
window_shot() { rm -f "$1.png"; timeout 10 gnome-screenshot -w -f "$1.png" >/dev/null 2>&1 && wait_file "$1.png" 20 &&
  window_part "$1.png" "$1.ppm"; }
test_window_active() { window_shot "$R/window" && [ "$("$IM_CONVERT" "$R/window.ppm" -format %w info:)" = $((400 * SCALE)) ] &&
  [ "$(size_of "$R/window.ppm")" != "$(size_of "$R/window.png")" ]; }
# The monitor's scale, through Mutter's own display settings (as GNOME's Settings apply it, but
# kept for this session only: no dialog asks to keep it).
monitor_scale() {
  python3 - "$@" <<'PY'
import sys, dbus
config = dbus.Interface(dbus.SessionBus().get_object('org.gnome.Mutter.DisplayConfig', '/org/gnome/Mutter/DisplayConfig'),
                        'org.gnome.Mutter.DisplayConfig')
serial, monitors, logical, _ = config.GetCurrentState()
if len(sys.argv) == 1:
    print('%g' % logical[0][2])
else:
    (connector, *_), modes, _ = monitors[0]
    mode = next(m[0] for m in modes if m[6].get('is-current'))
    config.ApplyMonitorsConfig(serial, 1, [(0, 0, float(sys.argv[1]), dbus.UInt32(0), True, [(connector, mode, {})])], {})
PY
}

click key:0xff1b  # Escape: out of the overview the Shell may show
start_bg test-window zenity --text-info --filename=/dev/null --width=400 --height=300 --title="Kel test window"
TEST_WINDOW=$BG_PID
declare -A WINDOW_SIZE=()
for SCALE in 1 2; do
  if [ "$SCALE" = 2 ]; then
    # A notice's banner, twice as large, would lie over the dialog's buttons.
    gsettings set org.gnome.desktop.notifications show-banners false
    monitor_scale 2 >"$R/monitor-scale.log" 2>&1
    check "the monitor's scale is set to 2 ($(cat "$R/monitor-scale.log"))" wait_for 30 eval '[ "$(monitor_scale)" = 2 ]'
    wait_for 30 _screen_still
    write_ini sall=0 sw=0 sreverse=0 sclip=0 shalf=0 printfile=1 filekind=0 savenotice=0
    check "  ... --capture desktop: the JPEG is cjpeg -quality 80 of gnome-screenshot's picture" desktop_as_gnome_screenshot
    check "  ... at the monitor's full resolution ($(size_of "$R/before.ppm"))" test "$(size_of "$R/before.ppm")" = 1920x1080
    write_ini sall=0 sw=0 sreverse=0 sclip=0 shalf=0 printfile=1 filekind=1 savenotice=0
  fi
  check "scale $SCALE: the test window is the Shell's focused window" wait_for 60 test_window_active
  n=$(ls "$(save_folder)"/*.bmp 2>/dev/null | wc -l)
  "$KELPICTAVO" --capture window >"$R/window.out" 2>"$R/window.err" &
  PICKING=$!
  check "  ... --capture window opens the Shell's screenshot dialog" wait_for 60 first_page_shown
  click "click:$(logical_at -198 -38)" sleep:0.3 "click:$(logical_at 158 -162)"
  check "  ... 'Grab the current window' and Take Screenshot lead to its Share page" wait_for 30 second_page_shown
  click "click:$(logical_at 202 -162)"
  wait_for 30 eval '! kill -0 '"$PICKING"
  wait "$PICKING"; RC=$?
  check "  ... Share: the capture ends with exit 0 ($RC: $(cat "$R/window.err"))" test "$RC" = 0
  bmp=$(wait_capture $((n + 1)) bmp 30)
  check "  ... the picture is the window as gnome-screenshot's picture shows it, without its shadow ($(size_of "$bmp"))" \
    nearly_same "$bmp" "$R/window.ppm"
  check "  ... and has no dark edge" no_dark_edge "$bmp"
  WINDOW_SIZE[$SCALE]=$(size_of "$bmp")
done
read -r w1 h1 <<<"${WINDOW_SIZE[1]/x/ }"
check "at scale 2 the window comes at the picture's full resolution: ${WINDOW_SIZE[2]}, twice ${WINDOW_SIZE[1]}" \
  test "${WINDOW_SIZE[2]}" = "$((2 * w1))x$((2 * h1))"
check "  ... and no picture file is left outside the save folder" no_picture_left

# ---- The clipboard: mutter gives the selection only to the client with keyboard focus, which
# needs a keyboard on the seat (a RemoteDesktop session's). Two captures in a row with no other
# window: the top bar's clock shows seconds, so that a reader meeting the older one tells it apart.
clipboard_holds() {  # BMP: a focused client reads the clipboard's picture, exactly those pixels
  rm -f "$R/clipboard.png"
  timeout 40 "$B/kel_clipboard_reader" "$R/clipboard.png" >>"$R/reader.log" 2>&1 &&
    [ "$("$IM_COMPARE" -metric AE "$1" "$R/clipboard.png" null: 2>&1)" = 0 ]
}
stop_pid "$TEST_WINDOW" 5
gsettings set org.gnome.desktop.interface clock-show-seconds true
start_bg keyboard python3 "$B/mutter_input.py" key:0xffe1 say:ready sleep:60
wait_line "$R/keyboard.log" ready 30
for capture in first second; do
  n=$(ls "$(save_folder)"/*.bmp | wc -l)
  cli --capture desktop
  bmp=$(wait_capture $((n + 1)) bmp 30)
  check "--capture desktop, the $capture: a focused client reads exactly the capture from the clipboard" \
    clipboard_holds "$bmp"
done
gsettings set org.gnome.desktop.interface clock-show-seconds false
finish
