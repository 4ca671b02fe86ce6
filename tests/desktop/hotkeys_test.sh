#!/usr/bin/env bash
# Each of the twelve hot keys of the settings (six for the desktop, six for the active window)
# starts a capture in the running program; a neighbour of each key does not.
set -u
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
kel_in_harness -C -- "$@"
: "${KELPICTAVO:?path of the program}" "${KEL_KEY_GRAB_TOOL:?path of the key grab tool}"

R=$HARNESS_RUN
# index: xdotool key, keysym, X modifiers (hexadecimal: 4 Control, 8 Mod1) for the desktop key;
# the window key is the same with Alt added.
keys=("Print ff61 0" "ctrl+Print ff61 4" "ctrl+0 30 4" "ctrl+1 31 4" "ctrl+Tab ff09 4" "ctrl+BackSpace ff08 4")
show_picture_window target +300+200 320 240
frame=$(top_frame "$WIN"); read -r l t r b <<<"$frame"
captures=0
for index in 0 1 2 3 4 5; do
  read -r key keysym mods <<<"${keys[index]}"
  window_key=$([ "$key" = Print ] && echo alt+Print || echo "ctrl+alt+${key#ctrl+}")
  window_mods=$(printf '%x' $((0x$mods | 0x8)))
  # The region key (Shift + the next choice's key) stays off the Shift neighbour pressed below.
  write_ini sall=$index sw=$index sreverse=0 sclip=1 shalf=0 printfile=1 filekind=0 "sregion=$(( (index + 1) % 6 ))"
  start_kelpictavo
  if ! wait_grab "$keysym" "$mods" 15 || ! wait_grab "$keysym" "$window_mods" 5; then
    check "choice $index: both keys grabbed" false; stop_kelpictavo; continue
  fi
  # A neighbour first: the desktop key with Shift added must not capture.
  press "shift+$key" "$key"
  captures=$((captures + 1))
  check "choice $index: $key captures the desktop" wait_capture "$captures" jpg >/dev/null
  check "  ... once, not for shift+$key" test "$(find "$(save_folder)" -name '*.jpg' | wc -l)" = "$captures"
  xdotool windowactivate --sync "$WIN"
  wait_for 5 is_active "$WIN"
  press "$window_key"
  captures=$((captures + 1))
  if check "choice $index: $window_key captures the active window" wait_capture "$captures" jpg >/dev/null; then
    newest=$(ls -t "$(save_folder)"/*.jpg | head -1)
    check "  ... at the window's frame size" test "$(identify -format '%w %h' "$newest")" = "$((r - l)) $((b - t))"
  fi
  stop_kelpictavo
done
finish
