#!/usr/bin/env bash
# The real program with a real gnome-keyring that is there but locked, under openbox:
# - no key yet: the window shows within 2 s and a copy is captured; nothing is written to any
#   history box while the keyring is locked; once the keyring is unlocked (its D-Bus unlock with
#   the password) the copy is in "history_enc" and "history_plain" never existed;
# - a key and an encrypted history already there, the unlock prompt dismissed: the encrypted box
#   file stays byte for byte as it was, nothing is kept aside, and after a later unlock the old
#   entries and this run's copies are all in the history.
# Usage: program_keyring_test.sh <path to ostrel> <path to history_dump>
set -u
program=$1
dump=$2
lock=$(dirname "$0")/../support/keyring_lock.py
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" wm"
boxes=$XDG_DATA_HOME/Corvane/Ostrel/quarn

copy_text() { printf '%s' "$1" | xclip -selection clipboard; }
# Starts the program and waits for its window; fails when it takes longer than a start may.
start_program() {
  local started shown_after
  log=$1
  started=$(now_us)
  "$program" -v >"$log" 2>&1 &
  pid=$!
  wait_for_window
  shown_after=$(( ($(now_us) - started) / 1000 ))
  echo "window shown ${shown_after} ms after the start"
  [ "$shown_after" -le "$(start_bound_ms)" ] \
    || fail "the window showed only ${shown_after} ms after the start"
}
stop_program() {
  kill "$pid"
  wait_for_end "the program did not end on SIGTERM"
}
waits_for_keyring() { grep -q 'The history waits for the keyring' "$log"; }
opened_after_unlock() { grep -q 'The keyring gave the history key' "$log"; }

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

# 1. A first start with the keyring locked.
"$lock" lock || fail "the keyring could not be locked"
start_program "$work/first.log"
waits_for_keyring || fail "the log does not say that the history waits for the keyring"
copy_text 'copied while the keyring was locked'
expect_count 1 "copy while locked"
sleep 0.5
[ -e "$boxes/history_plain.quarn" ] && fail "an unencrypted box was written while the keyring was locked"
[ -e "$boxes/history_enc.quarn" ] && fail "a box was written before the key was known"
"$lock" unlock test-password || fail "the keyring could not be unlocked"
wait_for opened_after_unlock || fail "the history did not open after the unlock"
copy_text 'copied after the unlock'
expect_count 2 "copy after the unlock"
stop_program
[ -e "$boxes/history_plain.quarn" ] && fail "an unencrypted box exists"
stored=$("$dump") || fail "history_dump failed"
expected=$(printf 'box: history_enc\n2\ttext\tcopied after the unlock\n1\ttext\tcopied while the keyring was locked')
[ "$stored" = "$expected" ] || fail "after the unlock the history holds [$stored]"

# 2. A key and an encrypted history in a keyring locked again; the prompt is dismissed. The
# clipboard holds an empty text, so that the start finds nothing to capture (the content on
# the clipboard at start is captured; xclip leaves its shell, so it cannot be ended here).
pkill -P $$ xclip 2>/dev/null || true
printf '' | xclip -selection clipboard
"$lock" lock || fail "the keyring could not be locked again"
cp "$boxes/history_enc.quarn" "$work/before.quarn"
listing_before=$(ls -A "$boxes")
start_program "$work/second.log"
waits_for_keyring || fail "the second start does not wait for the keyring"
# The unlock prompt, where one shows on this display: dismissed.
for w in $(xdotool search --onlyvisible --class gcr-prompter 2>/dev/null); do
  xdotool windowactivate --sync "$w" key Escape 2>/dev/null || true
done
copy_text 'copied while the prompt was dismissed'
expect_count 1 "copy with the prompt dismissed"
sleep 2.5  # past a retry of the keyring
cmp -s "$boxes/history_enc.quarn" "$work/before.quarn" \
  || fail "the encrypted box changed while the keyring was locked"
[ "$(ls -A "$boxes")" = "$listing_before" ] \
  || fail "the box folder changed while locked: [$(ls -A "$boxes")] instead of [$listing_before]"
grep -q 'was kept in' "$log" && fail "the encrypted history was kept aside"
grep -q 'key unavailable' "$log" && fail "the locked keyring was taken for an unavailable key"
"$lock" unlock test-password || fail "the keyring could not be unlocked"
wait_for opened_after_unlock || fail "the history did not open after the later unlock"
stop_program
stored=$("$dump") || fail "history_dump failed"
expected=$(printf 'box: history_enc\n3\ttext\tcopied while the prompt was dismissed\n2\ttext\tcopied after the unlock\n1\ttext\tcopied while the keyring was locked')
[ "$stored" = "$expected" ] || fail "after the later unlock the history holds [$stored]"
[ -e "$boxes/history_plain.quarn" ] && fail "an unencrypted box exists"
ls -A "$boxes" | grep -q kept && fail "a kept-aside copy exists: $(ls -A "$boxes")"
echo "PASS"
