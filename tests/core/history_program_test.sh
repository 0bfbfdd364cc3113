#!/usr/bin/env bash
# The real program with a real keyring: text copied by another program three times (one of
# them a repeat) leaves an encrypted "history_enc" box whose reopened history holds the two
# texts, the repeated one on top under a new id; a PNG is saved in the images folder under its
# capture time; after restarts of the program the stored history is the same.
# Usage: history_program_test.sh <path to ostrel> <path to history_dump>
set -u
program=$1
dump=$2
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" owner"
support=$XDG_DATA_HOME/Corvane/Ostrel

start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

# Starts the program on an empty clipboard and waits until it listens to the clipboard: the
# main window starts listening as it is built, before it shows (up to 30 s on a loaded
# machine; a copy made earlier would only be the clipboard the program finds at start).
start_program() {
  : >"$log"
  "$program" -v >"$log" 2>&1 &
  pid=$!
  wait_for_window
}
# Stops it once the last capture had time to be saved, and leaves the clipboard without owner.
stop_program() {
  sleep 1
  kill "$pid"; wait "$pid" 2>/dev/null; pid=
  release_clipboard
}
copy_text() { printf '%s' "$1" >"$work/text"; own_clipboard -i "$work/text"; }

start_program
copy_text 'first text'
expect_count 1 "first text"
copy_text 'second text'
expect_count 2 "second text"
copy_text 'first text'
expect_count 3 "first text again"
if warnings | grep -q .; then fail "warnings"; fi
stop_program

[ -f "$support/quarn/history_enc.quarn" ] || fail "no encrypted history box"
[ ! -e "$support/quarn/history_plain.quarn" ] || fail "an unencrypted box was written"
if grep -aq 'first text' "$support/quarn/history_enc.quarn"; then fail "the box holds plain text"; fi
expected=$(printf 'box: history_enc\n3\ttext\tfirst text\n2\ttext\tsecond text')
actual=$("$dump") || fail "history_dump failed"
[ "$actual" = "$expected" ] || fail "reopened history: expected [$expected], found [$actual]"

start_program
base64 -d >"$work/dot.png" <<'PNG'
iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC
PNG
own_clipboard -t image/png -i "$work/dot.png"
expect_count 1 "png"
stop_program
# The capture line comes before the entry is added: the image is saved a moment later.
for _ in $(seq 100); do
  image=$(ls "$support/images/" 2>/dev/null || true)
  [ -n "$image" ] && break
  sleep 0.1
done
echo "$image" | grep -Eq '^Ostrel_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}\.[0-9]{2}\.[0-9]{2}\.png$' \
  || fail "image file name: [$image]"
cmp -s "$support/images/$image" "$work/dot.png" || fail "the saved image differs from the copied one"
expected=$(printf 'box: history_enc\n4\timage\t%s\n3\ttext\tfirst text\n2\ttext\tsecond text' "$image")
actual=$("$dump") || fail "history_dump failed"
[ "$actual" = "$expected" ] || fail "after the png: expected [$expected], found [$actual]"

start_program
stop_program
actual=$("$dump") || fail "history_dump failed"
[ "$actual" = "$expected" ] || fail "after a restart: expected [$expected], found [$actual]"
echo "1 passed, 0 failed"
