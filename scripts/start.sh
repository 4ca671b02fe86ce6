#!/usr/bin/env bash
# Installs what is missing, builds the program, installs it (the kelpictavo command on the PATH,
# the desktop entry, the autostart entry) and starts it in the desktop session of the user who
# called sudo, with that session's runtime folder, bus and display, so that the commands the user
# types later reach this copy. Running it again keeps the one copy that runs.
#
#   scripts/start.sh [--prefix DIR] [--build-dir DIR]
#     --prefix DIR     install there instead of /usr/local (its bin folder must be on the PATH)
#     --build-dir DIR  install from this build folder, already built, instead of building build/release
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/as-user.sh
source scripts/session-env.sh

prefix=/usr/local
build_dir=
while [ $# -gt 0 ]; do
  case $1 in
    --prefix) prefix=${2:?--prefix needs a folder}; shift 2 ;;
    --build-dir) build_dir=${2:?--build-dir needs a folder}; shift 2 ;;
    *) echo "usage: $0 [--prefix DIR] [--build-dir DIR]" >&2; exit 2 ;;
  esac
done

scripts/install-deps.sh
if [ -z "$build_dir" ]; then
  build_dir=build/release
  as_user cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEL_BUILD_TESTS=OFF
  as_user cmake --build "$build_dir"
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" cmake --install "$build_dir" --prefix "$prefix" >/dev/null
echo "Installed $prefix/bin/kelpictavo, its desktop entry and its autostart entry."

mapfile -d '' environment < <(session_env)
session_has() { printf '%s\n' "${environment[@]}" | grep -q "^$1="; }
if ! session_has DISPLAY && ! session_has WAYLAND_DISPLAY; then
  echo "No desktop session here (DISPLAY and WAYLAND_DISPLAY are unset), so it was not started;" \
       "it starts at the next desktop login, or run: kelpictavo" >&2
  exit 0
fi
# A plain start does nothing while a copy runs, so running this again keeps one copy.
as_user env -i "${environment[@]}" setsid -f "$prefix/bin/kelpictavo" </dev/null >/dev/null 2>&1
echo "Kel Pictavo is running: look for its icon in the tray, or press PrintScreen."
echo "From your own shell: kelpictavo --capture desktop, kelpictavo --settings, kelpictavo --quit."
