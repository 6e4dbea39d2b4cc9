#!/usr/bin/env bash
# 'cmake --install' into a temporary prefix yields exactly the listed files
# (installed_files.sh); the icons have their sizes, the installed tree passes
# appstreamcli's check of metainfo, desktop entry and icon together, and the
# installed command-line tool runs.
#   install_test.sh CMAKE BUILD_DIR APP_ID VERSION
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cmake=$1 build=$2 id=$3 version=$4
failed=0
fail() { echo "FAIL: $*"; failed=1; }
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

if ! out=$("$cmake" --install "$build" --prefix "$prefix" 2>&1); then
  echo "$out"
  fail "cmake --install failed"
fi
installed=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
expected=$("$here/installed_files.sh" "$id")
[ "$installed" = "$expected" ] ||
  fail "installed files differ from the list:"$'\n'"$(diff <(echo "$expected") <(echo "$installed"))"

# A PNG's width and height stand big-endian at bytes 16 to 23.
for size in 16 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$png" ] || continue
  dimensions=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3 * 256 + $4, $7 * 256 + $8}')
  [ "$dimensions" = "$size $size" ] || fail "icon ${size}x${size} is $dimensions"
done

if ! out=$(appstreamcli validate-tree --no-net "$prefix" 2>&1) || grep -qE '^[EW]:' <<<"$out"; then
  fail "appstreamcli validate-tree: $out"
fi

out=$("$prefix/bin/viterbi-cli" --version 2>&1)
[ "$out" = "viterbi-cli $version" ] || fail "installed viterbi-cli --version printed '$out'"

[ $failed -eq 0 ] && echo PASS
exit $failed
