#!/usr/bin/env bash
# Checks the library and the Python module installed under PREFIX (/usr for the package):
# builds examples/c/label.c against it with pkg-config and with CMake's find_package, runs
# both, and imports the module and encodes with it.
#   bash tools/check-installed-lib.sh PREFIX
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 PREFIX" >&2
  exit 2
fi
prefix=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Where the pkg-config file and the module lie under the prefix (for /usr: where they are
# found anyway).
pc_dirs=()
for d in "$prefix"/lib/*/pkgconfig "$prefix"/lib/pkgconfig "$prefix"/lib64/pkgconfig; do
  [ -f "$d/tavicode.pc" ] && pc_dirs+=("$d")
done
if [ ${#pc_dirs[@]} -eq 0 ]; then
  echo "check-installed-lib: no tavicode.pc under $prefix" >&2
  exit 1
fi
export PKG_CONFIG_PATH="${pc_dirs[0]}${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}"
libdir=$(pkg-config --variable=libdir tavicode)
export LD_LIBRARY_PATH="$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

echo "== pkg-config: $(pkg-config --cflags --libs tavicode)"
mkdir "$work/pc"
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -Werror -o "$work/pc/label" "$source_dir/examples/c/label.c" \
  $(pkg-config --cflags --libs tavicode)
(cd "$work/pc" && ./label "Lot 4711 pkg-config")

echo "== CMake: find_package(TaviCode)"
cmake -S "$source_dir/examples/c" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="-Wall -Wextra -Werror" >/dev/null
cmake --build "$work/cmake" >/dev/null
(cd "$work/cmake" && ./label "Lot 4711 CMake")

echo "== Python: import tavicode"
for d in "$prefix"/lib/python3/dist-packages "$prefix"/lib/python3*/site-packages; do
  [ -d "$d" ] && export PYTHONPATH="$d${PYTHONPATH:+:$PYTHONPATH}"
done
(cd "$work" && python3 - "$prefix" <<'PY'
import os, sys
import tavicode
prefix = os.path.realpath(sys.argv[1])
assert os.path.realpath(tavicode.__file__).startswith(prefix + os.sep), tavicode.__file__
symbol = tavicode.encode("Lot 4711")
data, report = tavicode.decode_matrix(symbol.matrix)
assert data == b"Lot 4711", data
print(f"{tavicode.__file__}: {symbol.width} x {symbol.height} cells, read back")
PY
)
echo "check-installed-lib: all good under $prefix"
