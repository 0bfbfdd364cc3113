#!/usr/bin/env bash
# Writes PNGs of the real program's main window (with entries copied by another program, and
# with the search open, and with a file from another window held over it: the drop hint) and
# its About page: light, dark, in Arabic (right to left) and Japanese, light and dark, and in
# Russian; then the
# settings screen in English, Arabic, Japanese and Russian and its dialogs in English, Arabic
# and Japanese, light and dark,
# drawn by the interface's Qt Quick Tests over their settings backend (settings-*, dialog-*).
# Each look runs the program under its own X server and session bus with scratch home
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
drag_source=$(find "$build" -name ostrel_drag_source -type f -perm -u+x | head -n 1)
[ -x "$program" ] || { echo "no program at $program: build first" >&2; exit 1; }
[ -n "$grab" ] || { echo "no window_grab in $build: build with the tests" >&2; exit 1; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

# One look: <name> <settings JSON> <output folder> [<minutes ago>=<text>...]. Runs inside
# with-display.sh. With entries given, the history holds them (of those ages) before the start,
# and only the main window is grabbed; under the environment given in OSTREL_LOOK_ENV (such as
# LANG=zh_TW.UTF-8) when set. With OSTREL_LOOK_KEYRING=locked the keyring is locked before the
# start (the message bar's notice that the history waits for it), and the main window is
# grabbed as keyring-<name>.
if [ "${1:-}" = "--look" ]; then
  name=$2 settings=$3 out=$4
  shift 4
  . "$root/tests/support/program_test.sh"
  begin_program_test
  stop_at_exit+=" source_pid"
  start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"
  # A notification server, as a desktop has: without one the start asks about toasts (and the
  # one the bus would start on demand has no display).
  dunst >/dev/null 2>&1 &
  dunst_pid=$!
  stop_at_exit+=" dunst_pid"
  wait_for 'dunstctl is-paused >/dev/null' || fail "dunst did not start"
  if [ "${OSTREL_LOOK_KEYRING:-}" = locked ]; then
    "$root/tests/support/keyring_lock.py" lock || fail "the keyring could not be locked"
  fi
  mkdir -p "$XDG_DATA_HOME/Corvane/Ostrel"
  printf '%s\n' "$settings" >"$XDG_DATA_HOME/Corvane/Ostrel/settings.json"
  if [ $# -gt 0 ]; then
    dump=$(find "$build" -name history_dump -type f -perm -u+x | head -n 1)
    [ -n "$dump" ] || fail "no history_dump in $build: build with the tests"
    "$dump" seed "$@" || fail "history_dump seed failed"
  fi
  env ${OSTREL_LOOK_ENV:-} "$program" >"$log" 2>&1 &
  pid=$!
  wait_for_window
  # Past the first frames and the theme's change.
  for _ in $(seq 50); do
    [ "$("$grab" "$window" "$work/probe.png")" -gt 8 ] && break
    sleep 0.2
  done
  sleep 1.5
  if [ "${OSTREL_LOOK_KEYRING:-}" = locked ]; then
    "$grab" "$window" "$out/keyring-$name.png" >/dev/null
    echo "wrote $out/keyring-$name.png"
    exit 0
  fi
  if [ $# -gt 0 ] || [ -n "${OSTREL_LOOK_ENV:-}" ]; then
    "$grab" "$window" "$out/main-$name.png" >/dev/null
    echo "wrote $out/main-$name.png"
    exit 0
  fi
  # Entries copied by another program, newest last.
  for text in 'https://corvane.example/ostrel/download' \
              'Meeting notes: ship the search panel on Friday, review the list on Monday' \
              'sudo apt-get install xclip xdotool' \
              'The quick brown fox jumps over the lazy dog'; do
    printf '%s' "$text" | xclip -selection clipboard
    sleep 0.6
  done
  sleep 1.5
  # The toasts of those copies closed: the grab is of the screen, where they would cover the list.
  dunstctl close-all 2>/dev/null; sleep 0.3
  "$grab" "$window" "$out/main-$name.png" >/dev/null
  # The drop hint: a file dragged from another window held over ours, then taken back and
  # released over its own window.
  if [ -n "$drag_source" ]; then
    printf 'x' >"$work/report.pdf"
    "$drag_source" "$work/report.pdf" >"$work/source.out" 2>&1 &
    source_pid=$!
    for _ in $(seq 100); do grep -q '^window ' "$work/source.out" && break; sleep 0.1; done
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # Kept on top (the app bar's pin) while the press on the other window takes the focus,
    # which would hide ours; unpinned again afterwards.
    pin_x=$((WIDTH - 113)); case $name in ar*) pin_x=113 ;; esac
    xdotool mousemove --window "$window" "$pin_x" 28 click 1; sleep 1
    xdotool mousemove 140 140; sleep 0.3; xdotool mousedown 1; sleep 0.3
    for step in 1 2 3 4 5 6; do
      xdotool mousemove $((140 + (X + WIDTH / 2 - 140) * step / 6)) $((140 + (Y + HEIGHT / 2 - 140) * step / 6))
      sleep 0.2
    done
    sleep 1
    "$grab" "$window" "$out/drop-$name.png" >/dev/null
    for step in 5 4 3 2 1 0; do
      xdotool mousemove $((140 + (X + WIDTH / 2 - 140) * step / 6)) $((140 + (Y + HEIGHT / 2 - 140) * step / 6))
      sleep 0.2
    done
    xdotool mouseup 1
    sleep 0.5
    kill "$source_pid" 2>/dev/null || true
    xdotool mousemove --window "$window" "$pin_x" 28 click 1
    sleep 0.3
    xdotool mousemove 10 1000  # off the window: no hover, no tooltip in the next shots
    sleep 1
  fi
  # The search, opened by typing into the list.
  xdotool windowfocus "$window" 2>/dev/null || true
  sleep 0.3
  xdotool key o
  sleep 1.5
  "$grab" "$window" "$out/search-$name.png" >/dev/null
  xdotool key Escape
  sleep 1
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
  x=28
  case $name in ar*) x=$(( $(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p') - 28 )) ;; esac
  "$grab" "$window" "$work/before-menu.png" >/dev/null
  xdotool mousemove --window "$window" "$x" 28 click 1
  grab_changed "$work/before-menu.png" "$work/menu.png"
  "$grab" "$window" "$out/menu-$name.png" >/dev/null
  # The About page through the menu's third item (items 48 high below 8 of padding).
  xdotool mousemove --window "$window" "$x" 176 click 1
  grab_changed "$work/menu.png" "$work/about.png"
  sleep 1
  "$grab" "$window" "$out/about-$name.png" >/dev/null
  echo "wrote $out/main-$name.png $out/drop-$name.png $out/search-$name.png $out/menu-$name.png $out/about-$name.png"
  exit 0
fi

out=$(realpath -m "${1:-docs/screenshots}")
mkdir -p "$out"
run_look() {
  local name=$1 settings=$2
  shift 2
  "$root/tests/with-display.sh" "$root/scripts/screenshots.sh" --look "$name" "$settings" "$out" "$@"
}
run_look light '{"ostrel.theme_mode": "light"}'
run_look dark '{"ostrel.theme_mode": "dark"}'
run_look ar '{"ostrel.theme_mode": "light", "ostrel.locale": "ar"}'
run_look ar-dark '{"ostrel.theme_mode": "dark", "ostrel.locale": "ar"}'
run_look ja '{"ostrel.theme_mode": "dark", "ostrel.locale": "ja"}'
run_look ja-light '{"ostrel.theme_mode": "light", "ostrel.locale": "ja"}'
run_look ru '{"ostrel.theme_mode": "light", "ostrel.locale": "ru"}'
# Ages in Russian, whose counts take three forms: 3 минуты, 5 минут, 11 минут, 21 минута.
run_look ages-ru '{"ostrel.theme_mode": "light", "ostrel.locale": "ru"}' \
  '3=Список покупок: молоко, хлеб, яблоки' '5=https://corvane.example/ostrel/download' \
  '11=Встреча перенесена на пятницу, 10:00' '21=sudo apt-get install xclip xdotool'
# The system's language alone (no stored language) in Taiwan: Traditional Chinese.
OSTREL_LOOK_ENV="-u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=zh_TW.UTF-8" run_look zh-TW '{"ostrel.theme_mode": "light"}'
# The message bar's notice while the keyring is locked.
OSTREL_LOOK_KEYRING=locked run_look light '{"ostrel.theme_mode": "light"}'
OSTREL_LOOK_KEYRING=locked run_look dark '{"ostrel.theme_mode": "dark"}'
OSTREL_LOOK_KEYRING=locked run_look ar '{"ostrel.theme_mode": "light", "ostrel.locale": "ar"}'
OSTREL_LOOK_KEYRING=locked run_look ja '{"ostrel.theme_mode": "dark", "ostrel.locale": "ja"}'

# The settings screen and its dialogs.
qmltest=$(find "$build" -name ui_qml_test -type f -perm -u+x | head -n 1)
[ -n "$qmltest" ] || { echo "no ui_qml_test in $build: build with the tests" >&2; exit 1; }
OSTREL_SCREENSHOT_DIR=$out QT_QUICK_CONTROLS_STYLE=Basic \
  "$root/tests/with-display.sh" "$qmltest" -input "$root/tests/ui/qml/tst_settings_screens.qml"
echo "wrote $out/settings-*.png $out/dialog-*.png"

# The history list on its own: text, HTML, image and file entries with the current card, and
# one entry followed by the sample tips; light and dark.
host=$(find "$build" -name list_screenshot_host -type f -perm -u+x | head -n 1)
[ -n "$host" ] || { echo "no list_screenshot_host in $build: build with the tests" >&2; exit 1; }
for look in light dark; do
  for scene in entries tips; do
    "$root/tests/with-display.sh" "$host" "$out/list-$scene-$look.png" "$look" "$scene"
  done
done
