# shellcheck shell=bash
# Helpers for desktop test scripts; source it. Every wait polls with a time limit; nothing sleeps
# for a fixed time. Programs started here are stopped by process id when the script ends.
#
#   kel_in_harness [harness options] "$@"  re-runs the calling script inside a private desktop
#   wait_for SECONDS CMD...                polls CMD until it succeeds
#   start_bg NAME CMD...                   starts CMD, output to $HARNESS_RUN/NAME.log; sets BG_PID
#   stop_pid PID [SECONDS]                 SIGTERM, waits (then SIGKILL); sets STOP_STATUS
#   wait_line FILE REGEX [SECONDS]         waits for a line matching REGEX in FILE
#   wait_file PATH [SECONDS]               waits until PATH exists and is not empty
#   key_held KEYSYM MODS                   another client holds this grab on the root (hexadecimal)
#   key_free KEYSYM MODS                   nobody else holds it
#   wait_grab KEYSYM MODS [SECONDS]        waits until someone holds that grab
#   press KEY...                           xdotool key KEY... (e.g. Print, alt+Print, ctrl+Tab)
#   paint_root IMAGE                       shows IMAGE on the root window and checks that it shows
#   make_scene W H OUT                     a busy, deterministic picture W × H
#   paint_scene W H                        paints such a picture on the root window, or ends the script
#   crop IMAGE WxH+X+Y OUT                 that part of IMAGE, as PPM
#   is_cjpeg_of FILE SCREEN WxH+X+Y [negate]  FILE is cjpeg -quality 80 of that part of SCREEN (negated)
#   root_snapshot OUT                      the root window's pixels as ImageMagick reads them (PPM)
#   wait_screen_still [SECONDS]            waits until two snapshots in a row are the same
#   same_pixels A B                        true when A and B have identical pixels
#   clipboard_to FILE [TYPE]               the clipboard's content (default image/png) into FILE
#   write_ini KEY=VALUE...                 ~/.config/kelsp.ini with the [kelsp] section
#   start_kelpictavo                       starts $KELPICTAVO (log: kelpictavo.log); sets KEL_PID
#   start_with MODS KEY=VALUE...           writes the INI, starts the program and waits until it holds
#                                          Print alone and with MODS (hexadecimal), its tray icon shows
#                                          and the screen is still; or ends the script
#   wait_tray_icon [SECONDS]               waits until the program's tray icon shows
#   stop_kelpictavo                        SIGTERM and wait; STOP_STATUS is its exit status
#   save_folder                            prints ~/Documents/Kel Pictavo Files
#   wait_capture N EXT [SECONDS]           waits for the N-th *.EXT in the save folder, prints the newest
#   top_frame WID                          outer rectangle of WID's top-level window: "left top right bottom"
#   show_picture_window TITLE +X+Y W H     a W×H picture in a window of its own; sets WIN, WIN_PID
#   is_active WID                          WID is the active window
#   check WHAT CMD...                      runs CMD; counts and prints "ok/FAIL: WHAT"
#   finish                                 prints "N passed, N failed" and exits accordingly

KEL_DESKTOP_DIR=${KEL_DESKTOP_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)}
IM_DISPLAY=/usr/bin/display IM_IMPORT=/usr/bin/import IM_CONVERT=/usr/bin/convert IM_COMPARE=/usr/bin/compare

now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }

wait_for() {
  local end=$(( $(now_ms) + $1 * 1000 )); shift
  until "$@" >/dev/null 2>&1; do [ "$(now_ms)" -ge "$end" ] && return 1; sleep 0.05; done
}

