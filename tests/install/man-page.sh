#!/usr/bin/env bash
# Checks a manual page against its program: every option that `PROGRAM --help` prints is in
# the page and every option of the page is in the help; every exit status of the page's EXIT
# STATUS section is one the help names; groff formats the page without a warning. With - for
# PROGRAM (a program without --help) only the last.
#
#   man-page.sh PROGRAM PAGE
set -uo pipefail
program=$1
page=$2
fail=0

warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "FAIL: groff warns about $(basename "$page"):"
  echo "$warnings"
  fail=1
fi
[ "$program" = - ] && exit $fail

# Options: a dash or two, then a letter, not inside a word ("1-bit", "label-####.png").
options() { grep -oE '(^|[^A-Za-z0-9_#-])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[^-]*//' | sort -u; }

help_text=$("$program" --help) || { echo "FAIL: $program --help exits with $?"; exit 1; }
# The page as a reader sees it: one long line per paragraph, no hyphenation, plain text.
page_text=$(groff -man -Tascii -rLL=400n -rHY=0 -P-c -P-b -P-o -P-u "$page" 2>&1) ||
  { echo "FAIL: groff cannot format $page"; exit 1; }

help_options=$(options <<<"$help_text")
page_options=$(options <<<"$page_text")
for o in $(comm -23 <(echo "$help_options") <(echo "$page_options")); do
  echo "FAIL: $o is in '$(basename "$program") --help' but not in $(basename "$page")"
  fail=1
done
for o in $(comm -13 <(echo "$help_options") <(echo "$page_options")); do
  echo "FAIL: $o is in $(basename "$page") but not in '$(basename "$program") --help'"
  fail=1
done
[ "$(wc -l <<<"$help_options")" -ge 5 ] || { echo "FAIL: too few options found in --help"; fail=1; }

# Exit statuses: the tags of the EXIT STATUS section, each named in the help's "Exit status:"
# paragraph ("Exit status: 0 ..., 1 ..., 2 usage error").
statuses=$(awk '/^EXIT STATUS/ { on = 1; next } /^[A-Z]/ { on = 0 }
                on && /^       [0-9]+( |$)/ { print $1 }' <<<"$page_text")
[ -n "$statuses" ] || { echo "FAIL: $(basename "$page") lists no exit status"; fail=1; }
help_exit=$(sed -n '/^Exit status:/,/^$/p' <<<"$help_text" | tr '\n' ' ')
for s in $statuses; do
  grep -qE "(: |, )$s [a-z]" <<<"$help_exit" ||
    { echo "FAIL: exit status $s of the page is not in the help's 'Exit status:'"; fail=1; }
done
for s in $(grep -oE '(: |, )[0-9]+ [a-z]' <<<"$help_exit" | grep -oE '[0-9]+'); do
  grep -qx "$s" <<<"$statuses" ||
    { echo "FAIL: exit status $s of the help is not in the page's EXIT STATUS"; fail=1; }
done

[ $fail -eq 0 ] && echo "$(basename "$page"): $(wc -l <<<"$page_options") options, exit statuses" $statuses
exit $fail
