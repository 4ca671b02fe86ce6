#!/usr/bin/env bash
# The program in a headless GNOME 43 session (gnome-shell, the GNOME portal, no tray host), in one
# sequence checked with the desktop's own pieces: the hot-key notice comes as a desktop
# notification; the first capture, with no stored permission,
# waits while the Shell asks "Allow Applications to Take Screenshots?" (Allow is clicked after
# 15 s) and its picture does not contain the question; a capture is cjpeg -quality 80 of
# gnome-screenshot's picture; no picture file is left outside the save folder; a stored refusal
# makes a capture fail with exit 1 and say how to allow screenshots again, and the command it
# names does.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
if [ -z "${HARNESS_RUN:-}" ]; then
  . "$HERE/stage.sh"
  KEL_DESKTOP_DIR=${KEL_DESKTOP_DIR:-$HERE/../desktop} run_staged "$0" "$HERE/desktop_harness.sh" -d gnome -- "$HERE/mutter_input.py"
  exit
fi

B=$HARNESS_RUN/bin R=$HARNESS_RUN
KEL_DESKTOP_DIR=$B . "$B/lib.sh"
KELPICTAVO=$B/kelpictavo
STORE=(--session --dest org.freedesktop.impl.portal.PermissionStore
       --object-path /org/freedesktop/impl/portal/PermissionStore)
ALLOW_AT=1080,636  # the question's Allow button, centred on 1920x1080

cli() { "$KELPICTAVO" "$@" >"$R/cli.out" 2>"$R/cli.err"; RC=$?; }
shot() { rm -f "$1.png"; gnome-screenshot -f "$1.png" >/dev/null 2>&1 && wait_file "$1.png" 20 &&
  "$IM_CONVERT" "$1.png" -alpha off -depth 8 "ppm:$1.ppm"; }
_screen_still() { shot "$R/still-a" && shot "$R/still-b" && cmp -s "$R/still-a.ppm" "$R/still-b.ppm"; }
jpeg_of() { cjpeg -quality 80 -outfile "$R/ref.jpg" "$2" && cmp -s "$1" "$R/ref.jpg"; }  # JPEG PPM
no_picture_left() { [ -z "$(find "$HOME" -path "$(save_folder)" -prune -o -type f -name 'Screenshot*' -print)" ]; }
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
stop_kelpictavo
check "the program ended cleanly ($STOP_STATUS)" test "$STOP_STATUS" = 0
finish
