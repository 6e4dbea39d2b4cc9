#!/usr/bin/env bash
# Builds everything and runs every test: once in an optimised build with warnings as
# errors, once under AddressSanitizer and UndefinedBehaviorSanitizer, the browser edition
# under node and in headless chromium, and a few seconds of every fuzzing target. After
# each configure step it checks that a fresh machine would have every package the build
# found.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

scripts/configure.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVITERBI_WERROR=ON
scripts/check-packages.sh build/release
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

# The browser edition: built with em++, its bindings checked under node against viterbi-cli,
# its pages driven in headless chromium (screenshots in build/web/screenshots).
scripts/build-web.sh
scripts/check-packages.sh build/web
npm ci --prefix web --no-audit --no-fund
VITERBI_CLI=build/release/cli/viterbi-cli node --test web/tests/

scripts/configure.sh build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVITERBI_WERROR=ON \
  -DVITERBI_SANITIZE=ON -DVITERBI_BUILD_BENCH=OFF
scripts/check-packages.sh build/sanitize
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

# A short fuzzing run of every libFuzzer target (scripts/fuzz.sh runs longer ones).
scripts/fuzz.sh 5
scripts/check-packages.sh build/fuzz

echo "All tests passed."
