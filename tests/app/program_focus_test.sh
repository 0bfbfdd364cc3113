#!/usr/bin/env bash
# The real program's window under xfwm4 (its default settings), which keeps windows from taking
# the focus with a request older than the user's last action: the window that the show hotkey
# brings up while another program has the focus gets the focus, and hides again when the user
# clicks the other program, also while it still slides in; so does the window that a rest at
# the screen edge brings up.
# Usage: program_focus_test.sh <path to ostrel> <path to the peer window>
set -u
program=$1
peer_window=$2
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" peer wm"
export XDG_CONFIG_HOME=$work/config

active_window() { xdotool getactivewindow 2>/dev/null; }
# The time of a window's latest user action as it tells the window manager (on the window
# that its _NET_WM_USER_TIME_WINDOW names, where it names one).
user_time() {
  local w=$1 holder
  holder=$(xprop -id "$w" _NET_WM_USER_TIME_WINDOW 2>/dev/null | grep -o '0x[0-9a-f]*' | head -1)
  xprop -id "${holder:-$w}" _NET_WM_USER_TIME 2>/dev/null | grep -o '[0-9]*$'
}
our_window() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1; }

xfwm4 --compositor=off --sm-client-disable >"$work/xfwm4.log" 2>&1 &
wm=$!
wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' \
  || { cat "$work/xfwm4.log"; fail "xfwm4 did not start"; }
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

# The hotkeys are there once the autostart entry is, a second after the first frame.
"$program" -v >"$log" 2>&1 &
pid=$!
wait_for_desktop_services "the program did not start"
show_keys=$(hotkey_keys show_hotkey_main) || fail "the show hotkey is unreadable"

# Another program has the focus, and the user has just worked in it; our window, shown at
# start, went away when it lost the focus.
"$peer_window" >"$work/peer.out" &
peer=$!
wait_for 'grep -q "^window " "$work/peer.out"' || fail "the peer window did not start"
peer_id=$(grep '^window ' "$work/peer.out" | head -1 | cut -c8-)
wait_for '[ -z "$(window_places)" ]' || {
  wait_until_still "the window did not stand still at start"
  xdotool mousemove --window "$peer_id" 20 20 click 1
}
wait_for '[ "$(active_window)" = "$peer_id" ]' || fail "the peer window is not active"
wait_for '[ -z "$(our_window)" ]' || fail "the window did not hide when the peer took the focus"

# After the user typed into the other program, `$2...` shows the window: it asks for the focus
# with the time of what showed it, later than the typing, and gets it; a click into the other
# program takes the focus away and the window hides. $1 names the round in failures.
shown_with_the_focus() {
  local round=$1
  shift
  # The user's last action is typing into the other window, which tells the window manager the
  # time of each key press (_NET_WM_USER_TIME).
  xdotool type --delay 20 "typed $round"
  sleep 0.3
  peer_time=$(user_time "$peer_id")
  "$@"
  wait_for '[ -n "$(our_window)" ]' || fail "$round: the window was not shown"
  # Read once the window's toolkit has published it, which may be a moment after the map.
  ours=
  wait_for 'ours=$(user_time "$(our_window)") && [ -n "$ours" ]'
  [ -n "$peer_time" ] && [ -n "$ours" ] && [ "$ours" -gt "$peer_time" ] \
    || fail "$round: the window's user time ${ours:-none} is not after the typing's ${peer_time:-none}"
  wait_for '[ "$(active_window)" = "$(our_window)" ]' \
    || fail "$round: the window shown has no focus (active: $(active_window))"
  wait_until_still "$round: the window did not stand still"
  xdotool mousemove --window "$peer_id" 30 30 click 1
  wait_for '[ -z "$(our_window)" ]' || fail "$round: the window stayed after losing the focus"
  wait_for '[ "$(active_window)" = "$peer_id" ]' || fail "$round: the peer has no focus"
}

for round in ${OSTREL_FOCUS_ROUNDS:-default strict}; do
  if [ "$round" = strict ]; then
    # Focus-stealing prevention on: a request with an older time than the user's last action
    # in another window gets no focus.
    xfconf-query -c xfwm4 -p /general/prevent_focus_stealing -n -t bool -s true \
      || fail "xfwm4's focus-stealing prevention could not be turned on"
    wait_for '[ "$(xfconf-query -c xfwm4 -p /general/prevent_focus_stealing)" = true ]' \
      || fail "xfwm4's focus-stealing prevention stayed off"
  fi
  shown_with_the_focus "hotkey, $round" xdotool key "$show_keys"
done

# The screen edge, with focus-stealing prevention on: a rest at the edge (reached by motion, as
# a mouse reaches it) shows the window, the end of the rest being the time its activation
# carries.
read -r width height < <(xdotool getdisplaygeometry)
shown_with_the_focus edge xdotool mousemove "$((width - 40))" "$((height / 2))" mousemove_relative -- 80 0

# The user clicks the other program as soon as the window has the focus, while it still slides
# in: the window goes all the same, and the focus stays where the click put it.
xdotool key "$show_keys"
wait_for '[ -n "$(our_window)" ] && [ "$(active_window)" = "$(our_window)" ]' \
  || fail "sliding in: the window shown has no focus (active: $(active_window))"
xdotool mousemove --window "$peer_id" 30 30 click 1
wait_for '[ -z "$(our_window)" ]' || fail "sliding in: the window stayed after losing the focus"
wait_for '[ "$(active_window)" = "$peer_id" ]' || fail "sliding in: the peer has no focus"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "PASS"
