#!/usr/bin/env bash
# The real program's tray icon follows the tray (trayer): started before any tray, the program
# logs once that there is none, and its icon docks within 2 s of the tray's start; a tray that
# is killed and started again gets the icon again. The same with a panel of StatusNotifierItems
# (its watcher on the bus) that starts after the program, and again after a restart: the item
# registers with it within 2 s, under the program's name.
# Usage: program_tray_follow_test.sh <path to ostrel>
set -u
program=$1
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" trayer watcher"
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

# The program's only visible window is its tray icon: a start at logon keeps the window hidden.
find_icon() { xdotool search --onlyvisible --class ostrel 2>/dev/null | head -n1; }
# Starts trayer and waits until it owns the tray selection.
start_tray() {
  trayer --edge top --align right --widthtype request --height 24 >>"$work/trayer.log" 2>&1 &
  trayer=$!
  wait_for 'xdotool search --class trayer >/dev/null 2>&1' || fail "trayer did not start"
}
expect_icon_within_2s() {
  local started=$(now_us) after
  wait_for '[ -n "$(find_icon)" ]' || fail "$1: no tray icon"
  after=$(( ($(now_us) - started) / 1000 ))
  echo "$1: icon docked ${after} ms after the tray"
  [ "$after" -le 2000 ] || fail "$1: the icon docked only ${after} ms after the tray came"
}

"$program" -v /startup >"$log" 2>&1 &
pid=$!
wait_for 'grep -q "Failed to init tray" "$log"' || fail "no warning without a tray"
sleep 1
[ -z "$(find_icon)" ] || fail "an icon showed without a tray"

start_tray
expect_icon_within_2s "a tray that came after the program"

kill "$trayer"; wait "$trayer" 2>/dev/null; trayer=
wait_for '[ -z "$(find_icon)" ]' || fail "the icon stayed after the tray went"
start_tray
expect_icon_within_2s "a tray started again"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
[ "$(grep -c 'Failed to init tray' "$log")" -eq 1 ] || fail "the missing tray was logged more than once"
stop_program() {
  kill "$pid"
  wait_for_end "the program did not end on SIGTERM"
}
stop_program
kill "$trayer"; wait "$trayer" 2>/dev/null; trayer=

# A StatusNotifierItem panel that comes after the program, and comes back after a restart.
start_watcher() {
  "$(dirname "$0")/../support/status_notifier_watcher.py" >"$work/$1" 2>&1 &
  watcher=$!
  wait_for "grep -q watching '$work/$1'" || fail "the watcher did not start"
}
expect_item_within_2s() {
  local started=$(now_us) after
  # An item that answers for itself, under the program's name (an icon being replaced may
  # register on its way out).
  wait_for "grep -q '^registered .* id=Ostrel ' '$work/$2'" || fail "$1: no item registered: $(cat "$work/$2")"
  after=$(( ($(now_us) - started) / 1000 ))
  echo "$1: item registered ${after} ms after the watcher: $(grep '^registered .* id=Ostrel ' "$work/$2")"
  [ "$after" -le 2000 ] || fail "$1: the item registered only ${after} ms after the watcher came"
}
"$program" -v /startup >"$log" 2>&1 &
pid=$!
wait_for 'grep -q "Failed to init tray" "$log"' || fail "no warning without a tray"
start_watcher watcher-1
expect_item_within_2s "a panel that came after the program" watcher-1
kill "$watcher"; wait "$watcher" 2>/dev/null; watcher=
start_watcher watcher-2
expect_item_within_2s "a panel started again" watcher-2
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "PASS"
