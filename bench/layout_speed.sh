#!/usr/bin/env bash
# Runs the optimiser benchmark on a fixed list of instances at level 4 with a
# 30-minute limit (long enough never to stop a search early), compares every
# run's layouts with the dumps kept under bench/baseline/ and prints seconds per
# instance and the total.
#
#   bench/layout_speed.sh [--baseline-commit COMMIT] [--write-baseline]
#                         [--jobs N] [--build DIR] [--out DIR]
#                         [--only NAME[,NAME...]] [--threads N]
#
#   --baseline-commit COMMIT (or --baseline COMMIT)
#                      also build optimise_bench from COMMIT (exported into a
#                      temporary folder, with this tree's benchmark program so
#                      that both dump alike, and the build type of this tree's
#                      build) and run it on every instance right before the new
#                      one: the two seconds of an instance are measured back to
#                      back on this machine in this run
#   --write-baseline   write bench/baseline/<instance>.dump from the COMMIT
#                      binary (once, with the code before a speed change) and
#                      its seconds to bench/baseline/seconds.csv, then stop
#   --jobs N           instances run at once (default 1; each run uses one core,
#                      the old and new run of one instance never overlap)
#   --build DIR        build folder of this tree (default build)
#   --out DIR          where the binaries, dumps, logs and the table are kept
#                      (default DIR/bench/speed-run under the build folder)
#   --only NAMES       run only these instances of the list
#   --threads N        also run the new binary with N worker threads on every
#                      instance, right after its one-thread run, compare its
#                      layouts with the baseline too and print its wall seconds
#                      beside the one-thread run's (the one-thread run is then
#                      pinned to --threads 1; take --jobs 1 for wall figures)
#
# Seconds are user CPU seconds of the process (/usr/bin/time %U), which move
# less with the load of a shared machine than the wall clock; the wall seconds
# are printed beside them. Without a commit the seconds recorded in
# bench/baseline/seconds.csv are printed as "before". The new binary's dumps
# are compared with bench/baseline/; the old binary's dumps are written to
# OUT/old/ and checked byte for byte against the same files ("old=base").
# Exit status 0 when every new layout is identical and valid.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
data=${VETRIX_BENCH_DATA:-$here/../shared/bench-data}
[ -d "$data" ] || data=/work/shared/bench-data
baseline_dir=$here/bench/baseline
build=$here/build
out=""
commit=""
write=0
jobs=1
only=""
threads=0
while [ $# -gt 0 ]; do
  case "$1" in
    --baseline|--baseline-commit) commit=$2; shift 2 ;;
    --write-baseline) write=1; shift ;;
    --jobs) jobs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
if [ "$write" = 1 ] && [ -z "$commit" ]; then
  echo "--write-baseline needs --baseline-commit COMMIT" >&2
  exit 2
fi
if [ ! -x /usr/bin/time ]; then
  echo "/usr/bin/time is needed to measure CPU seconds" >&2
  exit 2
fi
case "$jobs" in ''|*[!0-9]*|0) echo "--jobs needs a positive number" >&2; exit 2 ;; esac
case "$threads" in ''|*[!0-9]*) echo "--threads needs a positive number" >&2; exit 2 ;; esac
build=$(mkdir -p "$build" && cd "$build" && pwd)
[ -n "$out" ] || out=$build/bench/speed-run
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -rf "$out/old" "$out/new" "$out/par" "$out/bin"
mkdir -p "$out/old" "$out/new" "$out/par" "$out/bin"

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

tree=""
cleanup() {
  if [ -n "$tree" ] && [ -d "$tree" ]; then rm -rf "$tree"; fi
}
trap cleanup EXIT

export CCACHE_BASEDIR=$here CCACHE_NOHASHDIR=true
echo "building optimise_bench in $build" >&2
[ -f "$build/CMakeCache.txt" ] || cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target optimise_bench >/dev/null
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
# Copies, so that a rebuild of the tree during a long run cannot swap the binary.
new_bin=$out/bin/optimise_bench.new
cp "$build/bench/optimise_bench" "$new_bin"
echo "new: $(git -C "$here" rev-parse --short HEAD)$(git -C "$here" diff --quiet HEAD -- src bench || echo ' (with changes not committed)')" > "$out/revisions.txt"

old_bin=""
if [ -n "$commit" ]; then
  full=$(git -C "$here" rev-parse --verify --quiet "$commit^{commit}") || {
    echo "no such commit: $commit" >&2
    exit 2
  }
  tree=$(mktemp -d)
  git -C "$here" archive --format=tar "$full" | tar -x -C "$tree"
  cp "$here/bench/optimise_bench.cpp" "$here/bench/CMakeLists.txt" "$tree/bench/"
  echo "building optimise_bench of $commit ($build_type)" >&2
  (export CCACHE_BASEDIR=$tree
   cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE="${build_type:-RelWithDebInfo}" >/dev/null &&
   cmake --build "$tree/build" -j2 --target optimise_bench >/dev/null)
  old_bin=$out/bin/optimise_bench.old
  cp "$tree/build/bench/optimise_bench" "$old_bin"
  rm -rf "$tree"
  tree=""
  echo "old: $(git -C "$here" rev-parse --short "$full")" >> "$out/revisions.txt"
fi

