#!/usr/bin/env bash
# The real program under X: one "Clipboard state:" line for each distinct change that another
# program makes (text, HTML, PNG, a file list), none for the same text copied twice, and the
# program still running afterwards. Usage: program_capture_test.sh <path to ostrel>
set -u
program=$1
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

"$program" -v >"$log" 2>&1 &
pid=$!
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || fail "the program ended at start"
  # The program has taken the clipboard over once it answers; give it a moment to start.
  [ -s "$log" ] || sleep 0.1
done
sleep 1

printf 'hello from another program' | xclip -selection clipboard
expect_count 1 "text"
printf 'hello from another program' | xclip -selection clipboard
sleep 1
expect_count 1 "the same text again"
printf '<b>bold</b>' | xclip -selection clipboard -t text/html
expect_count 2 "html"
base64 -d >"$work/dot.png" <<'PNG'
iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC
PNG
xclip -selection clipboard -t image/png -i "$work/dot.png"
expect_count 3 "png"
printf 'file://%s/dot.png\n' "$work" | xclip -selection clipboard -t text/uri-list
expect_count 4 "uri list"

grep -q "Clipboard state: ClipboardState(text: hello from another program, " "$log" || fail "text line"
grep -q "imageFormat: png" "$log" || fail "png line"
grep -q "files: \[$work/dot.png\]" "$log" || fail "file line"
grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}([0-9]{3})?    \[INFO\] \[ClipboardInfo\] Clipboard state: ' "$log" \
  || fail "log line format"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
store=$XDG_DATA_HOME/Corvane/Ostrel/quarn
[ -f "$store/history_enc.quarn" ] || { ls -la "$store"; cat "$work/keyring.log"; fail "no encrypted history box"; }
[ -f "$store/history_enc.lock" ] || fail "no lock file"
# The image is written off the interface thread: its file comes moments after its state line.
for _ in $(seq 50); do
  ls "$XDG_DATA_HOME/Corvane/Ostrel/images/" 2>/dev/null | grep -q '\.png$' && break
  sleep 0.1
done
ls "$XDG_DATA_HOME/Corvane/Ostrel/images/" | grep -Eq '^Ostrel_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}\.[0-9]{2}\.[0-9]{2}\.png$' \
  || fail "the PNG was not saved in the images folder"
if warnings | grep -q .; then fail "warnings at start"; fi
echo "1 passed, 0 failed"
