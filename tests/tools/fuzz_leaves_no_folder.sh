#!/bin/sh
# A fuzz target leaves nothing in the temporary folder: neither when its run
# ends by itself, nor when it stops on a finding (a failed check aborts), nor
# when it is killed.
# Usage: fuzz_leaves_no_folder.sh <fuzz target> <seed file>
set -u
target=$1
seed=$2
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp "$seed" "$work/corpus/"
failures=0

# Waits until the command `$2` succeeds, polling up to 120 s; else names `$1`.
wait_for() {
  tries=0
  until eval "$2"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 1200 ]; then
      echo "FAILED: waited 120 s for $1"
      return 1
    fi
    sleep 0.1
  done
}

# The temporary folder `$1` holds nothing once the run has ended.
left_nothing() {
  wait_for "the temporary folder of the $2 to be empty (it holds: $(ls -A "$1" | tr '\n' ' '))" \
    "[ -z \"\$(ls -A '$1')\" ]" || failures=$((failures + 1))
}

# A run that ends by itself.
mkdir "$work/tmp-ended"
TMPDIR="$work/tmp-ended" "$target" -runs=200 -artifact_prefix="$work/" "$work/corpus" >"$work/ended.log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  echo "FAILED: the run ended with $status"
  tail -n 20 "$work/ended.log"
  failures=$((failures + 1))
fi
left_nothing "$work/tmp-ended" "run that ended by itself"

# Runs stopped while fuzzing: by an abort as a failed check makes, and killed.
for signal in ABRT KILL; do
  tmp="$work/tmp-$signal"
  mkdir "$tmp"
  TMPDIR="$tmp" "$target" -max_total_time=300 -artifact_prefix="$work/" "$work/corpus" >"$work/$signal.log" 2>&1 &
  pid=$!
  if wait_for "the run to make its folder" "[ -n \"\$(ls -A '$tmp')\" ]"; then
    kill -"$signal" "$pid"
    wait "$pid"
    status=$?
    pid=
    if [ "$status" -eq 0 ]; then
      echo "FAILED: the run stopped by SIG$signal reported success"
      failures=$((failures + 1))
    fi
    left_nothing "$tmp" "run stopped by SIG$signal"
  else
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "no folder left behind"
exit "$failures"
