#!/usr/bin/env bash
# Builds everything and runs all tests. With TAVI_SANITIZE=1 the build uses AddressSanitizer
# and UndefinedBehaviorSanitizer (in its own build folder).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
if [ "${TAVI_SANITIZE:-0}" = 1 ]; then
  build=build-sanitize
  extra=(-DTAVI_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
else
  build=build
  extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
cmake -S . -B "$build" "${extra[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
