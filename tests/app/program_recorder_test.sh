#!/usr/bin/env bash
# The hotkey recorder of the real program, driven as a user drives it (pointer and keys through
# xdotool, under openbox): with the defaults in force, the settings screen's recorder for the
# show hotkey takes a press of the show hotkey itself as the keys to record instead of toggling
# the window, and all three of the program's hotkeys are free for other programs while it is
# open; OK stores what it recorded in settings.json, and the recorded hotkey and the paste
# hotkeys are in force once the recorder has closed.
# Usage: program_recorder_test.sh <path to ostrel> <path to the grab probe>
set -u
program=$1
grab_probe=$2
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
wait_for_desktop_services "the program did not start"
show_keys=$(hotkey_keys show_hotkey_main) || fail "the show hotkey is unreadable"
[ "$show_keys" = alt+ctrl+c ] || fail "the show hotkey in force is $show_keys, not the Linux default"
# Whether another X client can take each of the three hotkeys stored at start (all "free", all
# "taken", or both).
probes=
for setting in show_hotkey_main paste_previous_hotkey paste_sequential_hotkey; do
  probes+="$(hotkey_probe_args "$setting" | tr ' ' :) " || fail "the hotkey $setting is unreadable"
done
hotkeys_held_by_us() {
  local p
  for p in $probes; do "$grab_probe" "${p%:*}" "${p#*:}"; done | sort -u
}
[ "$(hotkeys_held_by_us)" = taken ] || fail "the hotkeys are not held at start: $(hotkeys_held_by_us)"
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
wait_for '[ "$(hotkeys_held_by_us)" = free ]' \
  || fail "the open recorder left hotkeys of ours held: $(hotkeys_held_by_us)"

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
probes="$(hotkey_probe_args show_hotkey_main | tr ' ' :) ${probes#* }"
# The paste hotkeys are back too. (Looked at only now: a probe's grab, held for a moment, would
# have taken the keys from the program had it grabbed them again just then.)
wait_until_still "the window did not stand still after hiding"
[ "$(hotkeys_held_by_us)" = taken ] || fail "the hotkeys did not all come back: $(hotkeys_held_by_us)"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "PASS"
