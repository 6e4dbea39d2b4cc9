#!/usr/bin/env bash
# Builds the browser edition with em++ into build/web: viterbi.html, one self-contained
# page with the engine inlined, and viterbi_engine.js, the engine alone for node.
#   scripts/build-web.sh [CMAKE_ARGUMENT ...]
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emscripten tools are node scripts that find their modules here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p build/web
if ! emcmake cmake -S web -B build/web -G Ninja -DVITERBI_WERROR=ON "$@" >build/web/configure.log 2>&1; then
  cat build/web/configure.log >&2
  exit 1
fi
cmake --build build/web
