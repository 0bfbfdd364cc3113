#!/usr/bin/env bash
# The content on the clipboard when the program starts is added, every time and once: ten
# fresh starts, each with another program's text already on the clipboard; after each the text
# is the newest entry of the box, and only one state line was logged for it.
# Usage: program_start_capture_test.sh <path to ostrel> <path to history_dump>
set -u
program=$1
dump=$2
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" owner"
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

for round in $(seq 10); do
  text="on the clipboard at start $round"
  printf '%s' "$text" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
  owner=$!
  sleep 0.2
  log=$work/round$round.log
  "$program" -v >"$log" 2>&1 &
  pid=$!
  expect_count 1 "round $round: the text at start"
  # Let a change announced during the start arrive too: still one line, one entry.
  sleep 1
  [ "$(count)" -eq 1 ] || fail "round $round: $(count) state lines"
  grep -q "Clipboard state: ClipboardState(text: $text," "$log" || fail "round $round: not the text"
  kill -TERM "$pid"
  wait_for_end "round $round: the program did not end on SIGTERM"
  kill "$owner" 2>/dev/null; wait "$owner" 2>/dev/null; owner=
  stored=$("$dump") || fail "round $round: history_dump failed"
  newest=$(echo "$stored" | sed -n 2p)
  [ "$(echo "$newest" | cut -f3)" = "$text" ] || fail "round $round: the newest entry is [$newest]"
  [ "$(echo "$stored" | grep -c "	$text\$")" -eq 1 ] || fail "round $round: stored twice: $stored"
done
if grep -h WARNING "$work"/round*.log | grep -v '\[TrayHelper\] Failed to init tray$' | grep -q .; then
  fail "warnings: $(grep -h WARNING "$work"/round*.log)"
fi
echo "PASS"
