#!/usr/bin/env bash
# Runs the optimiser benchmark on a fixed list of instances at level 4 with a
# 30-minute limit (long enough never to stop a search early), compares every
# run's layouts with the dumps kept under bench/baseline/ and prints seconds per
# instance and the total.
#
#   bench/layout_speed.sh [--baseline COMMIT] [--write-baseline] [--jobs N]
#                         [--build DIR] [--only NAME[,NAME...]]
#
#   --baseline COMMIT  also build optimise_bench from COMMIT (in a temporary
#                      worktree, with this tree's benchmark program so that both
#                      dump alike) and run it first: its seconds are printed beside
#                      the new ones, measured on this machine in this run
#   --write-baseline   write bench/baseline/<instance>.dump from the COMMIT
#                      binary (once, with the code before a speed change) and
#                      its seconds to bench/baseline/seconds.csv, then stop
#   --jobs N           instances run at once (default 1; each run uses one core)
#   --build DIR        build folder of this tree (default build)
#   --only NAMES       run only these instances of the list
#
# Without --baseline the seconds recorded in bench/baseline/seconds.csv are
# printed as "before". Exit status 0 when every layout is identical and valid.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
data=${VETRIX_BENCH_DATA:-$here/../shared/bench-data}
[ -d "$data" ] || data=/work/shared/bench-data
baseline_dir=$here/bench/baseline
build=$here/build
commit=""
write=0
jobs=1
only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --baseline) commit=$2; shift 2 ;;
    --write-baseline) write=1; shift ;;
    --jobs) jobs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
if [ "$write" = 1 ] && [ -z "$commit" ]; then
  echo "--write-baseline needs --baseline COMMIT" >&2
  exit 2
fi

instances=(A2 A8 A13 A14 A15)
for c in 1 2 3 4 5 6; do
  for i in 1 2 3; do instances+=("Class_0$c.2bp_100_$i"); done
done
if [ -n "$only" ]; then
  IFS=, read -r -a instances <<< "$only"
fi

files_of() {  # instance name -> "items bins"
  case "$1" in
    A*) echo "$data/roadef2018/$1_items.csv $data/roadef2018/$1_bins.csv" ;;
    *) echo "$data/berkey1987/$1_items.csv $data/berkey1987/$1_bins.csv" ;;
  esac
}

work=$(mktemp -d)
cleanup() {
  if [ -n "${tree:-}" ] && [ -d "$tree" ]; then git -C "$here" worktree remove --force "$tree" >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

export CCACHE_BASEDIR=$here CCACHE_NOHASHDIR=true
echo "building optimise_bench in $build" >&2
[ -f "$build/CMakeCache.txt" ] || cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j3 --target optimise_bench >/dev/null
new_bin=$build/bench/optimise_bench

old_bin=""
if [ -n "$commit" ]; then
  tree=$work/baseline-tree
  git -C "$here" worktree add --detach "$tree" "$commit" >/dev/null 2>&1
  cp "$here/bench/optimise_bench.cpp" "$here/bench/CMakeLists.txt" "$tree/bench/"
  echo "building optimise_bench of $commit" >&2
  (export CCACHE_BASEDIR=$tree
   cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
   cmake --build "$tree/build" -j3 --target optimise_bench >/dev/null)
  old_bin=$tree/build/bench/optimise_bench
fi

# run BIN NAME OUT EXTRA...: one instance; its output goes to OUT.log
run() {
  local bin=$1 name=$2 out=$3
  shift 3
  read -r items bins <<< "$(files_of "$name")"
  "$bin" --items "$items" --bins "$bins" --level 4 --minutes 30 "$@" > "$out.log" 2>&1 || true
}
seconds_of() { sed -n 's/.* seconds=\([0-9.]*\).*/\1/p' "$1.log" | tail -1; }

# runs "CMD..." for every instance, at most $jobs at once
parallel() {
  local fn=$1 n=0
  for name in "${instances[@]}"; do
    "$fn" "$name" &
    n=$((n + 1))
    if [ "$n" -ge "$jobs" ]; then wait -n || true; n=$((n - 1)); fi
  done
  wait
}

old_one() {
  local name=$1
  if [ "$write" = 1 ]; then
    mkdir -p "$baseline_dir"
    run "$old_bin" "$name" "$work/old.$name" --dump "$baseline_dir/$name.dump"
  else
    run "$old_bin" "$name" "$work/old.$name"
  fi
  echo "  before $name $(seconds_of "$work/old.$name") s" >&2
}
new_one() {
  local name=$1
  mkdir -p "$build/bench/dumps"
  run "$new_bin" "$name" "$work/new.$name" --dump "$build/bench/dumps/$name.dump" --compare "$baseline_dir/$name.dump"
  echo "  after  $name $(seconds_of "$work/new.$name") s" >&2
}

if [ -n "$old_bin" ]; then parallel old_one; fi
if [ "$write" = 1 ]; then
  {
    echo "instance,seconds"
    for name in "${instances[@]}"; do echo "$name,$(seconds_of "$work/old.$name")"; done
  } > "$baseline_dir/seconds.csv"
  cat "$baseline_dir/seconds.csv"
  exit 0
fi
parallel new_one

status=0
total_before=0
total_after=0
printf '%-22s %12s %12s %10s %6s\n' instance "before (s)" "after (s)" identical valid
for name in "${instances[@]}"; do
  if [ -n "$old_bin" ]; then
    before=$(seconds_of "$work/old.$name")
  else
    before=$(sed -n "s/^$name,//p" "$baseline_dir/seconds.csv" 2>/dev/null | tail -1)
  fi
  after=$(seconds_of "$work/new.$name")
  same=$(sed -n 's/^identical=//p' "$work/new.$name.log" | tail -1)
  valid=$(sed -n 's/.* valid=\([a-z]*\).*/\1/p' "$work/new.$name.log" | tail -1)
  printf '%-22s %12s %12s %10s %6s\n' "$name" "${before:--}" "${after:--}" "${same:-no}" "${valid:-no}"
  [ "$same" = yes ] && [ "$valid" = yes ] || status=1
  total_before=$(awk -v a="$total_before" -v b="${before:-0}" 'BEGIN { print a + b }')
  total_after=$(awk -v a="$total_after" -v b="${after:-0}" 'BEGIN { print a + b }')
done
printf '%-22s %12s %12s\n' total "$total_before" "$total_after"
awk -v a="$total_before" -v b="$total_after" 'BEGIN { if (b > 0) printf "speed-up %.1fx\n", a / b }'
[ -n "$old_bin" ] || echo "(before: seconds recorded in bench/baseline/seconds.csv)"
exit $status
