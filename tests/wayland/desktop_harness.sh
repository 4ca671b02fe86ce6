#!/bin/bash
# A private headless KDE Plasma 5.27 or GNOME 43 Wayland session for one test run, each with its
# own desktop portal back end. Known to work on Debian 12 as root (up in 10-40 s; longer when the
# machine is loaded).
# Usage: desktop_harness.sh -d kde|gnome [-g WxH] [-s SCALE] [-b DIR] -- COMMAND...
#   -d       the desktop
#   -g       the screen's size (default 1920x1080); -s the output scale (KDE only: gnome-shell's
#            virtual monitor takes a size alone; a test sets its scale over D-Bus, see below)
#   -b DIR   copies DIR into $HARNESS_RUN/bin first: files in a build tree may be unreadable to
#            the user the test runs as. A `kel_kwin_input` there is allowed KWin's fake input,
#            a `resident/kelpictavo` KWin's screenshots, as the installed program's entry allows.
# The session and COMMAND run as an unprivileged user (HARNESS_UID, default nobody). COMMAND gets
# WAYLAND_DISPLAY, DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR, HOME (all inside
# the run folder), HARNESS_RUN and the caller's KEL_* variables. When COMMAND ends everything
# started is stopped by process id, the services that D-Bus activated included (found by this
# run's bus address). HARNESS_KEEP=1 keeps the run folder (logs: bus.log, kwin.log, shell.log...).
#
# KDE: a session D-Bus, pipewire, kwin_wayland --virtual (kglobalaccel inside), kded5
#   (the StatusNotifierWatcher), plasmashell (panel and tray host); the portal and its KDE back end
#   start by D-Bus activation.
# GNOME: a system and a session D-Bus, pipewire, gnome-shell --headless with one virtual monitor
#   (no tray host: stock GNOME has none); the portal, its GNOME and gtk back ends and the
#   permission store start by D-Bus activation.
#
# Found by trying (Debian 12, KWin 5.27.5, gnome-shell 43.9):
# - xdg-desktop-portal 1.16 reads *.portal files only from XDG_DESKTOP_PORTAL_DIR when it is set:
#   each session gets a folder with its own back ends alone, so that an installed KDE or GNOME
#   back end takes over no other session (tests/wayland/harness.sh does the same for sway).
# - /usr/bin/kwin_wayland carries the file capability cap_sys_resource; where the container's
#   bounding set lacks it, exec fails ("Operation not permitted", even as root). A copy runs.
# - xdg-desktop-portal-kde 5.27 aborts without qtwayland5 and crashes at its first dialog without
#   the QML modules install-deps.sh lists; neither is a package dependency.
# - KWin hands privileged interfaces (fake input) only to a program named by full path in a desktop
#   entry with X-KDE-Wayland-Interfaces; written here for $HARNESS_RUN/bin/kel_kwin_input.
# - kglobalaccel loads /usr/share/kglobalaccel/*.desktop at start: with kde-spectacle installed
#   Spectacle's "_launch" holds Print as on a stock Plasma.
# - gnome-shell 43 dies at start (loginManager.js) without a system bus: a private one is enough.
# - The Shell's virtual monitor offers scales 1 and 2: org.gnome.Mutter.DisplayConfig's
#   ApplyMonitorsConfig (method 1, for the session only, so no dialog asks to keep it) sets 2; the
#   logical screen is then half the size, and mutter_input.py's -g must be that logical size.
# - No ~/Pictures is made here: KDE's portal writes there, and the program must see to it.
set -u
DESKTOP=; GEOM=1920x1080; SCALE=1; BIN=
while getopts "d:g:s:b:" o; do case $o in d) DESKTOP=$OPTARG;; g) GEOM=$OPTARG;; s) SCALE=$OPTARG;; b) BIN=$OPTARG;;
  *) exit 2;; esac; done
