# Sourced by the other scripts: when started through sudo, build and run as the user who asked,
# so the build tree and the program's files belong to that user and not to root.
as_user() {
  if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    sudo -u "$SUDO_USER" -H --preserve-env=DISPLAY,XAUTHORITY,WAYLAND_DISPLAY,XDG_SESSION_TYPE,SWAYSOCK,DBUS_SESSION_BUS_ADDRESS,XDG_RUNTIME_DIR,CI "$@"
  else
    "$@"
  fi
}