# run BIN NAME OUT EXTRA...: one instance; its output goes to OUT.log, the
# user and wall seconds to OUT.time
run() {
  local bin=$1 name=$2 dest=$3
  shift 3
  read -r items bins <<< "$(files_of "$name")"
  /usr/bin/time -f '%U %e' -o "$dest.time" \
    "$bin" --items "$items" --bins "$bins" --level 4 --minutes 30 "$@" > "$dest.log" 2>&1 || true
}
user_of() { [ -s "$1.time" ] && tail -1 "$1.time" | cut -d' ' -f1; }
wall_of() { [ -s "$1.time" ] && tail -1 "$1.time" | cut -d' ' -f2; }

old_one() {
  local name=$1
  if [ "$write" = 1 ]; then
    mkdir -p "$baseline_dir"
    run "$old_bin" "$name" "$out/old/$name" --dump "$baseline_dir/$name.dump"
  else
    run "$old_bin" "$name" "$out/old/$name" --dump "$out/old/$name.dump"
  fi
  echo "  before $name $(user_of "$out/old/$name") s" >&2
}
new_one() {
  local name=$1
  if [ "$threads" -gt 0 ]; then
    run "$new_bin" "$name" "$out/new/$name" --dump "$out/new/$name.dump" --compare "$baseline_dir/$name.dump" --threads 1
    echo "  after  $name $(user_of "$out/new/$name") s" >&2
    run "$new_bin" "$name" "$out/par/$name" --dump "$out/par/$name.dump" --compare "$baseline_dir/$name.dump" \
      --threads "$threads"
    echo "  after  $name at $threads threads $(wall_of "$out/par/$name") s wall" >&2
  else
    run "$new_bin" "$name" "$out/new/$name" --dump "$out/new/$name.dump" --compare "$baseline_dir/$name.dump"
    echo "  after  $name $(user_of "$out/new/$name") s" >&2
  fi
}
pair() {
  if [ -n "$old_bin" ]; then old_one "$1"; fi
  if [ "$write" = 0 ]; then new_one "$1"; fi
}

# every instance, at most $jobs at once
n=0
for name in "${instances[@]}"; do
  pair "$name" &
  n=$((n + 1))
  if [ "$n" -ge "$jobs" ]; then wait -n || true; n=$((n - 1)); fi
done
wait

if [ "$write" = 1 ]; then
  {
    echo "instance,seconds"
    for name in "${instances[@]}"; do echo "$name,$(user_of "$out/old/$name")"; done
  } > "$baseline_dir/seconds.csv"
  cat "$baseline_dir/seconds.csv"
  exit 0
fi

add() { awk -v a="$1" -v b="${2:-0}" 'BEGIN { print a + b }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1fx", a / b; else printf "-" }'; }

status=0
tb=0 ta=0 wb=0 wa=0 wp=0
ph=""
if [ "$threads" -gt 0 ]; then ph="$threads thr (s)"; fi
{
  cat "$out/revisions.txt"
  printf '%-22s %11s %11s %11s %11s %9s %6s %8s %12s %9s\n' instance "before (s)" "after (s)" "b wall (s)" "a wall (s)" identical valid old=base \
    "$ph" "${ph:+identical}"
  for name in "${instances[@]}"; do
    if [ -n "$old_bin" ]; then
      before=$(user_of "$out/old/$name" || true)
      bwall=$(wall_of "$out/old/$name" || true)
      if cmp -s "$out/old/$name.dump" "$baseline_dir/$name.dump"; then oldsame=yes; else oldsame=no; fi
    else
      before=$(sed -n "s/^$name,//p" "$baseline_dir/seconds.csv" 2>/dev/null | tail -1)
      bwall=""
      oldsame=""
    fi
    after=$(user_of "$out/new/$name" || true)
    awall=$(wall_of "$out/new/$name" || true)
    same=$(sed -n 's/^identical=//p' "$out/new/$name.log" | tail -1)
    valid=$(sed -n 's/.* valid=\([a-z]*\).*/\1/p' "$out/new/$name.log" | tail -1)
    pwall="" psame=""
    if [ "$threads" -gt 0 ]; then
      pwall=$(wall_of "$out/par/$name" || true)
      psame=$(sed -n 's/^identical=//p' "$out/par/$name.log" | tail -1)
      pvalid=$(sed -n 's/.* valid=\([a-z]*\).*/\1/p' "$out/par/$name.log" | tail -1)
      [ "$psame" = yes ] && [ "$pvalid" = yes ] || { psame=${psame:-no}; status=1; }
      wp=$(add "$wp" "$pwall")
    fi
    printf '%-22s %11s %11s %11s %11s %9s %6s %8s %12s %9s\n' "$name" "${before:--}" "${after:--}" "${bwall:--}" "${awall:--}" \
      "${same:-no}" "${valid:-no}" "${oldsame:--}" "${pwall:-${ph:+-}}" "$psame"
    [ "$same" = yes ] && [ "$valid" = yes ] || status=1
    tb=$(add "$tb" "$before"); ta=$(add "$ta" "$after")
    wb=$(add "$wb" "$bwall"); wa=$(add "$wa" "$awall")
  done
  printf '%-22s %11s %11s %11s %11s %9s %6s %8s %12s\n' total "$tb" "$ta" "$wb" "$wa" "" "" "" "${ph:+$wp}"
  echo "speed-up $(ratio "$tb" "$ta") in CPU seconds, $(ratio "$wb" "$wa") in wall seconds"
  if [ "$threads" -gt 0 ]; then echo "$threads threads against one: $(ratio "$wa" "$wp") in wall seconds"; fi
  [ -n "$old_bin" ] || echo "(before: seconds recorded in bench/baseline/seconds.csv)"
} | tee "$out/table.txt"
exit $status
