#!/usr/bin/env bash
# Checks that a fresh machine would have everything a configured build found: every CMake
# package configuration file it loaded and every file found by path that the build uses
# (libraries on its link lines, tools in its rules; Ninja builds) must belong to a Debian package that scripts/install-deps.sh names, or that one of those
# depends on (Depends only: the install skips Recommends). Prints the package to add and
# fails otherwise.
#   scripts/check-packages.sh [--packages "LIST"] BUILD_DIR ...
# --packages checks against another list instead of the install list.
set -euo pipefail
cd "$(dirname "$0")/.."

listed=$(scripts/install-deps.sh --list)
if [ "${1:-}" = --packages ]; then
  listed=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--packages LIST] BUILD_DIR ..." >&2; exit 2; }

# shellcheck disable=SC2086 # one word a package
closure=$( (printf '%s\n' $listed
  apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $listed 2>/dev/null | grep -E '^[a-z0-9]') |
  sed 's/:.*//' | sort -u)

# Prints every file under /usr that the build in $1 loaded or uses. A library found by path
# but never linked (an optional part of a find module) does not count, nor do the
# toolchain's own programs (CMAKE_AR and the like): CMake takes whichever of several
# equivalent tools it finds (llvm-ar where LLVM is installed, else binutils' ar).
found_files() {
  local cache=$1/CMakeCache.txt dir config file
  local rules=("$1/build.ninja" "$1/CMakeFiles/rules.ninja")
  while read -r dir; do
    for config in "$dir"/*Config.cmake "$dir"/*-config.cmake; do
      if [ -f "$config" ]; then echo "$config"; fi
    done
  done < <(sed -n 's/^[A-Za-z0-9_.+-]*_DIR:PATH=//p' "$cache" | grep '^/usr/' | sort -u)
  while read -r file; do
    if [ -f "$file" ] && grep -qsF "$file" "${rules[@]}"; then echo "$file"; fi
  done < <(grep -v '^CMAKE_' "$cache" | sed -n 's/^[A-Za-z0-9_.+-]*:FILEPATH=//p' |
    grep '^/usr/' | sort -u)
}

# Prints "FILE PACKAGE" for each FILE on standard input that a Debian package owns,
# trying the path as named and then with links resolved; one dpkg call per pass.
owners() {
  local -a files
  mapfile -t files
  [ ${#files[@]} -gt 0 ] || return 0
  local -A owner=()
  local line package path file
  while IFS= read -r line; do
    package=${line%%: *}
    path=${line#*: }
    owner[$path]=${package%%:*}
  done < <(dpkg -S "${files[@]}" 2>/dev/null | grep -v '^diversion by')
  local -a unowned=()
  for file in "${files[@]}"; do
    [ -n "${owner[$file]:-}" ] || unowned+=("$(readlink -f "$file")")
  done
  if [ ${#unowned[@]} -gt 0 ]; then
    while IFS= read -r line; do
      package=${line%%: *}
      path=${line#*: }
      owner[$path]=${package%%:*}
    done < <(dpkg -S "${unowned[@]}" 2>/dev/null | grep -v '^diversion by')
  fi
  for file in "${files[@]}"; do
    package=${owner[$file]:-${owner[$(readlink -f "$file")]:-}}
    [ -z "$package" ] || echo "$file $package"
  done
}

declare -A reported=()
for build in "$@"; do
  if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "check-packages: $build is not a configured build folder" >&2
    exit 2
  fi
  while read -r file package; do
    [ -z "${reported[$package]:-}" ] || continue
    # A here-string, not a pipe: grep -q leaves at the first match, and under pipefail
    # the writer's broken pipe would read as "not found".
    if ! grep -qx "$package" <<<"$closure"; then
      echo "check-packages: add $package to scripts/install-deps.sh: $build uses its $file," \
        "and a fresh machine would not have it." >&2
      reported[$package]=1
    fi
  done < <(found_files "$build" | owners)
done
[ ${#reported[@]} -eq 0 ]
