#!/usr/bin/env bash
# Builds the application and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

scripts/configure.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release --target viterbi -j "$(nproc)"

# A platform plugin named explicitly (other than the invisible offscreen one)
# needs no display variables.
platform="${QT_QPA_PLATFORM:-}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
  { [ -z "$platform" ] || [ "${platform%%:*}" = offscreen ] || [ "${platform%%:*}" = minimal ]; }; then
  echo "VITERBI was built (build/release/ui/viterbi) but cannot be shown: no display found." >&2
  echo "It is a desktop application and needs a graphical session (DISPLAY or WAYLAND_DISPLAY)." >&2
  exit 1
fi
exec build/release/ui/viterbi
