#!/bin/bash
# A private Wayland desktop for one test run: a session D-Bus, sway on the headless back end with
# the pixman renderer, pipewire; xdg-desktop-portal with its wlr back end is started by D-Bus
# activation on first use. Known to work on Debian 12 as root (each start well under 1 s).
# Usage: harness.sh [-g WxH] [-T] [-X] [-b DIR] -- COMMAND...
#   -T       also a tray host: waybar (its bar holds the tray only, so the screen stays still)
#   -X       also Xwayland, started at once; COMMAND gets its DISPLAY
#   -b DIR   copies DIR into $HARNESS_RUN/bin first: files in a build tree may be unreadable to
#            the user the test runs as
# sway refuses to run as root: started as root, the harness runs sway, its helpers and COMMAND as
# an unprivileged user (HARNESS_UID, default nobody). COMMAND gets WAYLAND_DISPLAY, SWAYSOCK,
# DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR, HOME (all inside the run folder) and HARNESS_RUN.
# Everything started, the portal services that D-Bus activated included, is stopped by process
# id when COMMAND ends. HARNESS_KEEP=1 keeps the run folder.
#
# Needs: sway xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk grim pipewire wtype
#        wl-clipboard dbus (and waybar for -T, xwayland for -X).
# The portal reads its back ends only from XDG_DESKTOP_PORTAL_DIR when that is set: this session
# gets wlr.portal and gtk.portal alone, so that KDE's or GNOME's back end, installed for their own
# tests, cannot take it over (KDE's would serve GlobalShortcuts here and fail headless).
# Found by trying (Debian 12):
# - org.freedesktop.portal.Screenshot is only offered when an Access back end exists too (gtk's).
# - The wlr back end runs grim and always writes /tmp/out.png, world-readable: Wayland tests run
#   one at a time, and the program reads the file at once and removes it.
# - A client must subscribe to the request's Response before it calls Screenshot and stay on the
#   bus until the answer (`gdbus call` cannot drive the portal). About 150-270 ms a call once warm.
# - GlobalShortcuts: not offered by the wlr or GNOME 43 back ends. Under sway the desktop binds keys
#   itself (`swaymsg 'bindsym Print exec COMMAND'`); `wtype -k Print` fires such a binding.
# - Clipboard: sway refuses a selection set by a client without an input event (serial 0);
#   wl-copy's data-control path works. `wl-paste` reads it back.
# - Tray: QSystemTrayIcon works through StatusNotifierItem once a host runs (waybar).
set -u
GEOM=1920x1080; TRAY=0; XWAYLAND=disable; BIN=
while getopts "g:TXb:" o; do case $o in g) GEOM=$OPTARG;; T) TRAY=1;; X) XWAYLAND=force;; b) BIN=$OPTARG;; *) exit 2;; esac; done
shift $((OPTIND - 1)); [ "${1:-}" = "--" ] && shift
if [ "$(id -u)" = 0 ]; then RUNUID=${HARNESS_UID:-65534}; else RUNUID=$(id -u); fi
RUN=$(mktemp -d /tmp/kp-wayland-test.XXXXXX); chmod 755 "$RUN"; chown "$RUNUID" "$RUN"
RT=$RUN/xdg; install -d -m 0700 -o "$RUNUID" "$RT"; install -d -o "$RUNUID" "$RUN/home"
mkdir "$RUN/portals" && cp /usr/share/xdg-desktop-portal/portals/{wlr,gtk}.portal "$RUN/portals/" &&
  chmod -R a+rX "$RUN/portals" || exit 1
