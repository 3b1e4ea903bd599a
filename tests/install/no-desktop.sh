#!/usr/bin/env bash
# The desktop program started where there is no desktop says so, names the command-line
# encoder and ends with status 1 (not Qt's abort): with no display set at all, and with a
# display that cannot be opened.
#
#   no-desktop.sh PROGRAM
set -uo pipefail
program=$1
fail=0
# A display number no X server listens on: no socket of that number in /tmp/.X11-unix.
display=:$((7000 + RANDOM % 1000))
while [ -e "/tmp/.X11-unix/X${display#:}" ]; do display=:$((${display#:} + 1)); done
for env_case in "" "DISPLAY=$display"; do
  # shellcheck disable=SC2086
  err=$(env -i HOME="${HOME:-/tmp}" PATH=/usr/bin:/bin $env_case timeout 20 "$program" 2>&1 >/dev/null)
  status=$?
  what="with '${env_case:-no display}'"
  [ $status -eq 1 ] || { echo "FAIL: $what: exit status $status, not 1"; fail=1; }
  grep -q "needs a graphical desktop" <<<"$err" ||
    { echo "FAIL: $what: no word of the desktop it needs:"; echo "$err"; fail=1; }
  grep -q "tavi-encode --help" <<<"$err" ||
    { echo "FAIL: $what: the command-line encoder is not named:"; echo "$err"; fail=1; }
  echo "$what, exit status $status:"
  echo "$err"
done
exit $fail
