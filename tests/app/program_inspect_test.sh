#!/usr/bin/env bash
# The real program started with --inspect, looked at through ostrel-inspect: the socket is the
# user's only (0600), the history box is listed, its frames are those that an independent read
# of the box shows after the run, a value loads and decodes, another program's copy arrives as
# a boxEvent, and the socket goes at the end. Started without the option there is no socket.
# Usage: program_inspect_test.sh <path to ostrel> <path to ostrel-inspect> <path to history_dump>
set -u
program=$1
inspect=$2
dump=$3
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" follow"
socket=$XDG_RUNTIME_DIR/ostrel-inspect.socket
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

# Waits (generously) until the file holds a line matching the pattern.
wait_for_line() {
  local file=$1 pattern=$2
  for _ in $(seq 300); do
    grep -Eq "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

stop_program() {
  kill -TERM "$pid"
  wait_for_end "the program did not end on SIGTERM"
}

# A socket left by a crashed run is replaced.
python3 -c 'import socket,sys; s=socket.socket(socket.AF_UNIX); s.bind(sys.argv[1])' "$socket"
[ -S "$socket" ] || fail "could not make a stale socket"

"$program" -v --inspect >"$log" 2>&1 &
pid=$!
# The history box is listed once the start-up has opened it.
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || fail "the program ended at start"
  "$inspect" boxes 2>/dev/null | grep -qx 'history_enc' && break
  sleep 0.1
done
grep -q "Inspection socket at $socket" "$log" || fail "no inspection socket was announced"
[ -S "$socket" ] || fail "no socket at $socket"
[ "$(stat -c %a "$socket")" = 600 ] || fail "the socket's mode is $(stat -c %a "$socket"), not 600"
[ "$(stat -c %u "$socket")" = "$(id -u)" ] || fail "the socket is not the user's"

"$inspect" boxes >"$work/boxes.txt" 2>&1 || fail "ostrel-inspect boxes failed: $(cat "$work/boxes.txt")"
grep -qx 'history_enc' "$work/boxes.txt" || fail "the history box is not listed: $(cat "$work/boxes.txt")"

"$inspect" follow >"$work/follow.txt" 2>&1 &
follow=$!
wait_for_line "$work/follow.txt" $'^following\thistory_enc$' || fail "follow did not start: $(cat "$work/follow.txt")"
sleep 1  # the program listens to the clipboard once its window has started

printf 'seen by the inspector' | xclip -selection clipboard
expect_count 1 "the copy"
wait_for_line "$work/follow.txt" $'^boxEvent\thistory_enc\t[0-9]+\tput\t[0-9]+\t.*seen by the inspector' \
  || fail "the copy did not arrive as a boxEvent: $(cat "$work/follow.txt")"
kill "$follow"; wait "$follow" 2>/dev/null; follow=

"$inspect" frames history_enc >"$work/frames.txt" 2>&1 || fail "frames failed: $(cat "$work/frames.txt")"
grep -Eq $'^[^\t]+\t(true|false)\t[0-9]+$' "$work/frames.txt" || fail "bad frame lines: $(cat "$work/frames.txt")"
key=$(grep -E $'^[0-9]+\t' "$work/frames.txt" | sort -n | tail -n1 | cut -f1)
[ -n "$key" ] || fail "no entry frames: $(cat "$work/frames.txt")"
"$inspect" value history_enc "$key" >"$work/value.txt" 2>&1 || fail "value failed: $(cat "$work/value.txt")"
grep -q 'seen by the inspector' "$work/value.txt" || fail "the value did not decode: $(cat "$work/value.txt")"

# Bad requests get clear errors; the program carries on.
"$inspect" value nothing_here 1 >"$work/bad.txt" 2>&1 && fail "a value of a box that is not open succeeded"
grep -q 'No open box is named nothing_here' "$work/bad.txt" || fail "unclear error: $(cat "$work/bad.txt")"
"$inspect" frames >"$work/usage.txt" 2>&1 && fail "frames without a box succeeded"
grep -q 'Usage: ' "$work/usage.txt" || fail "no usage: $(cat "$work/usage.txt")"
kill -0 "$pid" 2>/dev/null || fail "the program ended"

stop_program
[ -e "$socket" ] && fail "the socket was left behind"

# An independent read of the box: its entries are the frames with integer keys.
stored=$("$dump") || fail "history_dump failed"
dumped=$(echo "$stored" | tail -n +2 | cut -f1 | sort -n)
inspected=$(grep -E $'^[0-9]+\t' "$work/frames.txt" | cut -f1 | sort -n)
[ "$dumped" = "$inspected" ] || fail "frames [$inspected] differ from the box's entries [$dumped]"
echo "$stored" | grep -q $'\ttext\tseen by the inspector$' || fail "the entry was not stored: $stored"

# Without the option: no socket, and the tool says so.
log=$work/plain.log
"$program" -v >"$log" 2>&1 &
pid=$!
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || fail "the program ended at its second start"
  [ -s "$log" ] && break
  sleep 0.1
done
sleep 1
printf 'copied without the option' | xclip -selection clipboard
wait_for_line "$log" 'Clipboard state: ClipboardState\(text: copied without the option' || fail "the copy without the option was not seen"
kill -0 "$pid" 2>/dev/null || fail "the program ended at its second start"
[ -e "$socket" ] && fail "a socket exists without --inspect"
"$inspect" boxes >"$work/none.txt" 2>&1 && fail "ostrel-inspect succeeded without a socket"
grep -q "No inspection socket at $socket" "$work/none.txt" || fail "unclear error: $(cat "$work/none.txt")"
stop_program
if grep -h WARNING "$work/ostrel.log" "$log" | grep -v '\[TrayHelper\] Failed to init tray$' | grep -q .; then
  fail "warnings: $(grep -h WARNING "$work/ostrel.log" "$log")"
fi
echo "PASS"
