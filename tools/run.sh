#!/usr/bin/env bash
# Builds the desktop program and starts it; a file argument is opened as the data to encode.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -x build/bin/TaviEncoder ]; then
  exec build/bin/TaviEncoder "$@"
else
  exec build/bin/tavi-encode --help
fi
