#!/usr/bin/env bash
# The real program's main window under X: text that another program copies (xclip) shows up in
# the list; a letter typed into the window opens the search and narrows the list to the entries
# that hold it; Escape closes the search, and a second Escape hides the window. After the app
# menu, opened and closed with Escape, the keys still reach the window.
# Usage: program_main_window_test.sh <path to ostrel> <path to window_grab>
set -u
program=$1
grab=$2
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" dunst"
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"
# A notification server, as on a desktop: without one the start asks to turn toasts on in a
# dialog, which then has the keys.
dunst >"$work/dunst.log" 2>&1 &
dunst=$!
wait_for 'dunstctl is-paused >/dev/null' || fail "dunst did not start"

"$program" -v >"$log" 2>&1 &
pid=$!
wait_for_window
width=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
height=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
# The list area: below the app bar, above where the search panel docks.
list_area() { "$grab" "$window" "$work/shot.png" 0 56 "$width" $((height - 56 - 200)); }
# How much the list area draws on its background.
ink() { list_area | cut -d' ' -f2; }
# Waits (up to 10 s) until the list area's ink satisfies the test "$1" (e.g. "-gt 500").
wait_ink() {
  local test=$1 what=$2 now
  for _ in $(seq 100); do
    now=$(ink)
    [ "$now" $test ] && return 0
    sleep 0.1
  done
  fail "$what (ink $now)"
}
wait_ink "-gt 0" "the window draws no list"
sleep 1

# Two copies: the sample tips give way to the two entries.
printf 'zebra crossing' | xclip -selection clipboard
expect_count 1 "first copy"
printf 'apple pie' | xclip -selection clipboard
expect_count 2 "second copy"
sleep 1
two=$(ink)
[ "$two" -gt 0 ] || fail "the list shows nothing after two copies"

# The window takes the keys (typed through the X server's test extension, as a keyboard would):
# a letter opens the search with it and the list keeps one entry.
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 0.5
xdotool key z
wait_ink "-lt $two" "typing z did not narrow the list"
one=$(ink)
[ "$one" -gt 0 ] || fail "typing z left no entry"

# Escape closes the search (both entries again).
xdotool key Escape
wait_ink "-gt $one" "Escape did not close the search"

# A popup gives the keyboard back: the app menu, opened with a click on its button and closed
# with Escape; then a typed word reaches the search whole ("in" is in one entry only, its first
# letter in both), and Escape closes the search again.
menu_area() { "$grab" "$window" "$work/menu.png" 8 56 200 160 | cut -d' ' -f2; }
# Past the list's change animation (cards drawn flat meanwhile).
sleep 1
shut=$(menu_area)
xdotool mousemove --window "$window" 28 28 click 1
for _ in $(seq 50); do [ "$(menu_area)" != "$shut" ] && break; sleep 0.1; done
[ "$(menu_area)" != "$shut" ] || fail "the app menu did not open"
# The pointer off the button (its tooltip would come once the menu goes) and off the menu.
xdotool mousemove --window "$window" $((width / 2)) 28
sleep 0.3
xdotool key Escape
for _ in $(seq 50); do [ "$(menu_area)" = "$shut" ] && break; sleep 0.1; done
[ "$(menu_area)" = "$shut" ] || fail "Escape did not close the app menu"
xdotool type --delay 80 ing
wait_ink "-lt $two" "the word typed after the menu did not narrow the list"
xdotool key Escape
wait_ink "-gt $one" "Escape after the menu did not close the search"

# A second Escape hides the window.
xdotool key Escape
for _ in $(seq 100); do
  [ -z "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" ] && break
  sleep 0.1
done
[ -z "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" ] || fail "Escape did not hide the window"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
if warnings | grep -q .; then fail "warnings"; fi
echo "1 passed, 0 failed"
