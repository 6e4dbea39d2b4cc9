#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs each for the given number of seconds (default 60), as many at once as there
# are cores, starting from the seed corpus in tests/fuzz/corpus. Crashing inputs are
# kept in build/fuzz/artifacts.
#   scripts/fuzz.sh [seconds-per-target] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
scripts/install-deps.sh

CC=clang CXX=clang++ scripts/configure.sh build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVITERBI_FUZZ=ON -DVITERBI_BUILD_TESTS=OFF -DVITERBI_BUILD_BENCH=OFF -DVITERBI_BUILD_UI=OFF \
  -DVITERBI_WERROR=ON >/dev/null
cmake --build build/fuzz --target fuzz_targets -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in tests/fuzz/corpus/*/; do
    targets+=("$(basename "$dir")")
  done
fi

mkdir -p build/fuzz/artifacts
# One target a core at a time; each writes its own log.
fuzz_target() {
  local target=$1
  local work=build/fuzz/corpus/$target
  mkdir -p "$work"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build/fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$target-" \
    "$work" "tests/fuzz/corpus/$target" >"build/fuzz/$target.log" 2>&1
}
declare -A pids
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do
    wait -n || true
  done
  fuzz_target "$target" &
  pids[$target]=$!
done

# The results in the targets' order; the first failing target ends the script.
for target in "${targets[@]}"; do
  status=0
  wait "${pids[$target]}" || status=$?
  log=build/fuzz/$target.log
  echo "== $target: ${seconds} s"
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done|SUMMARY)|ERROR' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "$target found a failing input; see build/fuzz/artifacts and $log" >&2
    exit 1
  fi
done
echo "Fuzzing found nothing."
