#!/usr/bin/env bash
# Second build tree (build-sanitize) with clang and -fsanitize=address,undefined:
# builds everything, runs every test there, then builds the fuzz targets of
# tests/fuzz and runs each from the fixtures for VETRIX_FUZZ_SECONDS (60) seconds.
# A finding stops the script with a non-zero status; fuzz findings are kept in
# build-sanitize/fuzz/<target>/ (crash-*, timeout-*, oom-*).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$top/tools/setup.sh"
VETRIX_PACKAGES+=(clang libclang-rt-14-dev)
vetrix_install_packages

tree="$top/build-sanitize"
seconds="${VETRIX_FUZZ_SECONDS:-60}"
jobs="${VETRIX_JOBS:-$(nproc 2>/dev/null || echo 2)}"
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=true
if [ ! -f "$tree/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVETRIX_SANITIZE=ON -DVETRIX_FUZZ=ON
fi
start=$SECONDS
cmake --build "$tree" -j "$jobs"
echo "sanitize: build took $((SECONDS - start)) s"

# Leak reports stay on, with nothing suppressed.
export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
start=$SECONDS
(cd "$tree" && ctest --output-on-failure -j "$jobs")
echo "sanitize: tests took $((SECONDS - start)) s"

# Seeds: the fixtures of each reader (for result files a saved result of two solutions).
seeds_for() {
  case "$1" in
    fuzz_dxf) echo "$top/tests/data/dxf" ;;
    fuzz_shape_records) echo "$top/tests/data/records" ;;
    fuzz_work_sheet) echo "$top/tests/data/worksheet" ;;
    fuzz_result_file) echo "$top/tests/fuzz/seeds/result" ;;
    fuzz_ini | fuzz_language) echo "$top/data" ;;
  esac
}
start=$SECONDS
for bin in "$tree"/tests/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name="$(basename "$bin")"
  work="$tree/fuzz/$name"
  mkdir -p "$work/corpus"
  seeds="$(seeds_for "$name")"
  if [ -n "$seeds" ]; then
    find "$seeds" -maxdepth 1 -type f ! -name '*.py' -exec cp -n {} "$work/corpus/" \;
  fi
  echo "sanitize: fuzzing $name for $seconds s"
  (cd "$work" && "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 corpus >"$work/log.txt" 2>&1) || {
    tail -n 60 "$work/log.txt"
    echo "sanitize: $name found a fault; the input is in $work"
    exit 1
  }
  grep -E '^stat::number_of_executed_units' "$work/log.txt" || true
done
echo "sanitize: fuzzing took $((SECONDS - start)) s"
