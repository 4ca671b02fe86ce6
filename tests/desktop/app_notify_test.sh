#!/usr/bin/env bash
# Desktop notifications (org.freedesktop.Notifications, here served by dunst on a private session
# bus, with no tray): after each saved file one notification names it, and its buttons open the
# file and show it in its folder; savenotice=0 in kelsp.ini turns it off. With no tray, the notice
# of a held key is a notification too, told once.
set -u
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
kel_in_harness -T -C -- "$@"
. "$KEL_DESKTOP_DIR/app_lib.sh"
R=$HARNESS_RUN

# A bus that starts no service by itself, so that the notification server comes when the test says.
cat >"$R/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$R/bus</listen>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
start_bg session-bus dbus-daemon --config-file="$R/bus.conf" --nofork
export DBUS_SESSION_BUS_ADDRESS=unix:path=$R/bus
wait_for 10 test -S "$R/bus" || { echo "the session bus did not start"; exit 1; }
start_bg monitor dbus-monitor "interface='org.freedesktop.Notifications'"

# The desktop's programs for files and folders: one that notes what it was asked to open, found
# by gio (or xdg-open) through the desktop's own defaults.
mkdir -p "$HOME/.local/share/applications" "$HOME/.config"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$R/opened" >"$R/opener"
chmod +x "$R/opener"
cat >"$HOME/.local/share/applications/kel-test-opener.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Test opener
Exec=$R/opener %u
MimeType=image/jpeg;inode/directory;
DESKTOP
printf '[Default Applications]\nimage/jpeg=kel-test-opener.desktop\ninode/directory=kel-test-opener.desktop\n' \
  >"$HOME/.config/mimeapps.list"
opened() { [ -s "$R/opened" ] && sed 's|^file://||; s|%20| |g; s|/$||' "$R/opened" | grep -qxF "$1"; }

# dunst, whose context menu hands the actions ("#Label (summary) [id,key]") to a "dmenu" that
# picks the one the test names.
printf '#!/bin/sh\ntee -a "%s" | grep -F -m1 "$(cat "%s")"\n' "$R/menu.log" "$R/pick" >"$R/dmenu"
chmod +x "$R/dmenu"
printf '[global]\ndmenu = %s\nshow_indicators = no\n' "$R/dmenu" >"$R/dunstrc"
# dbus-monitor's log holds the icons' bytes too: read it as text.
notify_count() { grep -ac 'member=Notify' "$R/monitor.log"; }
notified() { grep -a -A12 'member=Notify' "$R/monitor.log" | grep -acF "$1"; }

start_bg holder "$KEL_KEY_GRAB_TOOL" hold ff61 0
wait_line "$R/holder.log" '^holding' || { echo "the test's client could not hold Print"; exit 1; }
write_ini printfile=1 filekind=0

# ---- No tray: the held key's notice is a notification, told once, as soon as a server runs.
start_kelpictavo
check "the held key is named on stderr" wait_line "$R/kelpictavo.log" 'held by another program' 15
start_bg dunst dunst -config "$R/dunstrc"
server_runs() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.freedesktop.Notifications | grep -q 'boolean true'
}
wait_for 10 server_runs || { echo "dunst did not start"; sed 's/^/  /' "$R/dunst.log"; exit 1; }
check "  ... and in one desktop notification once the server has started" wait_for 10 eval '[ "$(notified "held by another program")" = 1 ]'
stop_kelpictavo
start_kelpictavo
wait_line "$R/kelpictavo.log" 'held by another program' 15
check "a restart does not tell it again" not wait_for 4 eval '[ "$(notified "held by another program")" != 1 ]'

# ---- Each saved file: one notification naming it.
before=$(notify_count)
"$KELPICTAVO" --capture desktop
check "a capture to a file succeeds" test $? = 0
file=$(ls -t "$(save_folder)"/*.jpg | head -1)
name=$(basename "$file")
check "one notification names the saved file" wait_for 10 eval '[ "$(notified "$name")" = 1 ]'
check "  ... and only one was sent" wait_for 5 eval '[ "$(notify_count)" = $((before + 1)) ]'
check "  ... with its URL as a hint" grep -aqF "file://$(save_folder | sed 's/ /%20/g')/$name" "$R/monitor.log"
check "  ... and the open and show-in-folder actions" \
  eval 'grep -a -A20 "member=Notify" "$R/monitor.log" | grep -aq "\"show-in-folder\""'

# ---- Its buttons, through the server's own menu.
echo "#Open (Saved $name)" >"$R/pick"
dunstctl context
check "the open button opens the file" wait_for 10 opened "$file"
"$KELPICTAVO" --capture desktop
file2=$(ls -t "$(save_folder)"/*.jpg | head -1)
wait_for 10 eval '[ "$(notified "$(basename "$file2")")" = 1 ]'
echo "#Show in folder (Saved $(basename "$file2"))" >"$R/pick"
dunstctl context
check "the show-in-folder button opens its folder" wait_for 10 opened "$(save_folder)"

# ---- savenotice=0 turns it off.
write_ini printfile=1 filekind=0 savenotice=0
before=$(notify_count)
"$KELPICTAVO" --capture desktop
check "with savenotice=0 the capture still saves" test $? = 0
check "  ... and no notification follows" not wait_for 4 eval '[ "$(notify_count)" != "$before" ]'
stop_kelpictavo
finish
