#!/usr/bin/env bash
# The real program's life as a user and an adversary see it:
# - two instances started together, 20 rounds on a first start with a keyring and 20 on a bus
#   without one (and a few without any bus): one runs, the other prints one line and exits 0,
#   and the history reopens with every entry under the stored key;
# - the session bus going away ends it in order, its copy saved;
# - SIGTERM right after a burst of 200 copies: the program exits 0 and every logged capture is
#   in the box;
# - after a run: the support folder 0700, settings, boxes, lock files and images 0600, and at the
#   default log level no copied text in the log.
# Usage: lifecycle_program_test.sh <path to ostrel> <path to history_dump>
set -u
program=$1
dump=$2
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
OSTREL_TEST_WATCHDOG_S=840 begin_program_test
stop_at_exit+=" pids bare_bus owner"
rounds=${OSTREL_INSTANCE_ROUNDS:-20}
session_bus=$DBUS_SESSION_BUS_ADDRESS
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

owner=
copy_text() {
  [ -n "$owner" ] && kill "$owner" 2>/dev/null
  printf '%s' "$1" >"$work/text"
  xclip -selection clipboard -quiet -i "$work/text" >/dev/null 2>&1 & owner=$!
}

# Waits until the process $2 owns the program's bus name (or ended), then a moment more for
# the rest of its start. What is on the clipboard when it starts listening is captured too.
wait_started() {
  for _ in $(seq 150); do
    kill -0 "$2" 2>/dev/null || return 0
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:com.corvane.Ostrel 2>/dev/null \
      | grep -q true && break
    sleep 0.1
  done
  sleep 1
}

# One round: a fresh support folder, two starts at once. Sets $runner to the pid that runs.
two_starts() {
  local round=$1 mode=$2
  # An empty clipboard at start: the text of the last round is not captured again.
  [ -n "$owner" ] && kill "$owner" 2>/dev/null
  owner=
  sleep 0.3
  export XDG_DATA_HOME=$work/data-$mode-$round
  mkdir -p "$XDG_DATA_HOME"
  : >"$work/a.log"; : >"$work/b.log"
  "$program" -v >"$work/a.log" 2>&1 & local a=$!
  "$program" -v >"$work/b.log" 2>&1 & local b=$!
  pids="$a $b"
  # The second one ends by itself, soon.
  local ended= code
  for _ in $(seq 300); do
    if ! kill -0 "$a" 2>/dev/null; then ended=$a; runner=$b; break; fi
    if ! kill -0 "$b" 2>/dev/null; then ended=$b; runner=$a; break; fi
    sleep 0.1
  done
  [ -n "$ended" ] || { log=$work/a.log; fail "$mode round $round: both instances kept running"; }
  wait "$ended"; code=$?
  local out=$work/a.log; [ "$ended" = "$b" ] && out=$work/b.log
  log=$out
  [ "$code" -eq 0 ] || fail "$mode round $round: the second instance exited $code"
  grep -q "^Ostrel is already running; its window was asked to show.$" "$out" \
    || fail "$mode round $round: the second instance did not say so"
  log=$work/a.log; [ "$runner" = "$b" ] && log=$work/b.log
  kill -0 "$runner" 2>/dev/null || fail "$mode round $round: no instance runs"
  pids=$runner
}

stop_runner() {
  kill -TERM "$runner"
  end_within "$runner" 30 "the program did not end within 30 s of SIGTERM"; pids=
  [ "$status" -eq 0 ] || fail "ended with $status on SIGTERM"
}

# With a keyring: every round is a first start, so both starts would make a key.
for round in $(seq "$rounds"); do
  secret-tool clear name history_encryption_key_v1 2>/dev/null
  two_starts "$round" keyring
  wait_started "$log" "$runner"
  copy_text "keyring round $round"
  expect_count 1 "keyring round $round"
  stop_runner
  actual=$("$dump") || fail "keyring round $round: history_dump failed"
  [ "$actual" = "$(printf 'box: history_enc\n1\ttext\tkeyring round %s' "$round")" ] \
    || fail "keyring round $round: reopened [$actual]"
done

# Without a keyring: a session bus of our own on which nothing can be started on demand.
cat >"$work/bare-bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/bare-bus.conf" --print-address=3 --print-pid=4 --fork \
  3>"$work/bare.address" 4>"$work/bare.pid" || fail "no bare bus"
bare_bus=$(cat "$work/bare.pid")
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bare.address")
for round in $(seq "$rounds"); do
  two_starts "$round" nokeyring
  wait_started "$log" "$runner"
  copy_text "plain round $round"
  expect_count 1 "plain round $round"
  stop_runner
  actual=$("$dump" 2>/dev/null) || fail "plain round $round: history_dump failed"
  [ "$actual" = "$(printf 'box: history_plain\n1\ttext\tplain round %s' "$round")" ] \
    || fail "plain round $round: reopened [$actual]"
done

