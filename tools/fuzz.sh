#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs every fuzz_* target found there for FUZZ_SECONDS seconds each (default
# 60), one after the other. Each starts from its corpus fuzz/corpus/<target>/ (copied: the runs
# do not grow the stored corpus) and uses fuzz/<target>.dict where there is one, and the
# libFuzzer flags of the one line in fuzz/<target>.options where there is one. A crash, leak,
# sanitizer report or timeout fails the script; the input that caused it is kept in
# build-fuzz/findings/<target>/.
#
#   bash tools/fuzz.sh                    # all targets, a minute each
#   FUZZ_SECONDS=600 bash tools/fuzz.sh fuzz_write   # one target, ten minutes
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
seconds="${FUZZ_SECONDS:-60}"
build=build-fuzz
cmake -S . -B "$build" -DTAVI_FUZZ=ON -DTAVI_GUI=OFF -DTAVI_TESTS=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
      >/dev/null
cmake --build "$build" -j "$(nproc)"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(find "$build/bin" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x \
                         -printf '%f\n' | sort)
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no fuzz_* targets were built" >&2
  exit 1
fi

failed=()
for t in "${targets[@]}"; do
  work="$build/corpus/$t"
  findings="$build/findings/$t"
  rm -rf "$work"
  mkdir -p "$work" "$findings"
  if [ -d "fuzz/corpus/$t" ]; then
    cp -r "fuzz/corpus/$t/." "$work/"
  fi
  args=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1
        -artifact_prefix="$findings/")
  if [ -f "fuzz/$t.dict" ]; then
    args+=(-dict="fuzz/$t.dict")
  fi
  if [ -f "fuzz/$t.options" ]; then
    read -r -a extra < "fuzz/$t.options"
    args+=("${extra[@]}")
  fi
  echo "fuzz: $t for ${seconds} s"
  if ! ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}" \
       LSAN_OPTIONS="suppressions=$PWD/tests/render/lsan.supp:${LSAN_OPTIONS:-}" \
       "$build/bin/$t" "${args[@]}" "$work" >"$build/$t.log" 2>&1; then
    echo "fuzz: $t FAILED; the last lines of $build/$t.log:" >&2
    tail -n 40 "$build/$t.log" >&2
    failed+=("$t")
  else
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^Done' "$build/$t.log" || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]} (inputs in $build/findings/)" >&2
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran ${seconds} s each without a finding"
