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
# the Shell's own dialog, gives the window without its shadow.
set -u
. "$(dirname "$0")/real_desktop.sh" gnome "$(dirname "$0")/mutter_input.py" "$(dirname "$0")/tray_item.sh"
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
wait_for 10 grep -q NameAcquired "$R/notify-monitor.log"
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

# ---- An allowed capture, against gnome-screenshot's picture.
matched=0
for attempt in 1 2 3; do
  shot "$R/before" || continue
  n=$(ls "$(save_folder)"/*.jpg | wc -l)
  cli --capture desktop
  jpg=$(wait_capture $((n + 1)) jpg 30) || continue
  shot "$R/after" && cmp -s "$R/before.ppm" "$R/after.ppm" && jpeg_of "$jpg" "$R/before.ppm" && { matched=1; break; }
  wait_for 30 _screen_still
done
check "--capture desktop: the JPEG is cjpeg -quality 80 of gnome-screenshot's picture" test "$matched" = 1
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
click_menu_entry 4
check "the tray menu's 終了(X) ends the program" wait_for 15 eval '! kill -0 "$KEL_PID"'
stop_kelpictavo
check "  ... cleanly ($STOP_STATUS)" test "$STOP_STATUS" = 0
gsettings set org.gnome.shell enabled-extensions "[]"

# ---- The window key: GNOME has no way to name the active window, so its own screenshot dialog
# chooses ("Grab the current window", Take Screenshot, Share), driven here by clicks. The window
# is a GTK dialog of 400x300 with its title bar and its shadow drawn by GTK; gnome-screenshot's
# picture of it, reduced to its opaque part, is the reference.
write_ini sall=0 sw=0 sreverse=0 sclip=0 shalf=0 printfile=1 filekind=1 savenotice=0
# The dialog's buttons, centred on 1920x1080: its first page has a blue "Take Screenshot" over
# (1060,378) and (1118,378); the second a blue "Share" at (1162,378) beside the grey "Options...".
CURRENT_WINDOW_AT=762,502 TAKE_AT=1118,378 SHARE_AT=1162,378
blue_at() {  # X,Y in $R/now.png
  local p
  p=$("$IM_CONVERT" "$R/now.png" -format "%[pixel:p{$1}]" info:)
  [[ $p =~ \(([0-9]+),([0-9]+),([0-9]+) ]] && [ "${BASH_REMATCH[1]}" -le 150 ] && [ "${BASH_REMATCH[3]}" -ge 200 ]
}
first_page_shown() { shot "$R/now" && blue_at 1060,378 && blue_at "$TAKE_AT"; }
second_page_shown() { shot "$R/now" && blue_at "$SHARE_AT" && ! blue_at 1060,378; }
click() { python3 "$B/mutter_input.py" "$@" >>"$R/input.log" 2>&1; }
# gnome-screenshot -w may hang while the new window maps: it is asked again.
window_shot() { rm -f "$1.png"; timeout 10 gnome-screenshot -w -f "$1.png" >/dev/null 2>&1 && wait_file "$1.png" 20 &&
  window_part "$1.png" "$1.ppm"; }
test_window_active() { window_shot "$R/window" && [ "$("$IM_CONVERT" "$R/window.ppm" -format %w info:)" = 400 ] &&
  [ "$(size_of "$R/window.ppm")" != "$(size_of "$R/window.png")" ]; }

click key:0xff1b  # Escape: out of the overview the Shell may show
start_bg test-window zenity --text-info --filename=/dev/null --width=400 --height=300 --title="Kel test window"
check "the test window is the Shell's focused window" wait_for 60 test_window_active
n=$(ls "$(save_folder)"/*.bmp 2>/dev/null | wc -l)
"$KELPICTAVO" --capture window >"$R/window.out" 2>"$R/window.err" &
PICKING=$!
check "--capture window opens the Shell's screenshot dialog" wait_for 60 first_page_shown
click "click:$CURRENT_WINDOW_AT" sleep:0.3 "click:$TAKE_AT"
check "  ... 'Grab the current window' and Take Screenshot lead to its Share page" wait_for 30 second_page_shown
click "click:$SHARE_AT"
wait_for 30 eval '! kill -0 '"$PICKING"
wait "$PICKING"; RC=$?
check "  ... Share: the capture ends with exit 0 ($RC: $(cat "$R/window.err"))" test "$RC" = 0
bmp=$(wait_capture $((n + 1)) bmp 30)
check "  ... the picture is the window as gnome-screenshot's picture shows it, without its shadow ($(size_of "$bmp"))" \
  nearly_same "$bmp" "$R/window.ppm"
check "  ... and has no dark edge" no_dark_edge "$bmp"
check "  ... and no picture file is left outside the save folder" no_picture_left
finish
