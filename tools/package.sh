#!/usr/bin/env bash
# Builds the Debian package build-package/tavi-encoder_<version>_amd64.deb (a RelWithDebInfo
# build for /usr, stripped by cpack, every library linked shared). With --check it then tries the package on this machine
# as a user gets it: installs it with apt-get (which brings its dependencies), runs
# tavi-encode, tavi-decode and the desktop program from /usr/bin, opens the manual pages,
# validates the installed menu entry, checks the installed C library and Python module
# (tools/check-installed-lib.sh, where present), then removes and purges the package and
# checks that none of its files is left.
#
#   bash tools/package.sh            # build the package
#   bash tools/package.sh --check    # build it, install it, try it, remove it (CI)
#
# --check needs root or sudo (apt-get). A tavi-encoder package installed before is replaced
# and removed at the end like the one built here.
set -euo pipefail
case "${1:-}" in
  "") check=0 ;;
  --check) check=1 ;;
  *)
    echo "usage: $0 [--check]" >&2
    exit 64
    ;;
esac
cd "$(dirname "$0")/.."
bash tools/deps.sh
build=build-package
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DTAVI_TESTS=OFF \
      -DTAVI_STATIC_CLI=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/tavi-encoder_*.deb
(cd "$build" && cpack -G DEB >cpack.log) || { cat "$build/cpack.log" >&2; exit 1; }
debs=("$build"/tavi-encoder_*_amd64.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "package: cpack made no tavi-encoder_*_amd64.deb" >&2; exit 1; }
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends
[ "$check" = 1 ] || exit 0

sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive
work=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then
    $sudo_cmd apt-get purge -y -qq tavi-encoder >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
check() {  # check "what" command...: one line per check
  local what=$1
  shift
  if "$@" >"$work/check.log" 2>&1; then
    passed=$((passed + 1))
    echo "package: ok: $what"
  else
    failed=$((failed + 1))
    echo "package: FAILED: $what" >&2
    tail -n 20 "$work/check.log" >&2
  fi
}

if dpkg-query -W -f='${Status}' tavi-encoder 2>/dev/null | grep -q "install ok installed"; then
  echo "package: an installed tavi-encoder is replaced by the one built here"
fi
installed=1
$sudo_cmd apt-get install -y -qq "./$deb" >"$work/apt-install.log" 2>&1 ||
  { cat "$work/apt-install.log" >&2; exit 1; }
dpkg-query -L tavi-encoder | sort >"$work/files"
echo "package: installed, $(wc -l <"$work/files") paths"

# The command line from /usr/bin: text and binary data through PNG and PDF and back.
round_trip() {
  local format=$1
  head -c 300 /dev/urandom >"$work/data.bin"
  [ "$(command -v tavi-encode)" = /usr/bin/tavi-encode ] &&
    /usr/bin/tavi-encode --ratio 30 "$work/data.bin" -o "$work/symbol.$format" &&
    /usr/bin/tavi-decode "$work/symbol.$format" -o "$work/back.bin" &&
    cmp "$work/data.bin" "$work/back.bin" &&
    /usr/bin/tavi-encode --text "Lot 4711" -o "$work/text.$format" &&
    [ "$(/usr/bin/tavi-decode "$work/text.$format")" = "Lot 4711" ]
}
check "tavi-encode and tavi-decode round trip through PNG" round_trip png
check "tavi-encode and tavi-decode round trip through PDF" round_trip pdf
check "tavi-encode --version" /usr/bin/tavi-encode --version
# The desktop program starts and keeps running (ended by timeout: status 124), without and
# with a file to open.
starts() {
  local status=0
  QT_QPA_PLATFORM=offscreen timeout 4 /usr/bin/TaviEncoder "$@" || status=$?
  [ "$status" -eq 124 ]
}
printf 'Lot 4711\n' >"$work/start.txt"
check "TaviEncoder starts" starts
check "TaviEncoder starts with a file" starts "$work/start.txt"
check "TaviEncoder keeps no settings in /usr" test ! -e /usr/bin/TaviEncoder.ini
check "the help pages are installed" test -f /usr/share/tavi-encoder/help/index.htm
check "man -w tavi-encode" man -w tavi-encode
check "man -w tavi-decode" man -w tavi-decode
check "man -w TaviEncoder" man -w TaviEncoder
check "man tavi-encode renders" sh -c 'MANWIDTH=80 man -P cat tavi-encode | grep -q "EXIT STATUS"'
check "desktop-file-validate of the installed menu entry" \
  desktop-file-validate /usr/share/applications/tavi-encoder.desktop
check "the icon is in the hicolor theme" \
  test -f /usr/share/icons/hicolor/scalable/apps/tavi-encoder.svg -a \
       -f /usr/share/icons/hicolor/48x48/apps/tavi-encoder.png
if [ -f tools/check-installed-lib.sh ]; then
  check "the installed C library and Python module" bash tools/check-installed-lib.sh /usr
fi

# Removed and purged: none of the package's files is left, nor any folder that no other
# package owns.
$sudo_cmd apt-get remove -y -qq tavi-encoder >/dev/null
# A package with no configuration files is gone after the removal; purge what would be left.
if dpkg-query -W tavi-encoder >/dev/null 2>&1; then
  $sudo_cmd apt-get purge -y -qq tavi-encoder >/dev/null
fi
installed=0
left() {
  local path leftover=0
  while read -r path; do
    [ "$path" = "/." ] && continue
    if [ -d "$path" ] && ! [ -L "$path" ]; then
      if ! dpkg-query -S "$path" >/dev/null 2>&1; then
        echo "folder left: $path"
        leftover=1
      fi
    elif [ -e "$path" ] || [ -L "$path" ]; then
      echo "file left: $path"
      leftover=1
    fi
  done <"$work/files"
  return $leftover
}
check "tavi-encoder is no longer installed" sh -c '! dpkg-query -W -f="\${Status}" tavi-encoder 2>/dev/null | grep -q "ok installed"'
check "nothing of the package is left in /usr" left
echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
