# Shared by run.sh and test.sh: install what is missing, then configure and build.
# Sourced, not run.

VETRIX_PACKAGES=(
  g++ clang lld cmake make pkg-config ccache
  qt6-base-dev libgl-dev
  libsqlite3-dev sqlite3 libpugixml-dev libxlsxwriter-dev libzip-dev libxml2-dev libfreexl-dev
  libgtest-dev libgmock-dev
  fonts-noto-cjk fonts-wqy-zenhei fonts-dejavu-core poppler-utils qt6-translations-l10n
  libxml2-utils libwmf-bin python3 python3-openpyxl python3-ezdxf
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
  cmake --build "$top/build" -j "$jobs"
}
