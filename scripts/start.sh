#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in the current X11 or Wayland session.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/as-user.sh
scripts/install-deps.sh
as_user cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEL_BUILD_TESTS=OFF
as_user cmake --build build/release
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built build/release/src/app/kelpictavo; no desktop session here (DISPLAY and WAYLAND_DISPLAY are unset), so it was not started." >&2
  exit 0
fi
as_user nohup build/release/src/app/kelpictavo >/dev/null 2>&1 &
echo "Kel Pictavo is running: look for its icon in the tray, or press PrintScreen."