# The session bus goes away under the running program with no signal to it (a session that
# ends without telling its programs): the program ends in order at once, its copy saved.
two_starts bus nokeyring
wait_started "$log" "$runner"
copy_text "bus round"
expect_count 1 "bus round"
kill "$bare_bus"
end_within "$runner" 5 "the program still runs 5 s after its session bus went"; pids=
[ "$status" -eq 0 ] || fail "ended with $status after its session bus went"
grep -q 'Ending on session end' "$log" || fail "no end logged after the session bus went"
actual=$("$dump" 2>/dev/null) || fail "bus round: history_dump failed"
[ "$actual" = "$(printf 'box: history_plain\n1\ttext\tbus round')" ] || fail "bus round: reopened [$actual]"

# Without any session bus: the local socket in the support folder; a crashed instance's socket
# and lock are taken over.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus-here
for round in 1 2 3; do
  two_starts "$round" nobus
  stop_runner
done
"$program" >"$work/crashed.log" 2>&1 & crashed=$!
pids=$crashed
sleep 3
kill -KILL "$crashed"; wait "$crashed" 2>/dev/null; pids=
[ -S "$XDG_DATA_HOME/Corvane/Ostrel/instance.socket" ] || echo "note: no socket left by the kill"
"$program" >"$work/after-crash.log" 2>&1 & runner=$!
pids=$runner
sleep 3
log=$work/after-crash.log
kill -0 "$runner" 2>/dev/null || fail "the start after a crashed instance did not run"
stop_runner

# A burst of 200 copies, then SIGTERM at once: each capture the log shows is in the box.
export DBUS_SESSION_BUS_ADDRESS=$session_bus
export XDG_DATA_HOME=$work/data-burst
mkdir -p "$XDG_DATA_HOME"
log=$work/burst.log
"$program" -v >"$log" 2>&1 & runner=$!
pids=$runner
wait_started "$log" "$runner"
for n in $(seq 200); do
  printf 'burst copy number %03d' "$n" | xclip -selection clipboard -i
done
kill -TERM "$runner"
end_within "$runner" 30 "the burst run did not end within 30 s of SIGTERM"; pids=
[ "$status" -eq 0 ] || fail "the burst run ended with $status on SIGTERM"
grep -o 'ClipboardState(text: burst copy number [0-9]*' "$log" | sed 's/.*text: //' | sort -u >"$work/logged"
[ -s "$work/logged" ] || fail "no capture of the burst was logged"
"$dump" | cut -f3 | grep '^burst' | sort -u >"$work/stored" || fail "history_dump failed"
missing=$(comm -23 "$work/logged" "$work/stored")
[ -z "$missing" ] || fail "logged but not stored after SIGTERM: $(echo "$missing" | wc -l) of $(wc -l <"$work/logged")"
echo "burst: $(wc -l <"$work/logged") captures logged, all stored"
# The last copy of the burst keeps the clipboard: take it over and let it go empty.
copy_text 'end of the burst'
sleep 0.3
kill "$owner" 2>/dev/null; owner=
sleep 0.3

# Private files, and no copied text in the log at the default level.
export XDG_DATA_HOME=$work/data-private
support=$XDG_DATA_HOME/Corvane/Ostrel
mkdir -p "$support/images"
chmod 755 "$XDG_DATA_HOME/Corvane" "$support" "$support/images"
log=$work/private.log
"$program" >"$log" 2>&1 & runner=$!
pids=$runner
wait_started "$log" "$runner"
copy_text 'a copied secret'
expect_count 1 "the secret"
base64 -d >"$work/dot.png" <<'PNG'
iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC
PNG
# Taking the clipboard over ends the text's owner by itself.
xclip -selection clipboard -quiet -t image/png -i "$work/dot.png" >/dev/null 2>&1 & owner=$!
for _ in $(seq 100); do grep -q 'imageFormat: png' "$log" && break; sleep 0.1; done
grep -q 'imageFormat: png' "$log" || fail "the image was not captured"
sleep 1
ls -la "$support/quarn" >"$work/while-running"
stop_runner
grep -q 'a copied secret' "$log" && fail "the copied text is in the log"
grep -q 'Clipboard state: ClipboardState(text: 15 characters' "$log" || fail "no length in the capture line"
modes=$(stat -c '%a %n' "$support" "$support/quarn" "$support/images")
for m in $(echo "$modes" | cut -d' ' -f1); do [ "$m" = 700 ] || fail "a folder is not 0700: $modes"; done
grep -q 'history_enc.lock' "$work/while-running" || fail "no lock file while running"
grep 'history_enc.lock' "$work/while-running" | grep -q '^-rw-------' || fail "lock file not 0600: $(cat "$work/while-running")"
found=0
while IFS= read -r f; do
  found=$((found + 1))
  [ "$(stat -c '%a' "$f")" = 600 ] || fail "not 0600: $(stat -c '%a %n' "$f")"
done < <(find "$support" -type f)
[ "$found" -ge 3 ] || fail "expected settings, box and image files, found $found"
ls "$support/images" | grep -q '\.png$' || fail "no image saved"
echo "1 passed, 0 failed"
