#!/usr/bin/env bash
# Builds everything and runs every test: once in an optimised build with warnings as
# errors, once under AddressSanitizer and UndefinedBehaviorSanitizer, and a few seconds
# of every fuzzing target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVITERBI_WERROR=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVITERBI_WERROR=ON \
  -DVITERBI_SANITIZE=ON -DVITERBI_BUILD_BENCH=OFF
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

# A short fuzzing run of every libFuzzer target (scripts/fuzz.sh runs longer ones).
scripts/fuzz.sh 5

echo "All tests passed."