kel_in_harness() {
  # The script's own arguments follow "--"; harness options come first.
  if [ -z "${HARNESS_RUN:-}" ]; then
    local opts=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do opts+=("$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    exec bash "$KEL_DESKTOP_DIR/harness.sh" "${opts[@]}" -- bash "$0" "$@"
  fi
}

BG_PIDS=()
_kel_stop_all() { local p; for p in "${BG_PIDS[@]}"; do kill "$p" 2>/dev/null; done
                  for p in "${BG_PIDS[@]}"; do wait "$p" 2>/dev/null; done; }
trap _kel_stop_all EXIT

start_bg() {
  local name=$1; shift
  "$@" >"$HARNESS_RUN/$name.log" 2>&1 &
  BG_PID=$!
  BG_PIDS+=("$BG_PID")
}

_alive() { kill -0 "$1" 2>/dev/null; }
_dead() { ! kill -0 "$1" 2>/dev/null; }

stop_pid() {
  local pid=$1 limit=${2:-10}
  kill -TERM "$pid" 2>/dev/null
  if ! wait_for "$limit" _dead "$pid"; then kill -KILL "$pid" 2>/dev/null; fi
  wait "$pid" 2>/dev/null; STOP_STATUS=$?
}

wait_line() { wait_for "${3:-10}" grep -Eq -- "$2" "$1"; }
wait_file() { wait_for "${2:-10}" test -s "$1"; }

key_held() { "$KEL_KEY_GRAB_TOOL" check "$1" "$2" >/dev/null; }
key_free() { ! key_held "$1" "$2"; }
wait_grab() { wait_for "${3:-10}" key_held "$1" "$2"; }

press() { xdotool key "$@"; }

make_scene() {
  local w=$1 h=$2 out=$3
  # A soft background with hard-edged shapes and fine stripes: nothing is uniform. No text, so
  # that no font is needed.
  "$IM_CONVERT" -size "${w}x${h}" -define gradient:angle=60 gradient:'#1a3c6e'-'#e8c547' \
    -fill '#d0302c' -draw "rectangle $((w/10)),$((h/10)) $((w/3)),$((h/3))" \
    -fill '#20a060' -draw "circle $((w/2)),$((h/2)) $((w/2+h/6)),$((h/2))" \
    -fill white -draw "polygon $((w*3/4)),$((h/8)) $((w*9/10)),$((h/2)) $((w*3/5)),$((h*3/5))" \
    \( -size "$((w/3))x$((h/8))" pattern:VERTICAL3 \) -geometry "+$((w/12))+$((h*3/4))" -composite \
    -type TrueColor -depth 8 "$out"
}

paint_scene() {
  make_scene "$1" "$2" "$HARNESS_RUN/scene.png"
  paint_root "$HARNESS_RUN/scene.png" || { echo "cannot paint the root window"; exit 1; }
}

crop() { "$IM_CONVERT" "$1" -crop "$2" +repage -depth 8 "ppm:$3"; }

is_cjpeg_of() {
  local part=$HARNESS_RUN/.part.ppm
  crop "$2" "$3" "$part"
  [ "${4:-}" = negate ] && "$IM_CONVERT" "$part" -negate "ppm:$part"
  cjpeg -quality 80 -outfile "$HARNESS_RUN/.part.jpg" "$part"
  cmp -s "$1" "$HARNESS_RUN/.part.jpg"
}

paint_root() {
  "$IM_DISPLAY" -window root "$1" >/dev/null 2>&1   # returns 1 once the root is set
  # The picture shows except where windows (a tray, say) cover it.
  local now="$HARNESS_RUN/.root-check.ppm" ae
  root_snapshot "$now" || return 1
  ae=$("$IM_COMPARE" -metric AE "$now" "$1" null: 2>&1) || true
  [ -n "$ae" ] && awk -v ae="$ae" -v n="$(identify -format '%[fx:w*h]' "$1")" 'BEGIN{exit !(ae + 0 < n / 20)}'
}

# The screen shows the same pixels twice in a row (a tray icon has appeared and painted, say).
_screen_still() {
  root_snapshot "$HARNESS_RUN/.still-a.ppm" && root_snapshot "$HARNESS_RUN/.still-b.ppm" &&
    cmp -s "$HARNESS_RUN/.still-a.ppm" "$HARNESS_RUN/.still-b.ppm"
}
wait_screen_still() { wait_for "${1:-10}" _screen_still; }

root_snapshot() { "$IM_IMPORT" -window root -depth 8 "ppm:$1"; }

same_pixels() {
  local ae
  ae=$("$IM_COMPARE" -metric AE "$1" "$2" null: 2>&1) || true
  [ "$ae" = "0" ]
}

clipboard_to() { xclip -selection clipboard -t "${2:-image/png}" -o >"$1" 2>/dev/null; }

write_ini() {
  mkdir -p "$HOME/.config"
  { echo "[kelsp]"; printf '%s\n' "$@"; } >"$HOME/.config/kelsp.ini"
}

start_kelpictavo() {
  start_bg kelpictavo "${KELPICTAVO:?path of the program}"
  KEL_PID=$BG_PID
}
start_with() {
  local mods=$1; shift
  write_ini "$@"
  start_kelpictavo
  if ! wait_grab ff61 0 30 || ! wait_grab ff61 "$mods" 5; then
    echo "the program did not grab its keys ($(kill -0 "$KEL_PID" 2>/dev/null && echo running || echo ended)):"
    cat "$HARNESS_RUN/kelpictavo.log"; exit 1
  fi
  # The icon comes to the tray with the keys: a picture of the screen is taken once it has settled.
  wait_tray_icon && wait_screen_still || { echo "the tray icon did not settle"; exit 1; }
}
# The program's icon is in the tray (its window, class "kelpictavo", is mapped).
wait_tray_icon() { wait_for "${1:-10}" xdotool search --onlyvisible --classname '^kelpictavo$'; }
stop_kelpictavo() { stop_pid "$KEL_PID" 15; }

save_folder() { echo "$HOME/Documents/Kel Pictavo Files"; }
_count_is() { [ "$(find "$(save_folder)" -maxdepth 1 -name "*.$2" ! -name '.*' 2>/dev/null | wc -l)" -ge "$1" ]; }
wait_capture() {
  wait_for "${3:-10}" _count_is "$1" "$2" || return 1
  ls -t "$(save_folder)"/*."$2" | head -1
}

top_frame() {
  local w=$1 info
  while info=$(xwininfo -tree -id "$w") && ! grep -q 'Parent window id: .*(the root window)' <<<"$info"; do
    w=$(sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")
  done
  xwininfo -id "$w" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /Width:/{wd=$NF} /Height:/{ht=$NF} /Border width/{b=$NF} END{print x-0, y-0, x+wd+2*b, y+ht+2*b}'
}

is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

show_picture_window() {
  local title=$1 at=$2 w=$3 h=$4
  make_scene "$w" "$h" "$HARNESS_RUN/$title.png"
  start_bg "$title-window" "$IM_DISPLAY" -title "$title" -geometry "$at" "$HARNESS_RUN/$title.png"
  WIN_PID=$BG_PID
  wait_for 10 xdotool search --name "^$title\$" || return 1
  WIN=$(xdotool search --name "^$title\$" | head -1)
}

KEL_PASSED=0 KEL_FAILED=0
check() {
  local what=$1; shift
  if "$@"; then KEL_PASSED=$((KEL_PASSED + 1)); echo "ok: $what"
  else KEL_FAILED=$((KEL_FAILED + 1)); echo "FAIL: $what"; fi
}

finish() {
  echo "$KEL_PASSED passed, $KEL_FAILED failed"
  [ "$KEL_FAILED" -eq 0 ]
}
