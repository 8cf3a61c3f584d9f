#!/usr/bin/env bash
# Builds the program (installing the Debian packages it needs) and starts it.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$top/tools/setup.sh"
vetrix_install_packages
vetrix_build "$top"
exec "$top/build/src/vetrix" "$@"
