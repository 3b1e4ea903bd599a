#!/usr/bin/env bash
# Builds the desktop program and starts it; a file argument is opened as the data to encode.
# Without a graphical desktop (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM) it says so and
# names the command-line encoder instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ ! -x build/bin/TaviEncoder ]; then
  exec build/bin/tavi-encode --help
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<TEXT
run.sh: the Tavi Code Encoder is a desktop program and needs a graphical desktop, but no
display is set (DISPLAY and WAYLAND_DISPLAY are empty). Start it from a desktop session, or
encode on the command line: build/bin/tavi-encode --help (and build/bin/tavi-decode --help).
TEXT
  exit 1
fi
exec build/bin/TaviEncoder "$@"
