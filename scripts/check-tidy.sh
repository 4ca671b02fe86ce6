#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over all of src/: the libraries that know nothing of
# Qt or X11 (the file layer, the PDF writer, the capture core), dragging files out, the viewer, the
# platform layers (session, X11, Wayland) and the program itself. Needs a build folder with
# compile_commands.json: scripts/check-tidy.sh [BUILD_DIR], default build/test.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
report=$(git ls-files -z 'src/*.cpp' |
  xargs -0 -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>&1 || true)
findings=$(grep -E 'warning:|error:' <<<"$report" || true)
if [ -n "$findings" ]; then
  echo "$report" >&2
  exit 1
fi
echo "clang-tidy: no findings"
