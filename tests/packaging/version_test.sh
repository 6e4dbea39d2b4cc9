#!/usr/bin/env bash
# Both programs print the project's version, the window application without a
# display and before Qt starts; without a display and without --version it
# says plainly that it needs one.
#   version_test.sh VITERBI VITERBI_CLI VERSION
set -uo pipefail
viterbi=$1 cli=$2 version=$3
failed=0
fail() { echo "FAIL: $*"; failed=1; }
headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

out=$("${headless[@]}" "$viterbi" --version 2>&1) || fail "viterbi --version exited with $?"
[ "$out" = "viterbi $version" ] || fail "viterbi --version printed '$out'"
out=$("$cli" --version 2>&1) || fail "viterbi-cli --version exited with $?"
[ "$out" = "viterbi-cli $version" ] || fail "viterbi-cli --version printed '$out'"

out=$("${headless[@]}" "$viterbi" 2>&1 </dev/null)
status=$?
[ $status -eq 1 ] || fail "viterbi without a display exited with $status"
grep -q 'needs a graphical session' <<<"$out" || fail "viterbi without a display printed '$out'"

[ $failed -eq 0 ] && echo PASS
exit $failed
