#!/usr/bin/env bash
# Every trigger reaches the program: keys that another program holds are named (stderr, tray
# message) and tried again when the menu opens; `kelpictavo --capture ...` hands the request to
# the running copy (or makes it alone) and says by its exit status how it ended; the command
# socket refuses what it does not understand.
#   command_line_test.sh held    another client of the test holds Print and Alt+Print
#   command_line_test.sh stock   openbox's stock configuration holds them
set -u
MODE=${1:-held}
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
if [ "$MODE" = stock ]; then kel_in_harness -S -C -- "$@"; else kel_in_harness -C -- "$@"; fi
. "$KEL_DESKTOP_DIR/app_lib.sh"
R=$HARNESS_RUN
ANNOUNCED='PrintScreen and Alt \+ PrintScreen are held by another program'

# Runs the command line; sets RC and leaves its stderr in $R/cli.err.
cli() { "$KELPICTAVO" "$@" >"$R/cli.out" 2>"$R/cli.err"; RC=$?; }
program_count() {  # copies of the program in this run's home (other runs may go on beside it)
  local p n=0
  for p in $(pgrep -x -u "$(id -u)" kelpictavo); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "HOME=$HOME" && n=$((n + 1))
  done
  echo "$n"
}
balloon_shown() {  # Qt's own message balloon: an unmanaged window of the program's, not the menu or icon
  local w
  for w in $(xdotool search --onlyvisible --classname '^kelpictavo$' 2>/dev/null); do
    _is_embedded "$w" && continue
    xwininfo -id "$w" | grep -q 'Override Redirect State: yes' && return 0
  done
  return 1
}
jpeg_of_screen_is() {  # FILE: equal to cjpeg -quality 80 of $R/screen.ppm
  cjpeg -quality 80 -outfile "$R/ref.jpg" "$R/screen.ppm" && cmp -s "$1" "$R/ref.jpg"
}
newest() { ls -t "$(save_folder)"/*."$1" 2>/dev/null | head -1; }

make_scene 1920 1080 "$R/scene.png"
paint_root "$R/scene.png" || { echo "cannot paint the root window"; exit 1; }
write_ini sall=0 sw=0 sreverse=0 sclip=0 shalf=0 printfile=1 filekind=0

# ---- With no copy running, the command makes the capture itself and leaves nothing behind.
if [ "$MODE" = held ]; then
  wait_screen_still; root_snapshot "$R/screen.ppm"
  cli --capture desktop
  check "no copy running: --capture desktop exits 0 ($RC: $(cat "$R/cli.err"))" test "$RC" = 0
  check "  ... and writes the JPEG of the screen" jpeg_of_screen_is "$(newest jpg)"
  check "  ... and no copy is left running" test "$(program_count)" = 0
  cli --quit
  check "--quit with no copy running exits 0" test "$RC" = 0
  rm -f "$(save_folder)"/*.jpg
fi

# ---- The keys are held by someone else before the program starts.
if [ "$MODE" = held ]; then
  start_bg holder-desktop "$KEL_KEY_GRAB_TOOL" hold ff61 0
  HOLDER1=$BG_PID
  start_bg holder-window "$KEL_KEY_GRAB_TOOL" hold ff61 8
  HOLDER2=$BG_PID
  wait_line "$R/holder-desktop.log" '^holding' && wait_line "$R/holder-window.log" '^holding' ||
    { echo "the test's client could not hold the keys"; exit 1; }
fi
start_kelpictavo
check "the program says which keys another program holds" wait_line "$R/kelpictavo.log" "$ANNOUNCED" 15
check "  ... and names the command line to bind instead" grep -q "kelpictavo --capture desktop" "$R/kelpictavo.log"
check "  ... in a tray message" wait_for 10 balloon_shown
check "the program keeps running" kill -0 "$KEL_PID"

# The message is taken off the screen before the capture: the picture is the screen without it.
cli --capture desktop
check "--capture desktop through the running copy exits 0 ($RC: $(cat "$R/cli.err"))" test "$RC" = 0
check "  ... and takes the tray message away" not balloon_shown
wait_screen_still; root_snapshot "$R/screen.ppm"
check "  ... and writes the JPEG of the screen" jpeg_of_screen_is "$(newest jpg)"
check "  ... made by the running copy (no second program stayed)" test "$(program_count)" = 1

# ---- The window capture gives the active window's frame.
show_picture_window known +240+160 400 300
xdotool windowactivate --sync "$WIN" && wait_for 5 is_active "$WIN"
read -r l t r b <<<"$(top_frame "$WIN")"
cli --capture window
check "--capture window exits 0 ($RC: $(cat "$R/cli.err"))" test "$RC" = 0
check "  ... at the window's frame size" test "$(identify -format '%w %h' "$(newest jpg)")" = "$((r - l)) $((b - t))"
kill "$WIN_PID" 2>/dev/null

# ---- Two requests at once: one is made, the other is dropped as busy.
"$KELPICTAVO" --capture desktop 2>/dev/null & first=$!
"$KELPICTAVO" --capture desktop 2>"$R/busy.err" & second=$!
wait "$first"; rc1=$?; wait "$second"; rc2=$?
check "two requests at once: one done, one busy (exit $rc1 and $rc2)" test "$(echo "$rc1 $rc2" | tr ' ' '\n' | sort | tr '\n' ' ')" = "0 3 "

# ---- The socket refuses what it does not understand, and the copy keeps working.
socket=$(find "$XDG_RUNTIME_DIR" -type s -name command | head -1)
check "the command socket is in a folder of mode 0700" test "$(stat -c %a "$(dirname "$socket")")" = 700
send_raw() {  # DATA: what the socket answers
  python3 - "$socket" "$1" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1]); s.settimeout(5)
try:
    s.sendall(sys.argv[2].encode().decode('unicode_escape').encode('latin-1'))
    print(s.recv(4096).decode(errors='replace').strip())
except Exception as e:
    print('closed', type(e).__name__)
PY
}
check "garbage is refused" grep -q '^refused' <<<"$(send_raw 'make coffee\n')"
check "an oversized message is refused" grep -q '^refused' <<<"$(send_raw "$(head -c 5000 /dev/zero | tr '\0' x)")"
check "binary bytes are refused" grep -q '^refused' <<<"$(send_raw '\x00\xff\x01\n')"
if [ "$(id -u)" = 0 ]; then
  check "another user cannot even reach the socket" not setpriv --reuid=65534 --regid=65534 --clear-groups \
    python3 -c "import socket,sys; s=socket.socket(socket.AF_UNIX); s.connect(sys.argv[1])" "$socket" 2>/dev/null
fi
wait_screen_still; root_snapshot "$R/screen.ppm"
cli --capture desktop
check "after bad input the copy still captures" test "$RC" = 0

# ---- A failing output: the failure's status and message; the next request works again.
folder=$(save_folder)
mv "$folder" "$folder.away"; printf x >"$folder"
cli --capture desktop
check "a failing save gives status 1 ($RC)" test "$RC" = 1
check "  ... with the failure's message on stderr ($(cat "$R/cli.err"))" grep -q 'kelpictavo: .' "$R/cli.err"
box=$(xdotool search --sync --onlyvisible --name '^Kel Pictavo2$' 2>/dev/null | head -1)
[ -n "$box" ] && xdotool windowactivate --sync "$box" key Return 2>/dev/null
rm -f "$folder"; mv "$folder.away" "$folder"

if [ "$MODE" = held ]; then
  # ---- The holder lets go; opening the tray menu tries the keys again.
  kill "$HOLDER1" "$HOLDER2"; wait "$HOLDER1" "$HOLDER2" 2>/dev/null
  wait_for 5 key_free ff61 0
  click_icon 1 && wait_for 5 menu_shown
  check "after the holder let go and the menu opened, the program holds Print" wait_grab ff61 0 10
  check "  ... and Alt+Print" wait_grab ff61 8 5
  xdotool key Escape
  wait_for 5 not menu_shown
  before=$(saved_count jpg)
  press Print
  check "Print now captures" wait_for 10 saved_count_is jpg $((before + 1))
fi

# ---- --quit ends the copy cleanly.
cli --quit
check "--quit exits 0" test "$RC" = 0
check "  ... and the copy ends" wait_for 15 not kill -0 "$KEL_PID"
wait "$KEL_PID" 2>/dev/null; status=$?
check "  ... with status 0 ($status)" test "$status" = 0
check "  ... releasing its socket" test ! -e "$socket"
finish
