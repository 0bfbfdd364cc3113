#!/usr/bin/env bash
# The command line a user binds in the desktop's own keyboard settings where the program cannot
# grab its hotkeys (a Wayland session): a second start with --toggle-window hides and shows the
# running instance's window, --paste-previous pastes the previous entry into the program in
# front, each such start prints its one line and exits 0, over the session bus and over the
# local socket. In a Wayland session's environment the start says once what it can do there,
# and the pointer resting at the screen edge shows nothing; where the desktop's portal offers
# shortcuts, its press of the show hotkey hides and shows the window.
# Usage: program_commands_test.sh <path to ostrel> <path to the peer window>
set -u
program=$1
peer_window=$2
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" peer wm"
export XDG_CONFIG_HOME=$work/config

shown() { [ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" ]; }
peer_text() { grep '^text ' "$work/peer.out" | tail -1 | cut -c6-; }


openbox --sm-disable >/dev/null 2>&1 &
wm=$!
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

"$program" -v >"$log" 2>&1 &
pid=$!
wait_for_window
grep -q 'Wayland session' "$log" && fail "an X11 session taken for a Wayland one"

toggle() {
  ask_instance "Ostrel is already running; it was asked to show or hide its window." --toggle-window
}

# The window shown at start hides on --toggle-window.
wait_until_still "the window did not stand still"
toggle
wait_for '! shown' || fail "--toggle-window left the window shown"
# Hidden in the start's first second, it stays hidden past the start's later show.
sleep 1.5
shown && fail "the window hidden right after the start came back by itself"

# The pointer goes to the right edge as a mouse takes it there, by motion pushing on beyond it
# (a warp, as xdotool's mousemove, moves no device: the program's pointer barrier does not see it).
to_edge() {
  xdotool mousemove "$((width - 40))" "$((height / 2))" mousemove_relative -- 80 0
}

# In an X11 session the pointer resting at the screen edge shows the hidden window.
wait_until_still "the window did not stand still after hiding"
read -r width height < <(xdotool getdisplaygeometry)
to_edge
wait_for 'shown' || fail "the edge trigger did not show the window (X11)"
wait_until_still "the window did not stand still after the edge showed it"
xdotool mousemove "$((width / 2))" "$((height / 2))"

# Paste previous into another program's focused field (our window slides out as it loses the
# focus to it): no key is held, so the keystroke follows the write-back at once.
printf 'older entry' | xclip -selection clipboard
expect_count 1 "first copy"
printf 'newest entry' | xclip -selection clipboard
expect_count 2 "second copy"
"$peer_window" >"$work/peer.out" &
peer=$!
wait_for 'grep -q "^window " "$work/peer.out"' || fail "the peer window did not start"
window=$(grep '^window ' "$work/peer.out" | head -1 | cut -c8-)
wait_for 'xdotool windowfocus --sync "$window" 2>/dev/null' || fail "the peer window took no focus"
wait_until_still "the window did not stand still before the paste"
ask_instance "Ostrel is already running; it was asked to paste the previous entry." --paste-previous
wait_for '[ "$(peer_text)" = "older%20entry" ]' \
  || fail "--paste-previous: the field holds '$(peer_text)'"

# A hidden window shows on --toggle-window.
wait_until_still "the window did not stand still after the paste"
shown && fail "the window stayed shown beside the focused peer"
toggle
wait_for 'shown' || fail "--toggle-window left the window hidden"
kill "$peer" 2>/dev/null; wait "$peer" 2>/dev/null; peer=
kill -TERM "$pid"; wait_for_end "the program still runs after SIGTERM"
[ "$status" -eq 0 ] || fail "exit status $status"

# Without a session bus: the same request through the local socket.
(
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus-here
  "$program" -v >"$log" 2>&1 &
  pid=$!
  wait_for_window
  wait_until_still "the window did not stand still (socket)"
  toggle
  wait_for '! shown' || fail "--toggle-window through the socket left the window shown"
  kill -TERM "$pid"; wait_for_end "the program still runs after SIGTERM (socket)"
) || exit 1

# A Wayland session's environment (the program still speaks X11, as on XWayland): one line
# says what works there (no compositor tells of its windows here, as GNOME's and KDE's do
# not), and the edge trigger (on by default) is off.
WAYLAND_DISPLAY=wayland-test XDG_CURRENT_DESKTOP=GNOME "$program" -v >"$log" 2>&1 &
pid=$!
wait_for_window
[ "$(grep -c 'Wayland session (GNOME): ' "$log")" -eq 1 ] || fail "no single Wayland line"
grep -q 'Wayland session (GNOME): .*the Wayland program in front is not known' "$log" \
  || fail "the Wayland line does not say that the program in front is not known"
wait_until_still "the window did not stand still (Wayland)"
toggle
wait_for '! shown' || fail "--toggle-window left the window shown (Wayland)"
wait_until_still "the window did not stand still after hiding (Wayland)"
to_edge
sleep 2
shown && fail "the edge trigger showed the window in a Wayland session"
kill -TERM "$pid"; wait_for_end "the program still runs after SIGTERM (Wayland)"

# A Wayland desktop whose portal offers shortcuts (our fake of it on the test's bus): the three
# hotkeys are bound there, and the portal's press of the show hotkey hides and shows the window.
mkfifo "$work/portal.in"
/usr/bin/python3 "$(dirname "$0")/../support/fake_shortcuts_portal.py" <"$work/portal.in" >"$work/portal.out" 2>&1 &
portal=$!
stop_at_exit+=" portal"
exec 7>"$work/portal.in"
wait_for 'grep -qx ready "$work/portal.out"' || fail "the fake portal did not start"
press() { echo "activate toggle-window" >&7; echo "deactivate toggle-window" >&7; }
WAYLAND_DISPLAY=wayland-test XDG_CURRENT_DESKTOP=KDE "$program" -v >"$log" 2>&1 &
pid=$!
wait_for_window
wait_for 'grep -q "Hotkeys through the desktop.s shortcuts portal (version 1)" "$log"' \
  || { cat "$log"; fail "the hotkeys were not bound at the portal"; }
grep -q 'Hotkeys through X11 key grabs' "$log" && fail "the grabs were used beside the portal"
wait_until_still "the window did not stand still (portal)"
press
wait_for '! shown' || fail "the portal's press left the window shown"
wait_until_still "the window did not stand still after hiding (portal)"
press
wait_for 'shown' || fail "the portal's press left the window hidden"
kill -TERM "$pid"; wait_for_end "the program still runs after SIGTERM (portal)"
exec 7>&-
echo "PASS"
