#!/usr/bin/env bash
# Writes PNGs of the real program's shell and About page: light, dark, and in Arabic (right to
# left). Each look runs the program under its own X server and session bus with scratch home
# folders, its settings file written before the start ("theme_mode", "locale", stored under the
# settings file's "ostrel." prefix).
# Usage: scripts/screenshots.sh [output folder, default docs/screenshots]
# Needs a build with the tests (OSTREL_BUILD_DIR, default build-asan), for the window grabber.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/${OSTREL_BUILD_DIR:-build-asan}
program=$build/bin/ostrel
grab=$(find "$build" -name window_grab -type f -perm -u+x | head -n 1)
[ -x "$program" ] || { echo "no program at $program: build first" >&2; exit 1; }
[ -n "$grab" ] || { echo "no window_grab in $build: build with the tests" >&2; exit 1; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

# One look: <name> <settings JSON>. Runs inside with-display.sh.
if [ "${1:-}" = "--look" ]; then
  name=$2 settings=$3 out=$4
  work=$(mktemp -d)
  log=$work/ostrel.log
  cleanup() {
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    [ -n "${keyring:-}" ] && kill "$keyring" 2>/dev/null
    rm -rf "$work"
  }
  trap cleanup EXIT
  export XDG_DATA_HOME=$work/data
  . "$root/tests/support/program_test.sh"
  start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"
  mkdir -p "$XDG_DATA_HOME/Corvane/Ostrel"
  printf '%s\n' "$settings" >"$XDG_DATA_HOME/Corvane/Ostrel/settings.json"
  "$program" >"$log" 2>&1 &
  pid=$!
  window=
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || fail "the program ended at start"
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window"
  # Past the first frames and the theme's change.
  for _ in $(seq 50); do
    [ "$("$grab" "$window" "$work/probe.png")" -gt 8 ] && break
    sleep 0.2
  done
  sleep 1.5
  "$grab" "$window" "$out/shell-$name.png" >/dev/null
  # The About page through the app bar's menu, its first item.
  # Grabs into $2 until the window looks different from $1 (up to 20 s), then lets it settle.
  grab_changed() {
    for _ in $(seq 100); do
      "$grab" "$window" "$2" >/dev/null
      cmp -s "$1" "$2" || { sleep 1.5; "$grab" "$window" "$2" >/dev/null; return 0; }
      sleep 0.2
    done
    fail "the window did not change after a click"
  }
  # The menu button sits at the start of the app bar: the right end in a right-to-left language.
  x=24; [ "$name" = ar ] && x=$(( $(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p') - 24 ))
  xdotool mousemove --window "$window" "$x" 28 click 1
  grab_changed "$out/shell-$name.png" "$work/menu.png"
  # The About page through the menu's first item, 40 below the button.
  xdotool mousemove --window "$window" "$x" 80 click 1
  grab_changed "$work/menu.png" "$work/about.png"
  sleep 1
  "$grab" "$window" "$out/about-$name.png" >/dev/null
  echo "wrote $out/shell-$name.png $out/about-$name.png"
  exit 0
fi

out=$(realpath -m "${1:-docs/screenshots}")
mkdir -p "$out"
run_look() { "$root/tests/with-display.sh" "$root/scripts/screenshots.sh" --look "$@" "$out"; }
run_look light '{"ostrel.theme_mode": "light"}'
run_look dark '{"ostrel.theme_mode": "dark"}'
run_look ar '{"ostrel.theme_mode": "light", "ostrel.locale": "ar"}'
# The history list on its own: text, HTML, image and file entries with the current card, and
# one entry followed by the sample tips; light and dark.
host=$(find "$build" -name list_screenshot_host -type f -perm -u+x | head -n 1)
[ -n "$host" ] || { echo "no list_screenshot_host in $build: build with the tests" >&2; exit 1; }
for look in light dark; do
  for scene in entries tips; do
    "$root/tests/with-display.sh" "$host" "$out/list-$scene-$look.png" "$look" "$scene"
  done
done
