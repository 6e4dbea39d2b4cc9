#!/usr/bin/env bash
# The manual page of viterbi-cli describes exactly the commands that
# 'viterbi-cli --help' lists, every long option of each, and the project's
# version.
#   man_page_test.sh VITERBI_CLI MAN_PAGE VERSION
set -uo pipefail
cli=$1 page=$2 version=$3
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# roff writes a minus as \- ; compare with plain text.
text=$(sed 's/\\-/-/g' "$page")
commands=$("$cli" --help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF {print $1}')
[ -n "$commands" ] || fail "no commands found in 'viterbi-cli --help'"
# The items of the section BEFEHLE: a .TP line, then .B or .BI with the name.
described=$(sed -n '/^\.SH BEFEHLE/,/^\.SH /p' <<<"$text" |
  awk 'prev == ".TP" {gsub(/"/, ""); print $2} {prev = $1}')
[ "$(sort <<<"$commands")" = "$(sort <<<"$described")" ] ||
  fail "commands of --help: $(echo $commands); described in the manual page: $(echo $described)"

for command in $commands; do
  for option in $("$cli" "$command" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u); do
    grep -qF -- "$option" <<<"$text" || fail "option $option of '$command' is not in the manual page"
  done
done
head -n 3 "$page" | grep -q "^\.TH VITERBI-CLI 1 .*\"VITERBI $version\"" ||
  fail "the manual page does not carry version $version"

[ $failed -eq 0 ] && echo PASS
exit $failed