shift $((OPTIND - 1)); [ "${1:-}" = "--" ] && shift
case $DESKTOP in kde|gnome) ;; *) echo "usage: $0 -d kde|gnome [-g WxH] [-s SCALE] [-b DIR] -- COMMAND..." >&2; exit 2;; esac
W=${GEOM%x*}; H=${GEOM#*x}
if [ "$(id -u)" = 0 ]; then RUNUID=${HARNESS_UID:-65534}; else RUNUID=$(id -u); fi
RUN=$(mktemp -d "/tmp/kp-$DESKTOP-test.XXXXXX"); chmod 755 "$RUN"; chown "$RUNUID" "$RUN"
RT=$RUN/xdg; install -d -m 0700 -o "$RUNUID" "$RT"
install -d -o "$RUNUID" "$RUN/home" "$RUN/home/.config"
if [ -n "$BIN" ]; then cp -r "$BIN" "$RUN/bin" && chmod -R a+rX "$RUN/bin" || exit 1; fi
# GNOME's Xwayland needs the X socket folder, which a freshly booted machine may not have yet.
[ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
X_BEFORE=$(ls /tmp/.X11-unix)
PIDS=()
wait_for() { local i; for ((i = 0; i < $1 * 10; i++)); do eval "$2" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }
_process_gone() { ! kill -0 "$1" 2>/dev/null || [ "$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)" = Z ]; }
cleanup() {
  local p pass
  for pass in 1 2; do
    for p in "${PIDS[@]}" $(grep -l "DBUS_SESSION_BUS_ADDRESS=unix:path=$RT/bus" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3); do
      [ "$p" = $$ ] || kill $([ $pass = 2 ] && echo -9) "$p" 2>/dev/null; done
    [ $pass = 1 ] && for p in "${PIDS[@]}"; do wait_for 5 "! kill -0 $p"; done
  done
  mountpoint -q "$RT/doc" 2>/dev/null && fusermount3 -u -z "$RT/doc" 2>/dev/null
  # gnome-shell's Xwayland, stopped by force, leaves its sockets and lock files: a later Xwayland
  # would reuse those display names, which the sway harness does not expect. Killed, it may still
  # be on its way out (or a zombie nobody reaps) for a moment.
  local lock n
  for lock in /tmp/.X*-lock; do
    n=${lock#/tmp/.X}; n=${n%-lock}
    [ "$(stat -c %u "$lock" 2>/dev/null)" = "$RUNUID" ] && ! grep -qx "X$n" <<<"$X_BEFORE" &&
      wait_for 5 "_process_gone $(tr -d ' ' <"$lock")" && rm -f "$lock" "/tmp/.X11-unix/X$n"
  done
  [ "${HARNESS_KEEP:-0}" = 1 ] && echo "run folder kept: $RUN" >&2 || rm -rf "$RUN"
}
trap cleanup EXIT; trap 'exit 130' INT TERM

# The portal's back ends, visible to this session only.
SH=$RUN/share; mkdir -p "$RUN/portals" "$SH/applications"
PORTALS=/usr/share/xdg-desktop-portal/portals
if [ "$DESKTOP" = kde ]; then
  cp "$PORTALS/kde.portal" "$RUN/portals/" || exit 1
  [ -x "$RUN/bin/kel_kwin_input" ] && printf '[Desktop Entry]\nType=Application\nName=kel_kwin_input\nExec=%s\nNoDisplay=true\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n' \
    "$RUN/bin/kel_kwin_input" >"$SH/applications/kel_kwin_input.desktop"
  # As the installed program's entry does: the resident may ask KWin for the screen itself.
  [ -x "$RUN/bin/resident/kelpictavo" ] && printf '[Desktop Entry]\nType=Application\nName=Kel Pictavo resident\nExec=%s\nNoDisplay=true\nX-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n' \
    "$RUN/bin/resident/kelpictavo" >"$SH/applications/kelpictavo-resident.desktop"
else
  for f in gnome.portal gnome-shell.portal gtk.portal; do cp "$PORTALS/$f" "$RUN/portals/" || exit 1; done
  cat >"$RT/system_bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN" "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>system</type><listen>unix:path=$RT/system_bus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/><allow user="*"/></policy></busconfig>
CONF
  chmod 644 "$RT/system_bus.conf"
fi
chmod -R a+rX "$RUN/portals" "$SH"

export HARNESS_RUN=$RUN
ENVS=(PATH=/usr/local/bin:/usr/bin:/bin XDG_RUNTIME_DIR="$RT" HOME="$RUN/home" USER=nobody LOGNAME=nobody LANG=C.UTF-8
      XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-0 DBUS_SESSION_BUS_ADDRESS="unix:path=$RT/bus"
      XDG_DESKTOP_PORTAL_DIR="$RUN/portals" XDG_DATA_DIRS="$SH:/usr/local/share:/usr/share" HARNESS_RUN="$RUN")
if [ "$DESKTOP" = kde ]; then
  ENVS+=(XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 DESKTOP_SESSION=plasma XDG_SESSION_DESKTOP=KDE)
else
  ENVS+=(XDG_CURRENT_DESKTOP=GNOME DESKTOP_SESSION=gnome XDG_SESSION_DESKTOP=gnome
         DBUS_SYSTEM_BUS_ADDRESS="unix:path=$RT/system_bus")
fi
# Whatever the test passes on by name (paths of tools, modes).
for v in $(compgen -e | grep '^KEL_'); do ENVS+=("$v=${!v}"); done
as_user() { if [ "$(id -u)" = 0 ]; then env -i "${ENVS[@]}" setpriv --reuid="$RUNUID" --regid="$RUNUID" --clear-groups "$@";
            else env -i "${ENVS[@]}" "$@"; fi; }
# bg_user LOG CMD...: CMD in the background as the session user; its own PID goes to PIDS
bg_user() { local log=$1; shift; as_user "$@" >"$log" 2>&1 & PIDS+=($!); }

if [ "$DESKTOP" = kde ]; then
  KWIN=$(command -v kwin_wayland) || { echo "kwin_wayland not installed" >&2; exit 1; }
  if ! as_user "$KWIN" --version >/dev/null 2>&1; then
    mkdir -p "$RUN/kwin"; cp "$KWIN" "$RUN/kwin/kwin_wayland"; chmod -R a+rX "$RUN/kwin"; KWIN=$RUN/kwin/kwin_wayland; fi
  bg_user "$RUN/bus.log" dbus-daemon --session --nofork --address="unix:path=$RT/bus"
  wait_for 10 "[ -S $RT/bus ]" || { echo "no session bus" >&2; exit 1; }
  bg_user "$RUN/pipewire.log" pipewire
  bg_user "$RUN/kwin.log" "$KWIN" --virtual --width "$W" --height "$H" --scale "$SCALE" --no-lockscreen --socket wayland-0
  COMPOSITOR=${PIDS[-1]}
  wait_for 90 "! kill -0 $COMPOSITOR || { [ -S $RT/wayland-0 ] && as_user qdbus org.kde.KWin /KWin; }" &&
    kill -0 "$COMPOSITOR" ||
    { echo "kwin did not start: $(tail -n 3 "$RUN/kwin.log")" >&2; exit 1; }
else
  bg_user "$RT/system_bus.log" dbus-daemon --nofork --config-file="$RT/system_bus.conf"
  bg_user "$RUN/bus.log" dbus-daemon --session --nofork --address="unix:path=$RT/bus"
  wait_for 10 "[ -S $RT/bus ] && [ -S $RT/system_bus ]" || { echo "no D-Bus" >&2; exit 1; }
  bg_user "$RUN/pipewire.log" pipewire
  bg_user "$RUN/shell.log" gnome-shell --headless --wayland --virtual-monitor "$GEOM" --wayland-display wayland-0
  COMPOSITOR=${PIDS[-1]}
  wait_for 120 "! kill -0 $COMPOSITOR || { [ -S $RT/wayland-0 ] &&
    as_user gdbus introspect --session --dest org.gnome.Shell --object-path /org/gnome/Shell; }" && kill -0 "$COMPOSITOR" ||
    { echo "gnome-shell did not start: $(tail -n 3 "$RUN/shell.log")" >&2; exit 1; }
fi
if [ "$DESKTOP" = kde ]; then
  bg_user "$RUN/kded5.log" kded5
  wait_for 60 "as_user qdbus org.kde.StatusNotifierWatcher" || echo "kded5: no StatusNotifierWatcher" >&2
  bg_user "$RUN/plasmashell.log" plasmashell --no-respawn
  wait_for 90 "as_user qdbus org.kde.StatusNotifierWatcher /StatusNotifierWatcher org.kde.StatusNotifierWatcher.IsStatusNotifierHostRegistered | grep -q true" ||
    echo "no tray host registered" >&2
else
  wait_for 60 "as_user gdbus introspect --session --dest org.gnome.Mutter.RemoteDesktop --object-path /org/gnome/Mutter/RemoteDesktop" ||
    echo "no org.gnome.Mutter.RemoteDesktop" >&2
fi
as_user "$@"
