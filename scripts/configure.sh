#!/usr/bin/env bash
# Configures one build folder with CMake and Ninja. When that fails, CMake's messages are
# followed by one line naming what is missing.
#   scripts/configure.sh BUILD_DIR [CMAKE_ARGUMENT ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
shift

mkdir -p "$build"
log=$build/configure.log
if cmake -S . -B "$build" -G Ninja "$@" 2>&1 | tee "$log"; then
  exit 0
fi

# CMake wraps its messages; status lines ("-- Could NOT find ...") name optional parts only.
text=$(grep -v '^-- ' "$log" | tr -s ' \n' '  ')
matches() { grep -oE "$1" <<<"$text" || true; }
list() { awk '!seen[$0]++' | paste -sd, - | sed 's/,/, /g'; }
missing=$(
  {
    matches 'because dependency [A-Za-z0-9_]+ could not be found' | awk '{print $3}'
    matches 'package configuration file provided by "[^"]+"' | cut -d'"' -f2
    matches 'Could NOT find [A-Za-z0-9_]+' | awk '{print $4}'
    matches 'No CMAKE_CXX_COMPILER could be found' | sed 's/.*/a C++ compiler/'
    matches 'build program corresponding to "Ninja"' | sed 's/.*/ninja/'
  } | list
)
if [ -z "$missing" ]; then
  missing=$(matches 'Failed to find required Qt component "[^"]+"' | cut -d'"' -f2 | sed 's/^/Qt6/' | list)
fi
if [ -n "$missing" ]; then
  echo "Configuring $build failed: missing $missing; add the Debian package that provides it to scripts/install-deps.sh (full log: $log)." >&2
else
  echo "Configuring $build failed; see CMake's messages above (full log: $log)." >&2
fi
exit 1
