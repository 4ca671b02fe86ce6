#!/usr/bin/env bash
# The README's run command, `sudo scripts/start.sh`, typed by an ordinary user in a terminal of a
# desktop login (runtime folder, session bus, display): it leaves the program installed and
# running in that session, the user's own `kelpictavo` commands reach that copy, running the
# command again keeps the one copy, and `kelpictavo --quit` ends it.
# Makes a user of its own for the run (and a sudoers entry for it), so it needs root.
set -u
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
if [ "$(id -u)" != 0 ] || ! command -v useradd sudo runuser dbus-daemon >/dev/null; then
  echo "skipped: needs root, useradd, sudo, runuser and dbus-daemon"
  exit 77
fi
: "${KEL_SOURCE_DIR:?the source tree}" "${KEL_BUILD_DIR:?the built tree}"
kel_in_harness -C -- "$@"
. "$KEL_DESKTOP_DIR/app_lib.sh"
R=$HARNESS_RUN

user=kelsetup$$
home=$R/home-$user
prefix=$R/prefix
sudoers=/etc/sudoers.d/kelpictavo-test-$user
useradd --no-create-home --home-dir "$home" --shell /bin/bash --user-group "$user" || exit 1
uid=$(id -u "$user")
runtime=/run/user/$uid
mkdir -p "$home" "$prefix" "$runtime"
chown "$user:" "$home" "$runtime"
chmod 700 "$runtime"
echo "$user ALL=(ALL) NOPASSWD: ALL" >"$sudoers"
chmod 440 "$sudoers"

# Everything of the user belongs to this run: stop it by process id, then remove the user.
user_pids() { local p; for p in /proc/[0-9]*; do [ "$(stat -c %u "$p" 2>/dev/null)" = "$uid" ] && echo "${p#/proc/}"; done; }
cleanup_user() {
  local p
  for p in $(user_pids); do kill "$p" 2>/dev/null; done
  wait_for 10 eval '[ -z "$(user_pids)" ]' || for p in $(user_pids); do kill -KILL "$p" 2>/dev/null; done
  rm -f "$sudoers"
  rm -rf "$runtime"
  userdel "$user" 2>/dev/null
}
trap 'cleanup_user; _kel_stop_all' EXIT

# The session bus of the user's login.
start_bg session-bus runuser -u "$user" -- dbus-daemon --session --nofork --address="unix:path=$runtime/bus"
wait_for 10 test -S "$runtime/bus" || { echo "the session bus did not start"; exit 1; }

# A shell of the user in the desktop session, as a terminal there has it.
as_user_shell() {
  runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/bash \
    PATH="$prefix/bin:/usr/local/bin:/usr/bin:/bin" DISPLAY="$DISPLAY" XDG_SESSION_TYPE=x11 \
    XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus" bash -c "$1"
}
# The resident programs of the user, by their executable.
residents() {
  local p
  for p in $(user_pids); do
    [ "$(readlink "/proc/$p/exe" 2>/dev/null)" = "$prefix/libexec/kelpictavo/kelpictavo" ] && echo "$p"
  done
}
one_resident() { [ "$(residents | wc -l)" = 1 ]; }
no_resident() { [ -z "$(residents)" ]; }
icon_count() { local n=0 w; for w in $(xdotool search --classname '^kelpictavo$' 2>/dev/null); do
                 _is_embedded "$w" && xwininfo -id "$w" | grep -q IsViewable && n=$((n + 1)); done; echo "$n"; }
one_icon() { [ "$(icon_count)" = 1 ]; }
start_command="sudo $KEL_SOURCE_DIR/scripts/start.sh --build-dir $KEL_BUILD_DIR --prefix $prefix"

# Saving to files, so that a capture can be seen; no printer here.
as_user_shell "mkdir -p ~/.config && printf '[kelsp]\nprintfile=1\nfilekind=0\n' > ~/.config/kelsp.ini"

# `succeeded WHAT LOG` right after a command: it exited 0; its output is shown when it did not.
succeeded() { local status=$? what=$1 log=$2
              check "$what" test "$status" = 0; [ "$status" = 0 ] || sed 's/^/  /' "$log"; }

as_user_shell "$start_command" >"$R/start1.log" 2>&1
succeeded "the README's run command succeeds through sudo" "$R/start1.log"
check "it installed the command on the user's PATH" \
  eval '[ "$(as_user_shell "command -v kelpictavo")" = "$prefix/bin/kelpictavo" ]'
check "and the desktop and autostart entries" \
  test -s "$prefix/share/applications/kelpictavo.desktop" -a -s "$prefix/etc/xdg/autostart/kelpictavo.desktop"
check "the program runs, as the user" wait_for 20 one_resident
first=$(residents)
check "in the user's session: runtime folder and session bus" \
  eval 'tr "\0" "\n" <"/proc/$first/environ" | grep -qx "XDG_RUNTIME_DIR=$runtime" &&
        tr "\0" "\n" <"/proc/$first/environ" | grep -qx "DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/bus"'
check "with one icon in the tray" wait_for 20 one_icon

as_user_shell "kelpictavo --capture desktop" >"$R/capture.log" 2>&1
succeeded "kelpictavo --capture desktop from the user's shell succeeds" "$R/capture.log"
check "and saved the capture" eval '[ "$(find "$home/Documents/Kel Pictavo Files" -name "*.jpg" | wc -l)" = 1 ]'
as_user_shell "kelpictavo --settings" >>"$R/capture.log" 2>&1
check "kelpictavo --settings opens the running copy's window" wait_for 10 window_named 'Kel Pictavo2.3'
check "and no second copy runs" eval 'one_resident && [ "$(residents)" = "$first" ]'

as_user_shell "$start_command" >"$R/start2.log" 2>&1
succeeded "running the command again succeeds" "$R/start2.log"
check "and keeps the one copy" eval '! wait_for 3 eval "! one_resident" && [ "$(residents)" = "$first" ]'
check "with one icon" one_icon

as_user_shell "kelpictavo --quit" >"$R/quit.log" 2>&1
succeeded "kelpictavo --quit from the user's shell succeeds" "$R/quit.log"
check "and ends the copy" wait_for 15 no_resident
check "its icon is gone" wait_for 10 eval '[ "$(icon_count)" = 0 ]'
finish
