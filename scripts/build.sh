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
if command -v ccache >/dev/null; then
  flags+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" "$@" >/dev/null
cmake --build "$dir" --parallel "${OSTREL_JOBS:-$(nproc)}"
