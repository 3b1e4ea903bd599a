#!/usr/bin/env bash
# Checks the desktop menu entry: desktop-file-validate finds nothing to say, it starts the
# program by the name it is installed under with one file (%f), shows the installed icon and
# offers the program for text and for any other file.
#
#   desktop-file.sh ENTRY PROGRAM_NAME ICON_NAME
set -uo pipefail
entry=$1
program=$2
icon=$3
fail=0
report=$(desktop-file-validate "$entry" 2>&1)
status=$?
if [ $status -ne 0 ] || [ -n "$report" ]; then
  echo "FAIL: desktop-file-validate $entry (exit $status):"
  echo "$report"
  fail=1
fi
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Exec)" = "$program %f" ] || { echo "FAIL: Exec=$(key Exec), not '$program %f'"; fail=1; }
[ "$(key TryExec)" = "$program" ] || { echo "FAIL: TryExec=$(key TryExec), not $program"; fail=1; }
[ "$(key Icon)" = "$icon" ] || { echo "FAIL: Icon=$(key Icon), not $icon"; fail=1; }
for type in text/plain application/octet-stream; do
  key MimeType | tr ';' '\n' | grep -qx "$type" || { echo "FAIL: MimeType lacks $type"; fail=1; }
done
exit $fail
