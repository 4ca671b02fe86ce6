#!/usr/bin/env bash
# A storm of failing captures (the save folder cannot be written): one error box, answered with one
# Enter; the hot key keeps working while it is open, and the box does not multiply.
set -u
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
kel_in_harness -T -C -- "$@"
. "$KEL_DESKTOP_DIR/app_lib.sh"
R=$HARNESS_RUN

# The error box is a dialog titled "Kel Pictavo2"; the preview bears the same title but is a normal window.
error_boxes() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Kel Pictavo2$' 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q DIALOG && echo "$w"
  done
}
box_count() { error_boxes | wc -l; }
box_count_is() { [ "$(box_count)" = "$1" ]; }

# The folder cannot be created nor written: a plain file holds its name (a read-only folder would
# not stop root, who runs these tests).
mkdir -p "$HOME/Documents"
echo "not a folder" >"$(save_folder)"
write_ini printfile=1 filekind=0
start_program || { echo "the program did not start"; exit 1; }

press Print
check "the first failure shows the error box" wait_for 10 box_count_is 1
# A capture with its preview takes at least 400 ms; a press every 150 ms for 6 s gives a dozen or
# more failed captures while the box is open.
xdotool key --delay 150 --repeat 40 Print
check "after the storm there is still one box ($(box_count))" box_count_is 1
check "the program runs on" _alive "$PROG"

# The hot key works with the box open: with the folder back, the next press saves.
rm -f "$(save_folder)"
mkdir -p "$(save_folder)"
press Print
check "a capture is saved while the box is open" wait_for 10 saved_count_is jpg 1
check "and the box is still the one box" box_count_is 1

xdotool windowactivate --sync "$(error_boxes | head -1)" key Return
check "one Enter answers it: no box is left" wait_for 10 box_count_is 0

# A failure after the answer is reported afresh.
rm -rf "$(save_folder)"
echo "not a folder" >"$(save_folder)"
press Print
check "a later failure opens a new box" wait_for 10 box_count_is 1
xdotool windowactivate --sync "$(error_boxes | head -1)" key Return
check "which Enter closes too" wait_for 10 box_count_is 0
check "the program still runs" _alive "$PROG"
stop_pid "$PROG"
finish
