#!/usr/bin/env bash
# The real program with dunst under openbox: with the list scrolled down, a click on the toast
# of a new copy (dunstctl action) brings the list back to its top. The window is read as the X
# server shows it: after the click it looks exactly as it does once the list has gone to its top
# by another way (the favourites view turned on and off again, which starts at the top).
# Usage: program_toast_scroll_test.sh <path to ostrel> <path to history_dump> <path to window_grab>
set -u
program=$1
dump=$2
grab=$3
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
start_openbox_and_dunst
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

# Enough entries for the list to scroll, an hour old and more (their age labels stay the same
# through the test).
entries=()
for i in $(seq 30); do entries+=("$((60 + i))=entry number $i of the history"); done
"$dump" seed "${entries[@]}" >/dev/null || fail "the history could not be seeded"

"$program" >"$log" 2>&1 &
pid=$!
wait_for_window
wait_until_still "the window did not stand still at start"
# Grabs the window into $1 once two grabs in a row are alike (animations over), up to 10 s.
grab_settled() {
  "$grab" "$window" "$1" >/dev/null
  for _ in $(seq 50); do
    sleep 0.2
    "$grab" "$window" "$work/settle.png" >/dev/null
    cmp -s "$1" "$work/settle.png" && return 0
    cp "$work/settle.png" "$1"
  done
  fail "the window did not settle"
}
eval "$(xdotool getwindowgeometry --shell "$window")"
away() { xdotool mousemove 5 $((HEIGHT - 5)); sleep 0.5; }  # off the window: no hover
grab_settled "$work/top.png"

# The list scrolled down by the wheel.
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2))
for _ in $(seq 15); do xdotool click 5; sleep 0.05; done
away
grab_settled "$work/scrolled.png"
[ "$("$grab" --compare "$work/top.png" "$work/scrolled.png")" -gt 1000 ] \
  || fail "the wheel did not scroll the list"

# A copy by another program: its toast. It stays on the clipboard, so that the click only
# scrolls (a write-back would scroll the list by itself).
printf 'the newest copy' | xclip -selection clipboard
wait_for '[ "$(dunstctl count displayed)" -eq 1 ]' || fail "no toast for the copy"
grab_settled "$work/before-click.png"
cmp -s "$work/before-click.png" "$work/scrolled.png" \
  || echo "(the list moved by itself when the copy came)"
dunstctl action 0
sleep 0.3
grab_settled "$work/clicked.png"
[ "$("$grab" --compare "$work/clicked.png" "$work/before-click.png")" -gt 1000 ] \
  || fail "the toast's click left the list where it was"

# The favourites view on and off again: the list at its top, by the interface's own way.
favorites_x=$((WIDTH - 25))
xdotool mousemove --window "$window" "$favorites_x" 28 click 1
sleep 0.8
xdotool mousemove --window "$window" "$favorites_x" 28 click 1
sleep 0.5
away
grab_settled "$work/at-top.png"
# Alike but for the smoothing of a few edges: a list off by a single pixel differs in thousands.
differing=$("$grab" --compare "$work/clicked.png" "$work/at-top.png") || fail "the grabs could not be compared"
echo "after the click the window differs from the list at its top in $differing pixels"
[ "$differing" -le 100 ] || fail "after the toast's click the list is not at its top ($differing pixels differ)"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "PASS"
