#!/usr/bin/env bash
# Cross-compiles the Qt-free Windows sources with their test program (tests/win32/cross/) and
# runs it under wine. Usage: scripts/win-test.sh [build folder] [test name filter]
# Exits 77 (skipped) with a message when the MinGW compiler or wine is not installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-win32}
filter=${2:-}

compiler=x86_64-w64-mingw32-g++-posix
wine=""
for candidate in "${OSTREL_WINE:-}" /usr/lib/wine/wine64 "$(command -v wine64 || true)" \
                 "$(command -v wine || true)"; do
  if [ -n "$candidate" ] && [ -x "$candidate" ]; then wine=$candidate; break; fi
done
if ! command -v "$compiler" >/dev/null; then
  echo "win-test: skipped: $compiler is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi
if [ -z "$wine" ]; then
  echo "win-test: skipped: wine64 is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi

cmake -S "$root/tests/win32/cross" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" --parallel "${OSTREL_JOBS:-3}"

# A prefix of the tests' own, made on the first run; no Mono or Gecko installer is asked for.
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "win-test: creating the wine prefix $WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1 || true
fi
status=0
"$wine" "$build/win32_tests.exe" ${filter:+"$filter"} || status=$?
# The prefix's wine server would otherwise linger for a few seconds after the last program.
"$(dirname "$wine")/wineserver" -k 2>/dev/null || true
exit $status
