#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass Debian's validators; the
# metainfo's screenshots (shown here with a sample address) are images of the
# README.
#   desktop_files_test.sh SOURCE_DIR PACKAGING_BUILD_DIR APP_ID
set -uo pipefail
source_dir=$1 dir=$2 id=$3
failed=0
fail() { echo "FAIL: $*"; failed=1; }

entry=$dir/$id.desktop
if ! out=$(desktop-file-validate "$entry" 2>&1); then
  fail "desktop-file-validate: $out"
elif grep -E 'error|warning' <<<"$out"; then
  fail "desktop-file-validate complains"
fi
# A hint stays: Science is a main category of its own as well (kept so that the
# entry appears under Education and Science).
grep -qx 'Name=VITERBI' "$entry" || fail "Name is not VITERBI"
grep -qx 'Categories=Education;Science;' "$entry" || fail "Categories are not Education;Science;"
grep -q '^Comment=.*dekodieren' "$entry" || fail "no German Comment"
grep -qx "Icon=$id" "$entry" || fail "Icon is not $id"

for metainfo in "$dir/$id.metainfo.xml" "$dir/sample-screenshots.metainfo.xml"; do
  out=$(appstreamcli validate --no-net "$metainfo" 2>&1) ||
    fail "appstreamcli validate $(basename "$metainfo"): $out"
  ! grep -qE '^[EWI]:' <<<"$out" || fail "appstreamcli validate $(basename "$metainfo"): $out"
done
grep -q '<description>' "$dir/$id.metainfo.xml" || fail "no description"
grep -q 'Lehr- und Vorführprogramm' "$dir/$id.metainfo.xml" || fail "the description is not German"

images=$(grep -oE 'docs/images/[A-Za-z0-9_.-]+\.png' "$dir/sample-screenshots.metainfo.xml")
[ -n "$images" ] || fail "no screenshots with a sample address"
for image in $images; do
  [ -f "$source_dir/$image" ] || fail "$image does not exist"
  grep -qF "($image)" "$source_dir/README.md" || fail "$image is not shown in the README"
done

[ $failed -eq 0 ] && echo PASS
exit $failed
