#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the layout check, the unit tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, the threaded unit tests under ThreadSanitizer,
# the whole suite (unit and desktop tests) in a normal build, the fuzz targets for a fixed number of
# inputs each, and clang-tidy over all of src/. The last three all run,
# whatever the others found.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/as-user.sh
scripts/install-deps.sh --test
jobs=$(nproc)
as_user scripts/check-format.sh

as_user cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEL_SANITIZE=ON -DKEL_WERROR=ON
as_user cmake --build build/sanitize -j "$jobs"
as_user env ASAN_OPTIONS=detect_leaks=1 \
  ctest --test-dir build/sanitize -L unit -j "$jobs" --output-on-failure --timeout 300

# Only the programs whose code runs on several threads: the viewer's decodes and memory budget,
# the clipboard's hand-off to wl-copy, the command server, the capture's JPEG encoded while the
# preview shows. Not the viewer's runs over 8000 x 8000 pictures: the sanitizer's bookkeeping for
# each 244 MiB decode takes minutes there; their twins on a decode budget shrunk to one
# 1200 x 1200 picture run the same contention here. wl-copy's
# stand-in is started by fork and exec, which is sound in a program with threads.
as_user cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEL_TSAN=ON -DKEL_WERROR=ON
as_user cmake --build build/tsan -j "$jobs" --target viewer_test kel_session_unit_tests kel_wayland_unit_tests \
  kel_core_tests
as_user env TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$PWD/tests/tsan.supp" \
  ctest --test-dir build/tsan -L unit -LE fuzz -E 'ViewerUnderLoad|EightLargePngs' -j "$jobs" \
  --output-on-failure --timeout 600

as_user cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEL_WERROR=ON \
  -DKEL_DESKTOP_TESTS=ON -DKEL_BUILD_BENCHMARKS=ON
as_user cmake --build build/test -j "$jobs"
status=0
as_user ctest --test-dir build/test -j "$jobs" --output-on-failure --timeout 600 || status=1
# The seed corpora were replayed above; with clang, libFuzzer tries new inputs too.
if command -v clang++ >/dev/null; then
  as_user scripts/fuzz.sh || status=1
fi
as_user scripts/check-tidy.sh build/test || status=1
exit "$status"
