#!/usr/bin/env bash
# The tray menu and the settings window, driven as a user would: the menu opens on a left or right
# press, OK writes kelsp.ini and swaps the hot keys at once, Cancel forgets edits, Exit ends the
# program even with the settings window open.
set -u
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
kel_in_harness -C -- "$@"
. "$KEL_DESKTOP_DIR/app_lib.sh"

ini_has() { grep -qx "$1" "$INI"; }
settings_shown() { window_named 'Kel Pictavo2.3' >/dev/null; }
open_settings() {
  click_icon 1 && wait_for 5 menu_shown && press s && wait_for 5 settings_shown && W=$(window_named 'Kel Pictavo2.3')
}
# Places inside the window (client coordinates of the controls' middles).
RG_ALL_CTRL_TAB="54 117"    # item 4 of RG_all
RG_FILEKIND_PDF="277 283"   # item 2 of RG_FileKind
B_OK="45 387"
B_CANCEL="126 387"
B_SETUP_PRINTER="424 387"
B_OPEN_FOLDER="199 316"

# The desktop's opener is replaced by one that notes what it was asked to open.
mkdir -p "$HARNESS_RUN/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$HARNESS_RUN/opened" >"$HARNESS_RUN/bin/xdg-open"
chmod +x "$HARNESS_RUN/bin/xdg-open"
export PATH=$HARNESS_RUN/bin:$PATH
opened_save_folder() {  # the N-th request named the save folder (as a path or a file URL)
  sed -n "${1}p" "$HARNESS_RUN/opened" | sed 's|^file://||; s|%20| |g; s|/$||' | grep -qx "$(save_folder)"
}

write_ini sall=0 sw=0 printfile=1 filekind=1
start_program || { echo "the program did not start"; exit 1; }
check "the icon is in the tray" wait_for 10 icon_window

click_icon 1
check "a left press opens the menu" wait_for 5 menu_shown
press Escape
check "Escape closes the menu" wait_for 5 not menu_shown
click_icon 3
check "a right press opens the menu" wait_for 5 menu_shown
press o
check "保存先ﾌｫﾙﾀﾞを開く(&O) asks the desktop to open the save folder" wait_for 10 opened_save_folder 1
click_icon 1
wait_for 5 menu_shown
press s
check "設定(&S) shows the settings window" wait_for 5 settings_shown
W=$(window_named 'Kel Pictavo2.3')
check "the settings window is 705 x 446" eval 'xdotool getwindowgeometry "$W" | grep -q "Geometry: 705x446"'

# OK: the choice is saved and in force at once; the old key is released.
# shellcheck disable=SC2086
click_in "$W" $RG_ALL_CTRL_TAB
# shellcheck disable=SC2086
click_in "$W" $B_OK
check "OK hides the window" wait_for 5 not settings_shown
check "OK writes the choice into kelsp.ini" wait_for 5 ini_has sall=4
check "OK keeps the other settings" eval 'ini_has printfile=1 && ini_has filekind=1 && ini_has sw=0'
check "Ctrl+Tab is grabbed at once" wait_grab ff09 4 5
check "Print alone is released" not key_held ff61 0
press ctrl+Tab
check "Ctrl+Tab captures" wait_for 10 saved_count_is bmp 1

# Cancel: an edit is forgotten, so the next OK writes what was in force before.
open_settings || { echo "cannot open the settings window"; exit 1; }
# shellcheck disable=SC2086
click_in "$W" $RG_FILEKIND_PDF
# shellcheck disable=SC2086
click_in "$W" $B_CANCEL
check "Cancel hides the window" wait_for 5 not settings_shown
open_settings
# shellcheck disable=SC2086
click_in "$W" $B_OK
wait_for 5 not settings_shown
check "after Cancel the file kind is still .bmp" wait_for 5 ini_has filekind=1
press ctrl+Tab
check "the capture after Cancel is still a .bmp" wait_for 10 saved_count_is bmp 2
check "and no .pdf was made" saved_count_is pdf 0

# The folder button, and the printer set-up dialog that opens and closes without printing anything.
open_settings
# shellcheck disable=SC2086
click_in "$W" $B_OPEN_FOLDER
check "保存先フォルダを開く does the same" wait_for 10 opened_save_folder 2
# shellcheck disable=SC2086
click_in "$W" $B_SETUP_PRINTER
check "プリンタ設定 opens the printer dialog" wait_for 10 own_dialog
press Escape
check "Escape closes it" wait_for 10 not own_dialog
check "the settings window is still there" settings_shown

# Exit with the settings window open. (A right press: a second left press this soon on the same
# spot is a double click, which does nothing.)
click_icon 3
check "the menu opens above the settings window" wait_for 5 menu_shown
press x
check "終了(&X) ends the program" wait_for 10 _dead "$PROG"
wait "$PROG"; status=$?
check "with exit code 0 ($status)" test "$status" = 0
check "its hot key is released" not key_held ff09 4
check "its icon is gone" not icon_window
finish
