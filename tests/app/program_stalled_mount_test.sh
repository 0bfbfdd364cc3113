#!/usr/bin/env bash
# A copy of files, one of them on a mount that stalls (a FUSE file system of the test's own
# whose lookups sleep for 8 s), holds nothing of the real program: once the entry is in the
# list, a call to the program on the session bus (answered on its interface thread) is served
# within 50 ms each time while the lookup is still stuck, a text copied meanwhile is captured,
# and the files entry is stored below it.
# Skipped (exit 77) where FUSE cannot mount.
# Usage: program_stalled_mount_test.sh <path to ostrel> <path to stalled_mount> <path to history_dump>
set -u
program=$1
stalled_mount=$2
dump=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" mount"
mnt=$work/mnt
mkdir -p "$mnt"
# 8 s: long enough to outlast the probe below, short enough that the end of the run (whose leak
# checker must stop every thread, and a thread inside a stalled lookup stops only once it is
# answered) stays within the wait for it.
"$stalled_mount" "$mnt" 8 >"$work/mount.log" 2>&1 &
mount=$!
for _ in $(seq 50); do grep -q mounted "$work/mount.log" && break; sleep 0.1; done
if ! grep -q mounted "$work/mount.log" || ! [ -d "$mnt/quick" ]; then
  echo "SKIP: FUSE cannot mount here: $(cat "$work/mount.log")"
  exit 77
fi
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

"$program" -v >"$log" 2>&1 &
pid=$!
wait_for_window
sleep 1  # the program listens to the clipboard once its window has started

printf 'file://%s/quick\nfile://%s/stalled\n' "$mnt" "$mnt" | xclip -selection clipboard -t text/uri-list
expect_count 1 "the copied files"
# The entry is added once the lookups' deadline has passed; while the stalled one is still
# stuck, the interface thread answers at once, the files' card shown.
sleep 3
/usr/bin/python3 "$here/bus_latency_probe.py" 4 >"$work/probe.txt" 2>"$work/probe-slow.txt" \
  || fail "the probe failed: $(cat "$work/probe-slow.txt")"
longest=$(cat "$work/probe.txt")
[ -n "$longest" ] && [ "$longest" -lt 50 ] 2>/dev/null \
  || fail "a call on the bus waited ${longest} ms while the mount stalled: $(cat "$work/probe-slow.txt")"
printf 'copied meanwhile' | xclip -selection clipboard
expect_count 2 "the text copied while the mount stalls"
sleep 1

kill -TERM "$pid"
wait_for_end "the program did not end on SIGTERM"
stored=$("$dump") || fail "history_dump failed"
[ "$(echo "$stored" | cut -f2 | sed -n 2,3p | tr '\n' ' ')" = "text files " ] \
  || fail "expected the text above the files entry: $stored"
echo "PASS (longest bus answer ${longest} ms)"
