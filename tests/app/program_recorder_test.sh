#!/usr/bin/env bash
# The hotkey recorder of the real program, driven as a user drives it (pointer and keys through
# xdotool, under openbox): with the defaults in force, the settings screen's recorder for the
# show hotkey takes a press of the show hotkey itself as the keys to record instead of toggling
# the window; OK stores what it recorded in settings.json, and the recorded hotkey is in force
# once the recorder has closed.
# Usage: program_recorder_test.sh <path to ostrel>
set -u
program=$1
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
export XDG_CONFIG_HOME=$work/config
settings=$XDG_DATA_HOME/Corvane/Ostrel/settings.json

# A notification server, as a desktop has (without one the start asks about notifications).
start_openbox_and_dunst
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

# The hotkeys are there once the autostart entry is, a second after the first frame.
"$program" >"$log" 2>&1 &
pid=$!
wait_for_window
wait_for '[ -f "$XDG_CONFIG_HOME/autostart/Ostrel.desktop" ]' || fail "the program did not start"
show_keys=$(hotkey_keys show_hotkey_main) || fail "the show hotkey is unreadable"
[ "$show_keys" = alt+ctrl+c ] || fail "the show hotkey in force is $show_keys, not the Linux default"
wait_until_still "the window did not stand still at start"
eval "$(xdotool getwindowgeometry --shell "$window")"

# A click at a point of the window (its own coordinates, as laid out at 400 px wide in English),
# and a moment for what it opens to be drawn.
click_at() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep "${3:-1}"; }

# The app menu, its Settings item, and the settings screen scrolled to its end, where the
# hotkeys card has the show hotkey's tile; a click on the tile opens its recorder.
click_at 28 32
click_at 80 128 1.5
xdotool mousemove $((X + 200)) $((Y + 600))
for _ in $(seq 12); do xdotool click 5; sleep 0.05; done
sleep 1
click_at 110 406

# The show hotkey, pressed inside the recorder, is recorded: the window stays where it is.
before=$(window_places)
xdotool key "$show_keys"
sleep 1
[ "$(window_places)" = "$before" ] || fail "the show hotkey toggled the window while the recorder was open"
# Another combination, and OK stores it.
xdotool key "shift+$show_keys"
sleep 0.5
click_at 326 624
wait_for '[ "$(hotkey_keys show_hotkey_main)" = "alt+ctrl+shift+c" ]' ||
  { cat "$settings"; fail "settings.json does not hold the recorded Ctrl+Alt+Shift+C"; }
[ -n "$(window_places)" ] || fail "the window went away while recording"

# Closed, the recorder leaves the recorded hotkey in force: it hides the window.
wait_until_still "the window did not stand still after the recorder closed"
xdotool key "ctrl+alt+shift+c"
wait_for '[ -z "$(window_places)" ]' || fail "the recorded hotkey did not hide the window"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "PASS"