if [ -n "$BIN" ]; then cp -r "$BIN" "$RUN/bin" && chmod -R a+rX "$RUN/bin" || exit 1; fi
PIDS=()
cleanup() {
  local p ours
  # services started by D-Bus activation are not our children: found by this run's bus address
  ours=("${PIDS[@]}" $(grep -l "DBUS_SESSION_BUS_ADDRESS=unix:path=$RT/bus" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3))
  for p in "${ours[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${ours[@]}"; do wait_for 5 "! kill -0 $p 2>/dev/null"; done
  # the document portal's mount, should it still be there
  mountpoint -q "$RT/doc" 2>/dev/null && fusermount3 -u -z "$RT/doc" 2>/dev/null
  [ "$(stat -c %u /tmp/out.png 2>/dev/null)" = "$RUNUID" ] && rm -f /tmp/out.png
  [ "${HARNESS_KEEP:-0}" = 1 ] && echo "run folder kept: $RUN" >&2 || rm -rf "$RUN"
}
trap cleanup EXIT; trap 'exit 130' INT TERM
wait_for() { local i; for ((i = 0; i < $1 * 20; i++)); do eval "$2" && return 0; sleep 0.05; done; return 1; }
export HARNESS_RUN=$RUN
ENVS=(PATH=/usr/local/bin:/usr/bin:/bin XDG_RUNTIME_DIR="$RT" HOME="$RUN/home" WAYLAND_DISPLAY=wayland-1
      XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland DBUS_SESSION_BUS_ADDRESS="unix:path=$RT/bus"
      WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 HARNESS_RUN="$RUN" LANG=C.UTF-8
      XDG_DESKTOP_PORTAL_DIR="$RUN/portals")
# Whatever the test passes on by name (paths of tools, modes).
for v in $(compgen -e | grep '^KEL_'); do ENVS+=("$v=${!v}"); done
if [ "$(id -u)" = 0 ]; then
  as_user() { env -i "${ENVS[@]}" setpriv --reuid="$RUNUID" --regid="$RUNUID" --clear-groups "$@"; }
else
  as_user() { env -i "${ENVS[@]}" "$@"; }
fi
cat >"$RUN/sway.conf" <<CONF
output HEADLESS-1 mode ${GEOM} position 0 0 bg #336699 solid_color
xwayland $XWAYLAND
CONF
if [ $TRAY = 1 ]; then
  printf 'bar {\n  swaybar_command waybar\n}\n' >>"$RUN/sway.conf"
  install -d -o "$RUNUID" "$RUN/home/.config" "$RUN/home/.config/waybar"
  echo '{ "layer": "top", "position": "top", "height": 24, "modules-right": ["tray"] }' >"$RUN/home/.config/waybar/config"
fi
chmod 644 "$RUN/sway.conf"
as_user dbus-daemon --session --nofork --address="unix:path=$RT/bus" >"$RUN/bus.log" 2>&1 & PIDS+=($!)
wait_for 5 "[ -S $RT/bus ]" || { echo "no session bus" >&2; exit 1; }
x_sockets() { ls /tmp/.X11-unix 2>/dev/null; }
X_BEFORE=$(x_sockets)
as_user sway -c "$RUN/sway.conf" >"$RUN/sway.log" 2>&1 & PIDS+=($!)
wait_for 10 "[ -S $RT/wayland-1 ] && ls $RT/sway-ipc.* >/dev/null 2>&1" || { echo "sway did not start" >&2; exit 1; }
if [ $XWAYLAND = force ]; then
  # Xwayland takes the first free display: the socket that was not there before sway.
  new_x_socket() { comm -13 <(echo "$X_BEFORE") <(x_sockets) | grep -m1 '^X[0-9]*$'; }
  wait_for 10 new_x_socket || { echo "Xwayland did not start" >&2; exit 1; }
  XSOCKET=$(new_x_socket); ENVS+=(DISPLAY=":${XSOCKET#X}")
fi
as_user pipewire >"$RUN/pipewire.log" 2>&1 & PIDS+=($!)
wait_for 5 "[ -S $RT/pipewire-0 ]" || { echo "pipewire did not start" >&2; exit 1; }
SWAYSOCK=$(ls "$RT"/sway-ipc.* | head -n 1); ENVS+=(SWAYSOCK="$SWAYSOCK")
export WAYLAND_DISPLAY=wayland-1 XDG_RUNTIME_DIR=$RT DBUS_SESSION_BUS_ADDRESS="unix:path=$RT/bus" SWAYSOCK
as_user "$@"
