#!/usr/bin/env bash
# Searches the simulated days for faults with new seeds, outside the suite.
# The suite replays each day's fixed list of seeds; this plays seeds drawn
# from the clock, one run of a day after another, until the minutes given are
# up, and prints every day that failed with the line that puts it in the
# day's list once the fault is mended.
#
#   tools/explore_days.sh [minutes] [day ...]
#
#   minutes  how long to search in all (default 10)
#   day      SettingsFiles, ExportFolders, StoreAndBookings, ShapesAndFiles,
#            InputWindow (default: all five, in turn)
#
# VETRIX_EXPLORE_SECONDS sets how long one run plays its seed (default 60).
# The test programs of build/ are built first. Every run's output is kept in
# build/explore/.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
minutes="${1:-10}"
shift || true
days=("$@")
[ ${#days[@]} -eq 0 ] && days=(SettingsFiles ExportFolders StoreAndBookings ShapesAndFiles InputWindow)
seconds="${VETRIX_EXPLORE_SECONDS:-60}"

# Each day's test program and the file that holds its list.
program_of() {
  case "$1" in
    SettingsFiles) echo "test_ui tests/ui/settings_day_test.cpp" ;;
    InputWindow) echo "test_ui tests/ui/input_window_sim_test.cpp" ;;
    ExportFolders) echo "test_machine tests/machine/export_day_test.cpp" ;;
    StoreAndBookings) echo "test_results tests/results/store_bookings_sim_test.cpp" ;;
    ShapesAndFiles) echo "test_shapedialogs tests/shapedialogs/simulated_shapes_test.cpp" ;;
    *) echo "unknown day: $1" >&2; exit 2 ;;
  esac
}

targets=()
for day in "${days[@]}"; do
  spec="$(program_of "$day")" || exit 2
  targets+=("${spec%% *}")
done
. "$top/tools/setup.sh"
if [ ! -f "$top/build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=true
vetrix_build_tree "$top/build" -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}" >/dev/null

logs="$top/build/explore/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$logs"
export QT_QPA_PLATFORM=offscreen
end=$((SECONDS + minutes * 60))
runs=0
found=()
while [ $SECONDS -lt $end ]; do
  for day in "${days[@]}"; do
    [ $SECONDS -lt $end ] || break
    read -r target file <<<"$(program_of "$day")"
    program="$(find "$top/build" -type f -name "$target" -perm -u+x | head -n 1)"
    runs=$((runs + 1))
    log="$logs/$day-$runs.log"
    status=0
    (cd "$logs" && VETRIX_SIM_SECONDS="$seconds" "$program" --gtest_filter="SimulatedDay.$day" >"$log" 2>&1) || status=$?
    played="$(grep -o "SimulatedDay.$day: [0-9]* days" "$log" | tail -n 1 || true)"
    echo "explore: $played, $(grep -o 'seed [0-9]*' "$log" | head -n 1), exit $status"
    [ "$status" -eq 0 ] && continue
    replays="$(grep -o 'VETRIX_SIM_SEED=[0-9]* VETRIX_SIM_DAY=[0-9]*' "$log" | sort -u || true)"
    [ -n "$replays" ] || replays="(no report: see $log)"
    while read -r replay; do
      seed="$(sed -n 's/.*VETRIX_SIM_SEED=\([0-9]*\).*/\1/p' <<<"$replay")"
      one="$(sed -n 's/.*VETRIX_SIM_DAY=\([0-9]*\).*/\1/p' <<<"$replay")"
      if [ -n "$seed" ]; then
        found+=("SimulatedDay.$day: $replay (log $log); once mended, add {$seed, $one, $one} to the list in $file")
      else
        found+=("SimulatedDay.$day: $replay")
      fi
    done <<<"$replays"
  done
done
echo "explore: $runs runs in $minutes minutes, logs in $logs"
if [ ${#found[@]} -eq 0 ]; then
  echo "explore: every day held"
  exit 0
fi
echo "explore: failing days:"
printf '  %s\n' "${found[@]}"
exit 1
