#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need; does nothing when all are there.
# Works as root or for a user with sudo.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-wayland libgl-dev libwayland-dev
  libjpeg62-turbo-dev libpng-dev zlib1g-dev
  libxcb1-dev libxcb-image0-dev libxcb-shm0-dev
  fonts-ipafont-gothic
)
if [ "${1:-}" = "--test" ]; then
  packages+=(
    libgtest-dev libbenchmark-dev clang-format clang-tidy
    # fuzzing with libFuzzer (the ThreadSanitizer build uses g++'s)
    clang libclang-rt-14-dev
    xvfb openbox trayer xdotool xclip x11-utils imagemagick
    cups cups-client printer-driver-cups-pdf
    qpdf poppler-utils libjpeg-turbo-progs python3
    # a private D-Bus of the portal protocol's unit tests
    dbus-daemon
    # Wayland session tests: a headless sway with the desktop portal, waybar as tray host,
    # systemd for busctl, the protocols of the test's virtual pointer
    sway swaybg xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk grim pipewire
    wtype wl-clipboard dbus waybar systemd xwayland libwayland-dev wayland-protocols
    # the set-up through sudo, tried by a user of the test's own
    sudo
    # desktop notifications: a real server, and gio with the MIME data for their open buttons
    dunst libglib2.0-bin shared-mime-info
    # headless KDE Plasma: KWin, kded5, plasmashell, Spectacle, the KDE portal with the Wayland
    # plugin and QML modules it needs but does not depend on, KWin's fake-input protocol,
    # kscreen-doctor for the output's scale
    kwin-wayland plasma-workspace plasma-desktop kded5 libkf5globalaccel-bin qdbus-qt5 qtwayland5
    breeze kde-spectacle kde-cli-tools qml-module-org-kde-kirigami2 qml-module-qtquick-layouts
    qml-module-qtquick-controls2 qml-module-org-kde-kcm qml-module-org-kde-kcmutils
    xdg-desktop-portal-kde libqt5gui5 libwayland-dev plasma-wayland-protocols python3-dbus
    libkf5screen-bin
    # headless GNOME: gnome-shell, gnome-screenshot, the GNOME portal, zenity for a GTK window, the
    # AppIndicator extension (a StatusNotifier tray host for the Shell)
    gnome-shell mutter gnome-screenshot xdg-desktop-portal-gnome zenity gnome-shell-extension-appindicator
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
# --no-remove: KDE's packages accept libqt5gui5-gles in place of libqt5gui5, which apt may pick
# and which would take libqt5gui5 away from every Qt 5 program.
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends --no-remove "${missing[@]}"
