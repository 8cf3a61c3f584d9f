#!/usr/bin/env bash
# Builds the program and every test (installing the Debian packages needed) and runs the tests.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$top/tools/setup.sh"
vetrix_install_packages
vetrix_build "$top"
cd "$top/build"
jobs=$(nproc 2>/dev/null || echo 2)
status=0
ctest --output-on-failure -j "$jobs" || status=$?
exit $status
