#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (and AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for RUNS inputs (default 4000, as the test command does); a larger number, or
# -1 for no end, fuzzes longer by hand: scripts/fuzz.sh 1000000 [TARGET...]. Inputs that found new
# paths are kept in build/fuzz/tests/fuzz/found/TARGET; a crash leaves its input in the current folder.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-4000}
shift || true
export CC=clang CXX=clang++
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEL_FUZZ=ON -DKEL_WERROR=ON \
  -DKEL_FUZZ_RUNS="$runs" >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target kel_fuzz_targets
if [ $# -eq 0 ]; then
  ctest --test-dir build/fuzz -L fuzz --output-on-failure --timeout 0
else
  ctest --test-dir build/fuzz -R "^(kel_fuzz_found_folders|$(IFS='|'; echo "$*"))\$" --output-on-failure --timeout 0
fi
