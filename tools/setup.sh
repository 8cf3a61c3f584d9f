# Shared by run.sh and test.sh: install what is missing, then configure and build.
# Sourced, not run.

VETRIX_PACKAGES=(
  g++ clang lld cmake make pkg-config ccache
  qt6-base-dev libgl-dev
  libsqlite3-dev sqlite3 libpugixml-dev libxlsxwriter-dev libzip-dev libxml2-dev libfreexl-dev
  libgtest-dev libgmock-dev
  fonts-noto-cjk fonts-wqy-zenhei fonts-dejavu-core poppler-utils qt6-translations-l10n
  libxml2-utils libwmf-bin python3 python3-openpyxl python3-ezdxf python3-shapely xvfb xauth
  exfat-fuse exfatprogs fuse3 e2fsprogs util-linux
)

vetrix_install_packages() {
  local missing=()
  local p
  for p in "${VETRIX_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing. Install them as root, then run this again:"
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

vetrix_build() {
  local top="$1"
  # Let a fresh clone in another folder (as CI makes) reuse the compiler cache.
  export CCACHE_BASEDIR="$top"
  export CCACHE_NOHASHDIR=true
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  # clang: with its precompiled headers the build takes about half the time
  # of g++ (a tree configured before keeps the compiler it has).
  if [ ! -f "$top/build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  vetrix_build_tree "$top/build" -j "$jobs"
}

# A precompiled header holds the system headers it read. When an upgrade
# changes one of them but keeps its packaged, older time stamp, make sees
# nothing new and clang refuses the precompiled header ("file ... has been
# modified since the precompiled header ... was built"). So each precompiled
# header's inputs outside the tree (size, times, file) are noted after a build,
# and a precompiled header whose inputs changed is dropped before the next one:
# make builds it again, and what uses it. A tree built before any note was
# kept is mended by building once more after clang's refusal.

# The fingerprint of the files outside the tree that a precompiled header was
# built from, read from its dependency file <header>.pch.d.
vetrix_pch_inputs() {
  { sed -e 's/\\$//' "$1" | tr ' ' '\n' | grep '^/' | sort -u |
    xargs -r stat -L -c '%n %s %Y %Z %i' 2>&1 || true; } | cksum
}

# Drops the precompiled headers of tree $1 whose outside inputs changed.
vetrix_drop_stale_pch() {
  local d pch
  while IFS= read -r -d '' d; do
    pch="${d%.d}"
    [ -f "$pch" ] && [ -f "$pch.inputs" ] || continue
    if [ "$(vetrix_pch_inputs "$d")" != "$(cat "$pch.inputs")" ]; then
      echo "A system header changed since $pch was built: it is built again."
      rm -f "$pch" "$pch.inputs"
    fi
  done < <(find "$1" -name '*.pch.d' -print0 2>/dev/null)
  return 0
}

# Notes the outside inputs of every precompiled header of tree $1.
vetrix_note_pch_inputs() {
  local d
  while IFS= read -r -d '' d; do
    if [ -f "${d%.d}" ]; then vetrix_pch_inputs "$d" >"${d%.d}.inputs"; fi
  done < <(find "$1" -name '*.pch.d' -print0 2>/dev/null)
  return 0
}

# cmake --build on tree $1 with the arguments that follow, precompiled headers
# built again where a system header changed under them.
vetrix_build_tree() {
  local tree="$1"
  shift
  vetrix_drop_stale_pch "$tree"
  local log status=0
  log="$(mktemp)"
  { cmake --build "$tree" "$@" 2>&1 || echo "$?" >"$log.status"; } | tee "$log"
  if [ -f "$log.status" ]; then status="$(cat "$log.status")"; fi
  if [ "$status" -ne 0 ] && grep -q 'has been modified since the precompiled header' "$log"; then
    echo "A system header changed under the precompiled headers of $tree: they are built again."
    find "$tree" -name '*.pch' -delete
    status=0
    cmake --build "$tree" "$@" || status=$?
  fi
  rm -f "$log" "$log.status"
  if [ "$status" -eq 0 ]; then vetrix_note_pch_inputs "$tree"; fi
  return "$status"
}
