#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages the build, the tests, the fuzzing run and the
# application need, but only those that are missing. Uses sudo when not run as root.
# Installs without Recommends, so every package the build finds must be named here or be
# a dependency (Depends) of one named here; scripts/check-packages.sh checks that.
#   scripts/install-deps.sh          install what is missing
#   scripts/install-deps.sh --list   print the list, one package a line
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev libitpp-dev
  libcli11-dev nlohmann-json3-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6opengl6-dev qt6-charts-dev qt6-svg-dev
  fontconfig fonts-dejavu-core fonts-liberation2 qt6-translations-l10n
  desktop-file-utils appstream dpkg-dev poppler-utils
  emscripten chromium python3
)
# npm for the browser edition's test tools. Debian's package conflicts with a nodejs
# that brings its own npm (as NodeSource's does): then that one serves.
if ! command -v npm >/dev/null; then
  packages+=(npm)
fi

if [ "${1:-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
