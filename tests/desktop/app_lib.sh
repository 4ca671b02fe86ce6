# shellcheck shell=bash
# Helpers for the program's desktop tests; source after lib.sh, inside the harness.
#
#   start_program [KEYSYM MODS]   starts $KELPICTAVO and waits until its desktop key (default Print
#                                 alone) is grabbed, i.e. the start-up timer has run; sets PROG
#   save_folder                   where captures are saved
#   saved_count EXT               how many files with that extension are in the save folder
#   icon_window                   the program's tray icon window (embedded in the tray host)
#   click_icon BUTTON             presses BUTTON (1 left, 3 right) on the tray icon
#   menu_shown                    the program's popup menu is on screen
#   window_named TITLE            the visible top-level window with exactly that title
#   click_in WIN X Y              a left click at X,Y of WIN's client area
#   own_dialog                    a dialog of the program's is on screen (other than window $W)
#   start_tray                    starts a tray host of the test's own; sets TRAY_PID
#   job_count                     jobs in the private CUPS's page log
#   not CMD...                    CMD fails (for wait_for and check)

: "${KELPICTAVO:?path of the program}" "${KEL_KEY_GRAB_TOOL:?path of the key grab tool}"

INI=$HOME/.config/kelsp.ini
not() { ! "$@"; }
save_folder() { echo "$HOME/Documents/Kel Pictavo Files"; }
saved_count() { find "$(save_folder)" -maxdepth 1 -name "*.$1" 2>/dev/null | wc -l; }
saved_count_is() { [ "$(saved_count "$1")" = "$2" ]; }

start_program() {
  start_bg program "$KELPICTAVO"
  PROG=$BG_PID
  wait_grab "${1:-ff61}" "${2:-0}" 15 && return 0
  echo "the program did not grab its key; alive: $(_alive "$PROG" && echo yes || echo no); its output:"
  sed 's/^/  /' "$HARNESS_RUN/program.log"
  return 1
}

# Embedded in the tray host: one of the window's ancestors belongs to trayer (a managed window's
# ancestors are the window manager's frames instead).
_is_embedded() {
  local w=$1 info
  while info=$(xwininfo -tree -id "$w" 2>/dev/null) && ! grep -q 'Parent window id: .*(the root window)' <<<"$info"; do
    w=$(sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")
    xprop -id "$w" WM_CLASS 2>/dev/null | grep -q '"trayer"' && return 0
  done
  return 1
}
icon_window() {
  local w
  for w in $(xdotool search --classname '^kelpictavo$' 2>/dev/null); do
    if _is_embedded "$w" && xwininfo -id "$w" | grep -q IsViewable; then echo "$w"; return 0; fi
  done
  return 1
}
click_icon() {
  local icon
  icon=$(icon_window) || return 1
  xdotool mousemove --window "$icon" 6 6 click "$1"
}
menu_shown() {  # a popup menu: an unmanaged (override-redirect) top-level window of the program's, no tool tip
  local w info
  for w in $(xdotool search --classname '^kelpictavo$' 2>/dev/null); do
    info=$(xwininfo -id "$w" 2>/dev/null) || continue
    grep -q 'IsViewable' <<<"$info" && grep -q 'Override Redirect State: yes' <<<"$info" || continue
    _is_embedded "$w" && continue   # the tray icon is one too
    xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q TOOLTIP || return 0
  done
  return 1
}
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 | grep .; }
click_in() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
own_dialog() {  # a visible dialog window of the program's other than window $W (the settings window)
  local w
  for w in $(xdotool search --onlyvisible --classname '^kelpictavo$' 2>/dev/null); do
    [ "$w" = "${W:-}" ] && continue
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG && return 0
  done
  return 1
}

start_tray() {
  start_bg "tray-$(now_ms)" trayer --edge bottom --align right --widthtype request --height 32 --SetDockType true \
    --expand true --transparent false
  TRAY_PID=$BG_PID
  wait_for 10 xdotool search --classname trayer
}

job_count() { [ -s "${HARNESS_PAGE_LOG:-/nonexistent}" ] && wc -l <"$HARNESS_PAGE_LOG" || echo 0; }
job_count_is() { [ "$(job_count)" = "$1" ]; }

# picture_box PNG: "x y w h" of the non-white pixels of a rendered page.
picture_box() {
  "$IM_CONVERT" "$1" -depth 8 txt:- | awk -F'[ ,:()]+' 'NR > 1 && ($3 < 235 || $4 < 235 || $5 < 235) {
      if (!n++) { minx = maxx = $1; miny = maxy = $2 }
      if ($1 < minx) minx = $1; if ($1 > maxx) maxx = $1; if ($2 < miny) miny = $2; if ($2 > maxy) maxy = $2 }
    END { if (n) print minx, miny, maxx - minx + 1, maxy - miny + 1 }'
}
# within A B TOLERANCE: |A - B| <= TOLERANCE (integers)
within() { local d=$(( $1 - $2 )); [ "${d#-}" -le "$3" ]; }
