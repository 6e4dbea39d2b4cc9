#!/usr/bin/env bash
# Builds the browser edition and serves it on http://127.0.0.1:PORT/ (default 8000) until
# Ctrl-C. The same file, build/web/viterbi.html, also works opened from disk.
#   scripts/web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8000}
scripts/install-deps.sh
scripts/build-web.sh
echo "Browser edition: http://127.0.0.1:$port/viterbi.html (or open build/web/viterbi.html)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
