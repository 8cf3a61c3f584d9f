#!/usr/bin/env bash
# Second build tree (build-sanitize) with clang and -fsanitize=address,undefined:
# builds the program and the tests, runs every test there, then builds the fuzz
# targets of tests/fuzz, replays every input that ever broke a reader
# (tests/fuzz/reproducers/<target>/) and fuzzes each target from its seeds for
# VETRIX_FUZZ_SECONDS (60) seconds.
# A finding stops the script with a non-zero status; fuzz findings are kept in
# build-sanitize/fuzz/<target>/ (crash-*, timeout-*, oom-*).
#
# A third tree (build-tsan) with clang and -fsanitize=thread builds the
# optimiser's tests and optimise_bench and runs them with several worker
# threads: the tests, then the benchmark on two instances of the bench data
# (when ../shared/bench-data or /work/shared/bench-data is there), their
# layouts compared with bench/baseline/. It runs with the test suite
# (not with VETRIX_SANITIZE_SUITE=0); VETRIX_SANITIZE_THREADS=0 leaves it out.
#
# VETRIX_SANITIZE_GROUPS limits the test programs built and run to the named
# groups of tests/ (as "machine optimiser ui") and single test files by their
# path under tests/ (as "ui/grid_entry_test.cpp"); without Qt groups or files
# the Qt side is not built. A tree built before takes the new choice. VETRIX_SANITIZE_SUITE=0 builds and runs the fuzz targets only (the
# replays and the fuzzing), not the test suite under the sanitizers, nor the Qt
# side. VETRIX_JOBS sets the build and test jobs (default: every core).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$top/tools/setup.sh"
VETRIX_PACKAGES+=(clang libclang-rt-14-dev)
vetrix_install_packages

tree="${VETRIX_SANITIZE_TREE:-$top/build-sanitize}"
seconds="${VETRIX_FUZZ_SECONDS:-60}"
jobs="${VETRIX_JOBS:-$(nproc 2>/dev/null || echo 2)}"
groups="${VETRIX_SANITIZE_GROUPS:-}"
suite="${VETRIX_SANITIZE_SUITE:-1}"
threads="${VETRIX_SANITIZE_THREADS:-1}"
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=true
build_qt=ON
if [ -n "$groups" ] && ! tr ' ' '\n' <<<"$groups" | grep -Eq '(^|_|/)qt($|_|/)|^shapedialogs|^ui'; then
  build_qt=OFF
fi
[ "$suite" = 0 ] && build_qt=OFF
# -O1 with line tables only: the sanitizers' usual build, far quicker to
# compile than -O2 -g, and its reports still name files and lines. The choice of
# tests and of the Qt side is set again on a tree that exists.
CC=clang CXX=clang++ cmake -S "$top" -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DVETRIX_SANITIZE=ON -DVETRIX_FUZZ=ON -DVETRIX_BUILD_BENCH=OFF \
  -DVETRIX_BUILD_QT="$build_qt" -DVETRIX_TEST_GROUPS="${groups// /;}" >/dev/null
# ctest starts the tests in order of the times it recorded, the longest first;
# a new tree has none, and a long test begun last keeps every other job waiting
# (under the sanitizers a test takes several times its time). A tree without
# times of its own takes those of the plain build (build/), whose order holds.
seed_test_times() {
  local own="$1/Testing/Temporary/CTestCostData.txt" plain="$top/build/Testing/Temporary/CTestCostData.txt"
  if [ ! -f "$own" ] && [ -f "$plain" ]; then
    mkdir -p "$(dirname "$own")"
    cp "$plain" "$own"
  fi
}
start=$SECONDS
# The fuzz targets and the core first, so that a broken reader shows early.
fuzz_targets=()
for f in "$top"/tests/fuzz/fuzz_*.cpp; do fuzz_targets+=("$(basename "$f" .cpp)"); done
vetrix_build_tree "$tree" -j "$jobs" --target "${fuzz_targets[@]}"
echo "sanitize: core and fuzz targets built in $((SECONDS - start)) s"
# Leak reports stay on; tools/lsan.supp names the one leak of the C library
# that a test brings out.
export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$top/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
if [ "$suite" != 0 ]; then
  vetrix_build_tree "$tree" -j "$jobs"
  echo "sanitize: build took $((SECONDS - start)) s"
  start=$SECONDS
  seed_test_times "$tree"
  (cd "$tree" && ctest --output-on-failure -j "$jobs")
  echo "sanitize: tests took $((SECONDS - start)) s"
