#!/usr/bin/env bash
# The package guard against the configured build in $1: the install list passes, and a list
# without the package behind Qt Charts' OpenGL dependency (only recommended by the Qt
# packages) fails and names it.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1

if ! output=$("$root/scripts/check-packages.sh" "$build" 2>&1); then
  echo "FAIL: the install list does not cover the build:"
  echo "$output"
  exit 1
fi

without=$("$root/scripts/install-deps.sh" --list | grep -vx libqt6opengl6-dev)
if output=$("$root/scripts/check-packages.sh" --packages "$without" "$build" 2>&1); then
  echo "FAIL: a list without libqt6opengl6-dev passed"
  exit 1
fi
if ! grep -q 'add libqt6opengl6-dev to scripts/install-deps.sh' <<<"$output"; then
  echo "FAIL: the guard did not name libqt6opengl6-dev:"
  echo "$output"
  exit 1
fi
echo "PASS"
