#!/usr/bin/env bash
# Configures and builds the project for one architecture (default i686, the programs as
# shipped) into build/<arch>, or into DIVOZE_BUILD_DIR when set (a private tree for
# parallel work), with DIVOZE_JOBS compile jobs (default: every core). Without further
# arguments everything is built, test programs and benchmarks included; further arguments
# name the targets to build instead ("programs": the programs, their model runtimes and the
# demo generator). DIVOZE_BUILD_TYPE picks the build type: Release (default, no debug
# information), RelWithDebInfo (the same code with debug information) or Debug. Run
# scripts/install-deps.sh first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
arch=${1:-i686}
shift || true
targets=()
for target in "$@"; do targets+=(--target "$target"); done
build=${DIVOZE_BUILD_DIR:-$top/build/$arch}
# A compiler cache in the project's cache folder; paths below the checkout are hashed
# relative to it, so other checkouts (worktrees, CI's fresh clone) share its hits.
launcher=()
if command -v ccache >/dev/null; then
  ccache_env="env;CCACHE_DIR=${DIVOZE_CACHE:-$HOME/.cache/divoze}/ccache;CCACHE_BASEDIR=$top;CCACHE_NOHASHDIR=1;ccache"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER="$ccache_env" -DCMAKE_CXX_COMPILER_LAUNCHER="$ccache_env")
fi
cmake -S "$top" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-$arch.cmake" \
  -DCMAKE_BUILD_TYPE=${DIVOZE_BUILD_TYPE:-Release} \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${DIVOZE_JOBS:-$(nproc)}" "${targets[@]}"
