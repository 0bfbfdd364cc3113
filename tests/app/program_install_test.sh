#!/usr/bin/env bash
# The program as a packager installs it: `cmake --install` into a scratch prefix puts the
# program, its assets, the desktop entry, the icons, the AppStream metadata and the manual
# pages in their places; the desktop entry and the metadata pass desktop-file-validate and
# appstreamcli validate; the installed program answers --help and --version, and started with
# the source and build trees out of its reach (an empty folder mounted over each, in a mount
# namespace of its own; the build tree first, as it may lie inside the source tree) it shows
# its window in the language chosen and reads its assets (the tray's and the notifications'
# icons, the translation sources) from the prefix.
# Usage: program_install_test.sh <build tree> <source tree>
set -u
build=$(realpath "$1")
source=$(realpath "$2")
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
id=com.corvane.Ostrel

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
  || { cat "$work/install.log"; fail "cmake --install failed"; }
for file in bin/ostrel bin/ostrel-inspect share/ostrel/assets/i18n/ru.json \
            share/ostrel/assets/img/app_icon-256.png share/applications/$id.desktop \
            share/metainfo/$id.metainfo.xml share/icons/hicolor/48x48/apps/$id.png \
            share/icons/hicolor/512x512/apps/$id.png share/icons/hicolor/scalable/apps/$id.svg \
            share/man/man1/ostrel.1 share/man/man1/ostrel-inspect.1; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
# Nothing of the Windows layout on Linux.
[ -e "$prefix/bin/data" ] && fail "assets installed beside the program (bin/data)"

desktop-file-validate "$prefix/share/applications/$id.desktop" >"$work/validate.log" 2>&1 \
  || { cat "$work/validate.log"; fail "desktop-file-validate failed"; }
grep -q '^Comment\[ru\]=' "$prefix/share/applications/$id.desktop" || fail "no Russian comment"
grep -q '^Comment\[zh_TW\]=' "$prefix/share/applications/$id.desktop" || fail "no Traditional Chinese comment"
[ "$(grep -c '^Comment\[' "$prefix/share/applications/$id.desktop")" -eq 21 ] \
  || fail "not 21 translated comments"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 \
  || { cat "$work/appstream.log"; fail "appstreamcli validate failed"; }

"$prefix/bin/ostrel" --version >"$work/version.txt" 2>&1 || fail "--version failed"
grep -qx 'Ostrel [0-9.]*' "$work/version.txt" || fail "--version printed: $(cat "$work/version.txt")"
"$prefix/bin/ostrel" --help >"$work/help.txt" 2>&1 || fail "--help failed"
grep -q '^Usage: ostrel ' "$work/help.txt" || fail "--help printed: $(cat "$work/help.txt")"

# The suppressions of the leak check live in the source tree, which the program will not see.
cp "$source/tests/lsan.supp" "$work/lsan.supp"
export LSAN_OPTIONS=suppressions=$work/lsan.supp:print_suppressions=0

start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"
mkdir -p "$XDG_DATA_HOME/Corvane/Ostrel"
printf '{"ostrel.locale": "ru"}\n' >"$XDG_DATA_HOME/Corvane/Ostrel/settings.json"
namespace=(unshare -m)
[ "$(id -u)" -eq 0 ] || namespace=(unshare -rm)
"${namespace[@]}" sh -c '
  for tree in "$@"; do mount -t tmpfs -o ro none "$tree" || exit 97; done
  [ -e "$1/CMakeCache.txt" ] && exit 97
  exec "'"$prefix"'/bin/ostrel" -v' hide "$build" "$source" >"$log" 2>&1 &
pid=$!
sleep 0.5
kill -0 "$pid" 2>/dev/null || { wait "$pid"; [ $? -eq 97 ] && fail "could not hide the trees"; }
wait_for_window
sleep 1
grep -q 'Interface language: ru' "$log" || fail "not in Russian"
grep -q "Assets: $prefix/share/ostrel\$" "$log" || fail "the assets were not found in the prefix"
# The images the tray and the notifications show are read from there.
[ -s "$prefix/share/ostrel/assets/img/app_icon-256.png" ] || fail "no notification icon in the prefix"
ls "$prefix"/share/ostrel/assets/img/tray_icon_*.ico >/dev/null 2>&1 || fail "no tray icons in the prefix"
grep -iE 'no such file|cannot open|qrc:/.*(error|not )' "$log" && fail "the program reported a missing file"
warnings | grep -q . && fail "warnings: $(warnings)"
kill -TERM "$pid"
wait_for_end "the installed program did not end on SIGTERM"
[ "$status" -eq 0 ] || fail "the installed program ended with $status"
echo "PASS"
