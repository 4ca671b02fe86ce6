#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the layout check, the unit tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, then clang-tidy over the core libraries and the
# whole suite (unit and desktop tests) in a normal build.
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

as_user cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEL_WERROR=ON \
  -DKEL_DESKTOP_TESTS=ON -DKEL_BUILD_BENCHMARKS=ON
as_user cmake --build build/test -j "$jobs"
as_user scripts/check-tidy.sh build/test
as_user ctest --test-dir build/test -j "$jobs" --output-on-failure --timeout 600
