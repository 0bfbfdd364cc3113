#!/usr/bin/env bash
# Configures and builds one tree. Usage: scripts/build.sh [release|asan] [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
shift || true
case "$kind" in
  release) dir=${OSTREL_BUILD_DIR:-build}; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_WERROR=ON) ;;
  asan) dir=${OSTREL_BUILD_DIR:-build-asan}; flags=(-DCMAKE_BUILD_TYPE=Debug -DOSTREL_SANITIZE=ON -DOSTREL_BUILD_TESTS=ON -DOSTREL_WERROR=ON) ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
# A compiler cache where one is installed (rebuilds of the same tree).
# Paths relative to the checkout and no build folder in the hash, so that other checkouts and
# worktrees of the same sources share the cache (with -g the folder is hashed by default; debug
# info may then name the checkout that compiled a file first).
if command -v ccache >/dev/null; then
  flags+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" "$@" >/dev/null
cmake --build "$dir" --parallel "${OSTREL_JOBS:-$(nproc)}"
