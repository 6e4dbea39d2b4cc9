#!/usr/bin/env bash
# Builds the application and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$(nproc)"

if [ ! -x build/release/ui/viterbi ]; then
  echo "The window application is not part of this version yet; the coding engine and its tests are."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: VITERBI is a desktop application and needs a graphical session (DISPLAY or WAYLAND_DISPLAY)." >&2
  exit 1
fi
exec build/release/ui/viterbi
