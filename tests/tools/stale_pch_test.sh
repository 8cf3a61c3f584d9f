#!/usr/bin/env bash
# A system header that changes under a built tree but keeps an older time
# stamp (as a package upgrade leaves it) does not break the next build: the
# build of tools/setup.sh builds the precompiled header again, without the
# tree being deleted. Both ways are tried: a tree whose precompiled header's
# inputs were noted, and one built before any note was kept.
# Usage: stale_pch_test.sh <top of the source tree>
set -uo pipefail
top="$1"
. "$top/tools/setup.sh"
if ! command -v clang++ >/dev/null; then
  echo "clang++ missing: nothing to test"
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# A small project whose precompiled header includes a header of a fake
# system folder, given as the system's are (-isystem), built as the real
# tree is: clang, the precompiled header's own time stamps left out.
mkdir -p "$work/src/sys"
cat >"$work/src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(stale LANGUAGES CXX)
add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
add_executable(answer main.cpp)
target_include_directories(answer SYSTEM PRIVATE ${CMAKE_SOURCE_DIR}/sys)
target_precompile_headers(answer PRIVATE <fake_system.h>)
CMAKE
printf '#include <cstdio>\nint main() { std::printf("%%d\\n", kAnswer); }\n' >"$work/src/main.cpp"

# The fake system header holds `value`; its time stamp stays that of 2020.
system_header() {
  printf '#pragma once\n// version %s\ninline constexpr int kAnswer = %s;\n' "$1" "$1" >"$work/src/sys/fake_system.h"
  touch -d '2020-01-01 00:00:00' "$work/src/sys/fake_system.h"
}

for kind in noted unnoted; do
  tree="$work/build-$kind"
  system_header 41
  CC=clang CXX=clang++ cmake -S "$work/src" -B "$tree" >/dev/null || { fail "$kind: configure"; continue; }
  vetrix_build_tree "$tree" >"$work/first.log" 2>&1 || { fail "$kind: first build"; cat "$work/first.log"; continue; }
  [ "$("$tree/answer")" = 41 ] || fail "$kind: the first build does not answer 41"
  [ "$kind" = unnoted ] && find "$tree" -name '*.pch.inputs' -delete
  # The upgrade: other content, an older time stamp than the built files;
  # then a source of the tree changes, as the next pull brings.
  system_header 4242
  touch "$work/src/main.cpp"
  # Plain make sees nothing new and clang refuses the stale header: the case is real.
  if cmake --build "$tree" >"$work/plain.log" 2>&1 ||
    ! grep -q 'has been modified since the precompiled header' "$work/plain.log"; then
    fail "$kind: the changed header went unnoticed by clang, the test proves nothing"
    cat "$work/plain.log"
  fi
  if ! vetrix_build_tree "$tree" >"$work/again.log" 2>&1; then
    fail "$kind: the build after the change fails"
    cat "$work/again.log"
    continue
  fi
  [ "$("$tree/answer")" = 4242 ] || fail "$kind: the rebuilt program does not answer 4242"
  # Noted inputs drop the precompiled header before clang can refuse it.
  if [ "$kind" = noted ] && grep -q 'has been modified since' "$work/again.log"; then
    fail "noted: clang refused the precompiled header before it was dropped"
  fi
  # And the next build has nothing to do again.
  vetrix_build_tree "$tree" >"$work/third.log" 2>&1 || fail "$kind: the build after that fails"
  grep -q 'built again' "$work/third.log" && fail "$kind: a third build drops the header again"
done
[ "$failures" -eq 0 ] && echo "stale precompiled headers are built again"
exit "$failures"
