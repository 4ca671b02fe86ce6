# shellcheck shell=bash
# Sourced by start.sh: the environment of the desktop session of the user who called sudo, so the
# program started from here finds the same runtime folder, session bus and display as the commands
# that user types later (sudo keeps DISPLAY and XAUTHORITY at most and drops the rest).
#
#   session_env   prints NAME=VALUE lines, NUL-separated, for `env -i`

_session_names=(
  DISPLAY XAUTHORITY WAYLAND_DISPLAY XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS
  XDG_SESSION_TYPE XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION SWAYSOCK
  XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_DIRS XDG_DATA_DIRS
  PATH LANG LANGUAGE LC_ALL QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME
)

# The nearest process above this one that belongs to the user: the shell sudo was called from,
# whose environment is the one the desktop session gave it.
_user_ancestor() {
  local uid=$1 pid=$$ owner
  while [ "$pid" -gt 1 ]; do
    pid=$(awk '{print $4}' "/proc/$pid/stat" 2>/dev/null) || return 1
    [ -n "$pid" ] && [ "$pid" -gt 1 ] || return 1
    owner=$(stat -c %u "/proc/$pid" 2>/dev/null) || return 1
    [ "$owner" = "$uid" ] && { echo "$pid"; return 0; }
  done
  return 1
}

session_env() {
  local user=${SUDO_USER:-$(id -un)} uid home name value pid line
  uid=$(id -u "$user")
  home=$(getent passwd "$user" | cut -d: -f6)
  declare -A found=()
  # What this process still has (sudo's kept variables, or everything when run without sudo),
  # then what the user's own shell had.
  for name in "${_session_names[@]}"; do
    [ -n "${!name:-}" ] && found[$name]=${!name}
  done
  if [ "$(id -u)" != "$uid" ] && pid=$(_user_ancestor "$uid"); then
    while IFS= read -r -d '' line; do
      name=${line%%=*}
      for value in "${_session_names[@]}"; do
        [ "$name" = "$value" ] && found[$name]=${line#*=}
      done
    done <"/proc/$pid/environ"
  fi
  # A login without them (a console, cron): the user's runtime folder and its session bus.
  if [ -z "${found[XDG_RUNTIME_DIR]:-}" ] && [ -d "/run/user/$uid" ] && [ "$(stat -c %u "/run/user/$uid")" = "$uid" ]; then
    found[XDG_RUNTIME_DIR]=/run/user/$uid
  fi
  if [ -z "${found[DBUS_SESSION_BUS_ADDRESS]:-}" ] && [ -S "${found[XDG_RUNTIME_DIR]:-/nonexistent}/bus" ]; then
    found[DBUS_SESSION_BUS_ADDRESS]=unix:path=${found[XDG_RUNTIME_DIR]}/bus
  fi
  [ -n "${found[PATH]:-}" ] || found[PATH]=/usr/local/bin:/usr/bin:/bin
  printf '%s\0' "HOME=$home" "USER=$user" "LOGNAME=$user"
  for name in "${!found[@]}"; do printf '%s\0' "$name=${found[$name]}"; done
}