fi
if [ "$suite" != 0 ] && [ "$threads" != 0 ]; then
  # ThreadSanitizer: the optimiser lays out on worker threads.
  tsan_tree="${VETRIX_TSAN_TREE:-$top/build-tsan}"
  if [ ! -f "$tsan_tree/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$top" -B "$tsan_tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
      -DVETRIX_TSAN=ON -DVETRIX_BUILD_QT=OFF -DVETRIX_TEST_GROUPS=optimiser
  fi
  start=$SECONDS
  vetrix_build_tree "$tsan_tree" -j "$jobs" --target test_optimiser optimise_bench
  echo "sanitize: thread tree built in $((SECONDS - start)) s"
  start=$SECONDS
  seed_test_times "$tsan_tree"
  # The tests at the machine's own thread count (the parallel tests set theirs).
  (cd "$tsan_tree" && TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" ctest --output-on-failure -j "$jobs")
  data="$top/../shared/bench-data"
  [ -d "$data" ] || data=/work/shared/bench-data
  if [ -d "$data" ]; then
    for name in A2 Class_03.2bp_100_1; do
      case "$name" in
        A*) files="$data/roadef2018/$name" ;;
        *) files="$data/berkey1987/$name" ;;
      esac
      echo "sanitize: optimise_bench on $name with 4 threads"
      TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" "$tsan_tree/bench/optimise_bench" \
        --items "${files}_items.csv" --bins "${files}_bins.csv" --level 4 --minutes 30 --threads 4 \
        --compare "$top/bench/baseline/$name.dump"
    done
  else
    echo "sanitize: no bench data, optimise_bench not run under ThreadSanitizer"
  fi
  echo "sanitize: thread tree ran in $((SECONDS - start)) s"
fi

