#!/usr/bin/env bash
# Builds everything and runs every test: once in an optimised build with warnings as
# errors, once under AddressSanitizer and UndefinedBehaviorSanitizer, the browser edition
# under node and in headless chromium, and a few seconds of every fuzzing target. After
# each configure step it checks that a fresh machine would have every package the build
# found. At its end, and when a step fails, it prints how long each phase took.
set -euo pipefail
cd "$(dirname "$0")/.."

# The durations of the phases: begin NAME starts one, end closes it.
phase_rows=()
phase_name=""
phase_start=0
script_start=$SECONDS
begin() {
  phase_name=$1
  phase_start=$SECONDS
}
end() {
  phase_rows+=("$(printf '%-34s %6s' "$phase_name" "$(minutes $((SECONDS - phase_start)))")")
  phase_name=""
}
minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
report() {
  local status=$?
  if [ -n "$phase_name" ]; then
    phase_rows+=("$(printf '%-34s %6s  FAILED' "$phase_name" "$(minutes $((SECONDS - phase_start)))")")
  fi
  echo
  printf '%-34s %6s\n' "Phase" "m:ss"
  printf '%s\n' "${phase_rows[@]}"
  printf '%-34s %6s\n' "Total" "$(minutes $((SECONDS - script_start)))"
  exit "$status"
}
trap report EXIT

begin "install dependencies"
scripts/install-deps.sh
end

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

begin "release: configure + build"
scripts/configure.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVITERBI_WERROR=ON
scripts/check-packages.sh build/release
cmake --build build/release -j "$jobs"
end
begin "release: tests"
ctest --test-dir build/release --output-on-failure -j "$jobs"
end

# The browser edition: built with em++, its bindings checked under node against viterbi-cli,
# its pages driven in headless chromium (screenshots in build/web/screenshots).
begin "browser edition: build"
scripts/build-web.sh
scripts/check-packages.sh build/web
end
begin "browser edition: npm ci + tests"
npm ci --prefix web --no-audit --no-fund
VITERBI_CLI=build/release/cli/viterbi-cli node --test web/tests/
end

begin "sanitizers: configure + build"
scripts/configure.sh build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVITERBI_WERROR=ON \
  -DVITERBI_SANITIZE=ON -DVITERBI_BUILD_BENCH=OFF
scripts/check-packages.sh build/sanitize
cmake --build build/sanitize -j "$jobs"
end
begin "sanitizers: tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
end

# A short fuzzing run of every libFuzzer target (scripts/fuzz.sh runs longer ones).
begin "fuzzing: build + 5 s a target"
scripts/fuzz.sh 5
scripts/check-packages.sh build/fuzz
end

echo "All tests passed."
