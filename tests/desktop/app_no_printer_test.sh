#!/usr/bin/env bash
# Print mode with no printer at all: the one error box of the program, titled "Kel Pictavo2", and
# the next capture works.
set -u
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
kel_in_harness -T -C -- "$@"
. "$KEL_DESKTOP_DIR/app_lib.sh"
R=$HARNESS_RUN
error_box() { window_named 'Kel Pictavo2'; }

# No print server answers here, so there is no printer.
export CUPS_SERVER=$R/no-cups.sock
make_scene 1920 1080 "$R/scene.png"
paint_root "$R/scene.png" || { echo "cannot paint the root window"; exit 1; }
write_ini printfile=0
start_program || { echo "the program did not start"; exit 1; }

press Print
check "the error box appears" wait_for 10 error_box
box=$(error_box)
check "it is a dialog" eval 'xprop -id "$box" _NET_WM_WINDOW_TYPE | grep -q DIALOG'
"$IM_IMPORT" -window "$box" "$R/box.png"
check "the capture reached the clipboard before the failure" \
  eval 'clipboard_to "$R/clip1.png" && same_pixels "$R/clip1.png" "$R/scene.png"'
xdotool windowactivate --sync "$box" key Return
check "Enter closes it" wait_for 10 not error_box

"$IM_CONVERT" "$R/scene.png" -negate "$R/negated.png"
paint_root "$R/negated.png" || { echo "cannot paint the root window"; exit 1; }
press Print
check "the next capture runs (and fails the same way)" wait_for 10 error_box
check "with the new picture on the clipboard" \
  eval 'clipboard_to "$R/clip2.png" && same_pixels "$R/clip2.png" "$R/negated.png"'
xdotool windowactivate --sync "$(error_box)" key Return
wait_for 10 not error_box
check "the program runs on" _alive "$PROG"
check "no file was saved" test -z "$(ls -A "$(save_folder)")"
stop_pid "$PROG"
finish
