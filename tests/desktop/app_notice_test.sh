#!/usr/bin/env bash
# The notice of keys held by another program: told once the icon is in the tray (which here comes
# up after the program), as a balloon at the icon; told once per situation, so neither a restart
# nor OK repeats it, and again when the held keys change; never in a capture, even one taken
# while it shows.
set -u
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
kel_in_harness -T -C -- "$@"
. "$KEL_DESKTOP_DIR/app_lib.sh"
R=$HARNESS_RUN
HELD_PRINT='PrintScreen is held by another program'
HELD_CTRL='Ctrl \+ PrintScreen is held by another program'
RG_ALL_CTRL_PRINT="54 69" # item 1 of RG_all
B_OK="45 387"

balloon() {  # Qt's message balloon: an unmanaged window of the program's, not the menu or the icon
  local w
  for w in $(xdotool search --onlyvisible --classname '^kelpictavo$' 2>/dev/null); do
    _is_embedded "$w" && continue
    xwininfo -id "$w" | grep -q 'Override Redirect State: yes' && { echo "$w"; return 0; }
  done
  return 1
}
rect() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                  /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'; }
# The balloon points at the icon: the icon's middle lies within its width, just above or below it.
at_icon() {
  local bx by bw bh ix iy iw ih
  read -r bx by bw bh <<<"$(rect "$1")"; read -r ix iy iw ih <<<"$(rect "$(icon_window)")"
  local mx=$((ix + iw / 2))
  [ "$mx" -ge "$((bx - 24))" ] && [ "$mx" -le "$((bx + bw + 24))" ] &&
    { within "$((by + bh))" "$iy" 40 || within "$by" "$((iy + ih))" 40; }
}
no_balloon_for() { ! wait_for "$1" balloon; }   # none shows during that many seconds
settings_window() { window_named 'Kel Pictavo2.3'; }
# The newest saved capture is the screen as it is now (a JPEG equal to cjpeg of the screen).
capture_is_screen() {
  local newest
  newest=$(ls -t "$(save_folder)"/*.jpg | head -1)
  wait_screen_still && root_snapshot "$R/screen.ppm" && cjpeg -quality 80 -outfile "$R/ref.jpg" "$R/screen.ppm" &&
    cmp -s "$newest" "$R/ref.jpg"
}

start_bg holder "$KEL_KEY_GRAB_TOOL" hold ff61 0
wait_line "$R/holder.log" '^holding' || { echo "the test's client could not hold Print"; exit 1; }
start_bg holder-ctrl "$KEL_KEY_GRAB_TOOL" hold ff61 4
wait_line "$R/holder-ctrl.log" '^holding' || { echo "the test's client could not hold Ctrl+Print"; exit 1; }
make_scene 1920 1080 "$R/scene.png"
paint_root "$R/scene.png" || { echo "cannot paint the root window"; exit 1; }
write_ini sall=0 sw=0 printfile=1 filekind=0

# ---- No tray yet: the notice waits for the icon.
start_kelpictavo
check "the held key is named on stderr" wait_line "$R/kelpictavo.log" "$HELD_PRINT" 15
check "with no tray there is no balloon yet" no_balloon_for 2
start_tray
check "once the icon is in the tray the balloon shows" wait_for 15 balloon
check "  ... at the icon" at_icon "$(balloon)"

# ---- A capture while it shows does not contain it.
"$KELPICTAVO" --capture desktop
check "a capture taken while the balloon shows succeeds" test $? = 0
check "  ... and the balloon is gone" not balloon
check "  ... and is not in the picture" capture_is_screen

# ---- Told once: not again after a restart, nor after OK.
stop_kelpictavo
start_kelpictavo
check "after a restart the key is still named on stderr" wait_line "$R/kelpictavo.log" "$HELD_PRINT" 15
wait_for 10 icon_window
check "  ... but no balloon repeats it" no_balloon_for 5
"$KELPICTAVO" --settings
check "the settings window opens" wait_for 10 settings_window
W=$(settings_window)
click_in "$W" $B_OK
check "OK without a change repeats nothing" no_balloon_for 5

# ---- Another situation is told, and a capture right after OK does not contain it.
"$KELPICTAVO" --settings && wait_for 10 settings_window
W=$(settings_window)
click_in "$W" $RG_ALL_CTRL_PRINT
click_in "$W" $B_OK
check "choosing another held key tells the new situation" wait_for 10 balloon
check "  ... naming that key" grep -Eq "$HELD_CTRL" "$R/kelpictavo.log"
"$KELPICTAVO" --capture desktop
check "a capture right after OK succeeds" test $? = 0
check "  ... without the balloon in it" capture_is_screen
stop_kelpictavo
finish