# Seeds: the fixtures of each reader and files the program writes
# (tests/fuzz/seeds/<target>/); reproducers are seeds too.
seeds_for() {
  case "$1" in
    fuzz_dxf) echo "$top/tests/data/dxf" ;;
    fuzz_shape_records) echo "$top/tests/data/records" ;;
    fuzz_work_sheet) echo "$top/tests/data/worksheet" ;;
    fuzz_ini | fuzz_language) echo "$top/data" ;;
    fuzz_order_xml) echo "$top/tests/data/xml" ;;
    fuzz_xlsx) echo "$top/tests/data/xlsx" ;;
    fuzz_dat) echo "$top/tests/data/records"; echo "$top/tests/data/dxf" ;;
  esac
  echo "$top/tests/fuzz/seeds/${1#fuzz_}"
  echo "$top/tests/fuzz/reproducers/${1#fuzz_}"
}
# An input is a hang after 60 s, far above what any seed of the corpus takes.
fuzz_options=(-timeout=60 -rss_limit_mb=2048 -max_len=65536)
# The seeds too slow to fuzz from (tests/fuzz/slow_seeds.txt): each is a test of
# the sanitizer tree instead, replayed once, and stays out of the corpus, so
# that the seeds' replay takes a small part of the budget and the rest goes
# to new inputs.
slow_seeds_of() {
  awk -v target="$1" '$1 == target { print $2 }' "$top/tests/fuzz/slow_seeds.txt"
}
# What a target's budget went to, from its log: the runs of its seeds (the
# count at libFuzzer's INITED line), then the new inputs tried and the new
# units among them. A target whose seeds took the whole budget tried none
# and says so.
fuzz_report() {
  local name="$1" log="$2" seeds="$3" inited total new
  inited=$(sed -n 's/^#\([0-9]*\)[[:space:]]*INITED.*/\1/p' "$log" | head -n 1)
  total=$(sed -n 's/^stat::number_of_executed_units:[[:space:]]*//p' "$log" | head -n 1)
  new=$(grep -c '^#[0-9]*[[:space:]]*NEW ' "$log" || true)
  if [ -z "$inited" ] || [ -z "$total" ] || [ "$total" -le "$inited" ]; then
    echo "sanitize: $name NOT FUZZED: replaying its $seeds seeds took the whole $seconds s, no new input was tried"
  else
    echo "sanitize: $name tried $((total - inited)) new inputs after its $seeds seeds ($new new units)"
  fi
}
# One target: its reproducers replayed, then fuzzed from its seeds. What it
# has to say goes to $work/out.txt; a fault found leaves $work/failed.
fuzz_one() {
  local name="$1" bin="$tree/tests/fuzz/$1" work="$tree/fuzz/$1" f seeds
  local reproducers=()
  mkdir -p "$work/corpus"
  rm -f "$work/failed"
  exec >"$work/out.txt" 2>&1
  if [ -d "$top/tests/fuzz/reproducers/${name#fuzz_}" ]; then
    while IFS= read -r -d '' f; do reproducers+=("$f"); done \
      < <(find "$top/tests/fuzz/reproducers/${name#fuzz_}" -type f -print0 | sort -z)
  fi
  if [ ${#reproducers[@]} -gt 0 ]; then
    echo "sanitize: $name replays ${#reproducers[@]} reproducer(s)"
    (cd "$work" && "$bin" "${fuzz_options[@]}" "${reproducers[@]}" >"$work/replay.txt" 2>&1) || {
      tail -n 60 "$work/replay.txt"
      echo "sanitize: $name fails on a reproducer (log: $work/replay.txt)"
      touch "$work/failed"
      return 0
    }
  fi
  # Each run starts from the seeds alone: units found by earlier runs would
  # make the replay, and with it what the budget leaves, grow run by run.
  rm -rf "$work/corpus"
  mkdir -p "$work/corpus"
  for seeds in $(seeds_for "$name"); do
    [ -d "$seeds" ] || continue
    # The *_long fixtures hold thousands of rows for the row-count tests; one
    # pass over them takes minutes under the sanitizers, so they seed nothing.
    find "$seeds" -maxdepth 1 -type f ! -name '*.py' ! -name '*_long.*' -size -65537c \
      -exec cp -n {} "$work/corpus/" \;
  done
  for f in $(slow_seeds_of "$name"); do rm -f "$work/corpus/$(basename "$f")"; done
  local seeded
  seeded=$(find "$work/corpus" -maxdepth 1 -type f | wc -l)
  # The seeds' replay is timed first, on its own, and the fuzzing run is given
  # that time twice over (a loaded machine may replay slower the second time)
  # on top of its budget: the budget itself goes to new inputs, however long
  # the replay takes on the machine at hand.
  local replay_start=$SECONDS replayed total
  (cd "$work" && "$bin" "${fuzz_options[@]}" -runs=0 corpus >"$work/seeds.txt" 2>&1) || {
    tail -n 60 "$work/seeds.txt"
    echo "sanitize: $name fails on one of its seeds (log: $work/seeds.txt)"
    touch "$work/failed"
    return 0
  }
  replayed=$((SECONDS - replay_start))
  total=$((seconds + 2 * replayed + 1))
  echo "sanitize: fuzzing $name for $seconds s after its seeds' replay (${replayed} s)"
  (cd "$work" && "$bin" "${fuzz_options[@]}" -max_total_time="$total" -print_final_stats=1 \
    corpus >"$work/log.txt" 2>&1) || {
    tail -n 60 "$work/log.txt"
    echo "sanitize: $name found a fault; the input is in $work"
    touch "$work/failed"
    return 0
  }
  fuzz_report "$name" "$work/log.txt" "$seeded"
}
# The targets run side by side, each a single process for its whole time, at
# most half as many at once as there are jobs, so that each keeps a core to
# itself with room to spare, and no more than memory for their bound
# (-rss_limit_mb) allows; each says what it found when all are done.
at_once=$(( $(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || echo 0) / (2560 * 1024) ))
[ "$at_once" -le $((jobs / 2)) ] || at_once=$((jobs / 2))
[ "$at_once" -ge 1 ] || at_once=1
start=$SECONDS
running=0
for name in "${fuzz_targets[@]}"; do
  if [ "$running" -ge "$at_once" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$name" &
  running=$((running + 1))
done
wait
found=0
for name in "${fuzz_targets[@]}"; do
  cat "$tree/fuzz/$name/out.txt"
  if [ -f "$tree/fuzz/$name/failed" ]; then found=1; fi
done
[ "$found" = 0 ] || exit 1
echo "sanitize: fuzzing took $((SECONDS - start)) s"
