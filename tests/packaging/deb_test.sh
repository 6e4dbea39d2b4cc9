#!/usr/bin/env bash
# The Debian package, built with CPack in the build folder, installs nothing on
# this machine: it is unpacked into a temporary folder. It holds the listed
# files under /usr, names the Qt libraries among its computed dependencies, and
# its programs run: both print their version, viterbi-cli encodes, and viterbi
# starts headless and is still running after a moment.
#   deb_test.sh CPACK BUILD_DIR APP_ID VERSION
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cpack=$1 build=$2 id=$3 version=$4
failed=0
fail() { echo "FAIL: $*"; failed=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! (cd "$build" && "$cpack" -G DEB -B "$work/out") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack -G DEB failed"
  exit 1
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single package: ${debs[*]}"; exit 1; }
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = viterbi ] || fail "package name $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libqt6widgets6 libqt6charts6 qt6-qpa-plugins; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | LC_ALL=C sort)
expected=$("$here/installed_files.sh" "$id")
[ "$contents" = "$expected" ] ||
  fail "package files differ from the list:"$'\n'"$(diff <(echo "$expected") <(echo "$contents"))"

dpkg-deb -x "$deb" "$work/root" || { echo "FAIL: dpkg-deb -x failed"; exit 1; }
bin=$work/root/usr/bin
out=$("$bin/viterbi-cli" --version 2>&1)
[ "$out" = "viterbi-cli $version" ] || fail "viterbi-cli --version printed '$out'"
out=$("$bin/viterbi-cli" encode -g 111,101,011 1011 2>&1)
[ "$out" = 110101001011010111 ] || fail "viterbi-cli encode printed '$out'"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin/viterbi" --version 2>&1)
[ "$out" = "viterbi $version" ] || fail "viterbi --version printed '$out'"

# Started without a display on Qt's offscreen platform, the application runs
# its message loop until timeout stops it (status 124); an earlier end is a
# failure.
QT_QPA_PLATFORM=offscreen timeout 3 "$bin/viterbi" </dev/null >"$work/viterbi.log" 2>&1
status=$?
if [ $status -ne 124 ]; then
  cat "$work/viterbi.log"
  fail "viterbi ended with status $status before it was stopped"
fi

[ $failed -eq 0 ] && echo PASS
exit $failed
