#!/usr/bin/env bash
# A clipboard owner that answers after 10 s holds nothing of the real program: while it sits on
# its answer, a call to the program on the session bus (answered on its interface thread) is
# served within 50 ms each time for 6 s (the toolkit's own clipboard used to wait 5 s for such
# an owner), and a text that another program copies then is captured within 1 s.
# Usage: program_slow_owner_test.sh <path to ostrel> <path to ostrel_selection_owner>
set -u
program=$1
slow_owner=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" slow"
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

"$program" -v >"$log" 2>&1 &
pid=$!
wait_for_window
sleep 1  # the program listens to the clipboard once its window has started
/usr/bin/python3 "$here/bus_latency_probe.py" 0.5 >/dev/null || fail "the program does not answer on the bus"

"$slow_owner" slow 10000 'slow text' >"$work/slow.log" 2>&1 &
slow=$!
for _ in $(seq 50); do grep -q ready "$work/slow.log" && break; sleep 0.1; done
/usr/bin/python3 "$here/bus_latency_probe.py" 6 >"$work/probe.txt" 2>"$work/probe-slow.txt" \
  || fail "the probe failed: $(cat "$work/probe-slow.txt")"
longest=$(cat "$work/probe.txt")
[ -n "$longest" ] && [ "$longest" -lt 50 ] 2>/dev/null \
  || fail "a call on the bus waited ${longest} ms while the owner sat on its answer: $(cat "$work/probe-slow.txt")"
grep -q answering "$work/slow.log" && fail "the owner answered before the probe ended"

copied=$(now_us)
printf 'copied meanwhile' | xclip -selection clipboard
for _ in $(seq 100); do
  grep -q 'Clipboard state: ClipboardState(text: copied meanwhile' "$log" && break
  sleep 0.01
done
seen=$(now_us)
grep -q 'Clipboard state: ClipboardState(text: copied meanwhile' "$log" || fail "the copy made meanwhile was not captured"
[ $((seen - copied)) -lt 1000000 ] || fail "the copy made meanwhile took $(((seen - copied) / 1000)) ms"
grep -q answering "$work/slow.log" && fail "the owner answered before the copy was captured"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "PASS (longest bus answer ${longest} ms, copy seen after $(((seen - copied) / 1000)) ms)"
