#!/usr/bin/env bash
# The one entry point: installs what the build needs, configures, builds, then runs or tests.
#   ./build.sh run    build and run the main job (the effect renderer on its demonstration signal)
#   ./build.sh test   build with ASan+UBSan and run the whole suite, then the threaded tests under TSan,
#                     then each fuzz target briefly (clang, libFuzzer)
#   ./build.sh deps   only install the packages the build needs
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev libsndfile1-dev sox
  libfreetype-dev fonts-liberation fonts-wqy-microhei
  binutils-mingw-w64-i686
  clang libclang-rt-14-dev
  python3 python3-numpy python3-scipy python3-pil
  libicu-dev nettle-dev
  libcurl4-openssl-dev libxmlrpc-epi-dev libexpat1-dev openssl ca-certificates
  zint zxing-cpp-tools
)

install_deps() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

jobs() { nproc 2>/dev/null || echo 2; }

build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$(jobs)"
}

test_preset() {
  build_preset "$1"
  ctest --preset "$1" -j "$(jobs)" --timeout 300
}

mode="${1:-}"
case "$mode" in
  deps)
    install_deps
    ;;
  run)
    install_deps
    build_preset default
    shift
    build/default/tools/ambr-render/ambr-render "$@"
    ;;
  test)
    install_deps
    test_preset asan
    test_preset tsan
    test_preset fuzz
    ;;
  *)
    echo "usage: $0 run|test|deps" >&2
    exit 2
    ;;
esac
