#!/bin/sh
# optimise_bench refuses an instance whose sizes are no numbers within bounds,
# naming the file and line, and runs a sound one.
# Usage: bench_refuses_bad_sizes.sh OPTIMISE_BENCH DATA_FOLDER
bench=$1
data=$2
fail=0
refused() {  # items bins the line the message names
  out=$("$bench" --items "$data/$1" --bins "$data/$2" --minutes 0.001 2>&1)
  rc=$?
  if [ $rc -eq 0 ] || ! printf '%s\n' "$out" | grep -qF "$3: the size"; then
    echo "FAIL: $1 / $2 not refused at $3 (exit $rc):"
    printf '%s\n' "$out"
    fail=1
  fi
}
refused items_nan.csv bins.csv "items_nan.csv line 3"
refused items_negative.csv bins.csv "items_negative.csv line 4"
refused items_inf.csv bins.csv "items_inf.csv line 2"
refused items_huge.csv bins.csv "items_huge.csv line 2"
refused items.csv bins_word.csv "bins_word.csv line 2"
out=$("$bench" --items "$data/items.csv" --bins "$data/bins.csv" --minutes 0.001 2>&1) || {
  echo "FAIL: a sound instance is not run:"
  printf '%s\n' "$out"
  fail=1
}
printf '%s\n' "$out" | grep -q 'lower_bound=1 ' || { echo "FAIL: lower bound of the sound instance:"; printf '%s\n' "$out"; fail=1; }
exit $fail
