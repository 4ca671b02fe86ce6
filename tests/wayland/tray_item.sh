# shellcheck shell=bash
# The program's tray item as a desktop's StatusNotifier host sees it, for the KDE and GNOME session
# tests (source it after lib.sh). A monitor started by watch_bus_calls records the calls made to
# the item and its menu; check_tray_item then checks, for the program started as $KEL_PID, that
# the watcher lists the item, that it declares itself a menu, that the menu's entries are the
# program's, and that the host named by its bus name read the item and the menu.
#   watch_bus_calls [MATCH...]       records method calls to the item and menu (and MATCH rules)
#   calls_of MEMBER                  how many calls of MEMBER were recorded
#   check_tray_item HOST_NAME WHO    the checks above, WHO naming the host in their text
#   click_menu_entry N               the host's message when the menu's N-th entry is clicked

watch_bus_calls() {
  local rule rules=("type='method_call',path='/StatusNotifierItem'" "type='method_call',path='/MenuBar'")
  for rule in "$@"; do rules+=("type='method_call',member='$rule'"); done
  start_bg calls dbus-monitor "${rules[@]}"
  # dbus-monitor connects first and becomes a monitor after that; calls made in between are not
  # recorded. The bus takes its name away (NameLost) as it starts to watch.
  wait_for 30 grep -q NameLost "$HARNESS_RUN/calls.log"
}
calls_of() { grep -c "member=$1\\b" "$HARNESS_RUN/calls.log"; }

# The bus name of the program's item: the watcher lists it as its connection's name followed by its
# path (KDE) or by '@' and the path (GNOME); the connection is the one of $KEL_PID.
tray_item() {
  local entry name
  for entry in $(qdbus org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.kde.StatusNotifierWatcher.RegisteredStatusNotifierItems 2>/dev/null); do
    name=${entry%%[/@]*}
    if [ "$(qdbus org.freedesktop.DBus / org.freedesktop.DBus.GetConnectionUnixProcessID "$name" 2>/dev/null)" = "$KEL_PID" ]; then
      echo "$name"
      return 0
    fi
  done
  return 1
}
_item_property() { gdbus call --session --dest "$TRAY_ITEM" --object-path /StatusNotifierItem \
  --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1"; }
_menu_layout() { gdbus call --session --dest "$TRAY_ITEM" --object-path /MenuBar \
  --method com.canonical.dbusmenu.GetLayout -- 0 -1 '[]'; }
# The host called METHOD on OBJECT of the item
_host_called() { grep -Eq "sender=$_HOST -> destination=$TRAY_ITEM .*path=$1;.*member=$2\\b" "$HARNESS_RUN/calls.log"; }
_owner_of() { qdbus org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner "$1"; }

# A host reads a new item within a second here; the waits leave room for a loaded machine.
check_tray_item() {
  _HOST=$(_owner_of "$1")
  check "the tray item registers with the StatusNotifierWatcher" wait_for 30 tray_item
  TRAY_ITEM=$(tray_item)
  check "  ... declares itself a menu, so that the host opens the menu for either button" \
    eval '_item_property ItemIsMenu | grep -q "<true>" && _item_property Menu | grep -q "/MenuBar"'
  check "  ... whose entries are the program's, in order" \
    grep -q "'設定(_S)'.*'保存先ﾌｫﾙﾀﾞを開く(_O)'.*'画像ﾋﾞｭｱｰで保存先を見る(_P)'.*'終了(_X)'" <<<"$(_menu_layout)"
  check "  ... and $2 reads the item and its menu" \
    wait_for 90 eval '_host_called /StatusNotifierItem GetAll && _host_called /MenuBar GetLayout'
}

click_menu_entry() {
  gdbus call --session --dest "$TRAY_ITEM" --object-path /MenuBar --method com.canonical.dbusmenu.Event -- \
    "$1" clicked '<int32 0>' 0 >/dev/null
}
