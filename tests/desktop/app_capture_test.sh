#!/usr/bin/env bash
# Captures in file mode through the whole program: the preview shows while the file is written and
# is never part of the picture; a stored file kind of -1 writes nothing and the next key still works.
set -u
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
kel_in_harness -T -C -- "$@"
. "$KEL_DESKTOP_DIR/app_lib.sh"
R=$HARNESS_RUN

preview_shown() { window_named 'Kel Pictavo2' >/dev/null; }
newest() { find "$(save_folder)" -maxdepth 1 -name "*.$1" -printf '%T@ %p\n' | sort -n | tail -1 | cut -d' ' -f2-; }

make_scene 1920 1080 "$R/scene.png"
paint_root "$R/scene.png" || { echo "cannot paint the root window"; exit 1; }

write_ini printfile=1 filekind=1
start_program || { echo "the program did not start"; exit 1; }
press Print
check "the preview shows while the file is written" wait_for 10 preview_shown
check "a .bmp file is saved" wait_for 10 saved_count_is bmp 1
check "the preview is hidden afterwards" wait_for 10 not preview_shown
bmp=$(newest bmp)
check "its name is the 19-character stamp ($(basename "$bmp"))" eval \
  'basename "$bmp" | grep -Eq "^[0-9]{8}-[0-9]{6}\.bmp$"'
check "the file holds the screen's pixels, not the preview" same_pixels "$bmp" "$R/scene.png"
clipboard_to "$R/clip1.png"
check "the clipboard holds the same picture" same_pixels "$R/clip1.png" "$R/scene.png"
stop_pid "$PROG"

# File kind -1 (nothing selected): no file, no preview; the request still ends, so the next key
# captures again (the clipboard shows each capture).
write_ini printfile=1 filekind=-1
start_program || { echo "the program did not start again"; exit 1; }
press Print
check "with file kind -1 the capture still reaches the clipboard" \
  wait_for 10 eval 'clipboard_to "$R/clip2.png" && same_pixels "$R/clip2.png" "$R/scene.png"'
"$IM_CONVERT" "$R/scene.png" -negate "$R/negated.png"
paint_root "$R/negated.png" || { echo "cannot paint the root window"; exit 1; }
press Print
check "the next key captures again" \
  wait_for 10 eval 'clipboard_to "$R/clip3.png" && same_pixels "$R/clip3.png" "$R/negated.png"'
check "and nothing more is saved" test "$(ls -A "$(save_folder)" | wc -l)" = 1
stop_pid "$PROG"
finish
