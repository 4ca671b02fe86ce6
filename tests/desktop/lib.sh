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
#   wait_grab KEYSYM MODS [SECONDS]        waits until someone holds that grab
#   press KEY...                           xdotool key KEY... (e.g. Print, alt+Print, ctrl+Tab)
#   paint_root IMAGE                       shows IMAGE on the root window and checks it is there
#   make_scene W H OUT                     a busy, deterministic picture W × H
#   root_snapshot OUT                      the root window's pixels as ImageMagick reads them
#   same_pixels A B                        true when A and B have identical pixels
#   clipboard_to FILE [TYPE]               the clipboard's content (default image/png) into FILE
#   write_ini KEY=VALUE...                 ~/.config/kelsp.ini with the [kelsp] section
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
wait_grab() { wait_for "${3:-10}" key_held "$1" "$2"; }

press() { xdotool key "$@"; }

make_scene() {
  local w=$1 h=$2 out=$3
  # A soft background with hard-edged shapes and text: every pixel counts and nothing is uniform.
  "$IM_CONVERT" -size "${w}x${h}" gradient:'#1a3c6e'-'#e8c547' \
    -fill '#d0302c' -draw "rectangle $((w/10)),$((h/10)) $((w/3)),$((h/3))" \
    -fill '#20a060' -draw "circle $((w/2)),$((h/2)) $((w/2+h/6)),$((h/2))" \
    -fill white -draw "polygon $((w*3/4)),$((h/8)) $((w*9/10)),$((h/2)) $((w*3/5)),$((h*3/5))" \
    -fill black -pointsize 48 -draw "text $((w/12)),$((h*4/5)) 'Kel Pictavo 0123456789'" \
    -type TrueColor -depth 8 "$out"
}

paint_root() {
  "$IM_DISPLAY" -window root "$1" >/dev/null 2>&1   # returns 1 once the root is set
  local now="$HARNESS_RUN/.root-check.ppm"
  root_snapshot "$now" && same_pixels "$now" "$1"
}

root_snapshot() { "$IM_IMPORT" -window root "$1"; }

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
