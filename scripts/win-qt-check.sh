#!/usr/bin/env bash
# Type-checks the Windows adapters that use Qt: the MinGW compiler compiles each one
# (-fsyntax-only, no linking) against this machine's Qt and QCoro headers. Qt's API is the same
# on both platforms, so this catches what a Windows build would reject in our code and in its
# Win32 calls; it does not stand in for a Windows build with Qt for Windows.
# Usage: scripts/win-qt-check.sh <QCoro include folders, ':'-separated> <source files...>
# Exits 77 (skipped) with a message when the MinGW compiler is not installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
qcoro_includes=$1
shift
compiler=x86_64-w64-mingw32-g++-posix
if ! command -v "$compiler" >/dev/null; then
  echo "win-qt-check: skipped: $compiler is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi

flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Werror
       # Linux's Qt headers carry no dllimport; MinGW warns where they redeclare a function.
       -Wno-attributes
       -I"$root" $(pkg-config --cflags Qt6Gui Qt6Widgets Qt6DBus Qt6Network Qt6Concurrent))
IFS=: read -r -a folders <<<"$qcoro_includes"
for folder in "${folders[@]}"; do
  # The host's own system folder only after MinGW's: its C library headers are Linux's.
  if [ "$folder" = /usr/include ]; then flags+=(-idirafter "$folder"); else flags+=(-I"$folder"); fi
done

failed=0
for source in "$@"; do
  case $source in
    *.cpp) ;;
    *) continue ;;
  esac
  # The desktop library's Windows build defines these; the store and the core define none.
  defines=(-D_WIN32_WINNT=0x0A00)
  case $source in
    */desktop/*) defines+=(-DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX) ;;
  esac
  if "$compiler" "${flags[@]}" "${defines[@]}" "$source"; then
    echo "ok: ${source#"$root"/}"
  else
    echo "FAILED: ${source#"$root"/}"
    failed=1
  fi
done
exit $failed
