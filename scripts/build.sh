#!/usr/bin/env bash
# Configures and builds the project for one architecture (default i686, the programs as
# shipped) into build/<arch>, or into DIVOZE_BUILD_DIR when set (a private tree for
# parallel work). Run scripts/install-deps.sh first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
arch=${1:-i686}
build=${DIVOZE_BUILD_DIR:-$top/build/$arch}
cmake -S "$top" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-$arch.cmake" \
  -DCMAKE_BUILD_TYPE=${DIVOZE_BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build" -j"$(nproc)"
