#!/usr/bin/env bash
# The real program in a Wayland session whose compositor offers no virtual keyboard (GNOME, KDE
# Plasma), with a Wayland program in front (XWayland's focus on no X11 window): "paste previous"
# types the paste keys on the desktop portal's remote-desktop keyboard (our fake of it on the
# test's bus), asked for once; the portal's restore token is kept in the support folder for the
# user alone, and the next run restores the session with it without asking. Where the user
# declines, the entry stays on the clipboard and the program says so once.
# Usage: program_remote_desktop_test.sh <path to ostrel>
set -u
program=$1
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" portal"
export XDG_CONFIG_HOME=$work/config
token=$XDG_DATA_HOME/Corvane/Ostrel/remote-desktop-token

shown() { [ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" ]; }

# No window manager: one would hand the focus to a window of its own, where the test needs it on
# no X11 window at all.

# The fake portal, steered through a pipe; its answers are the last line of its output.
start_portal() {
  rm -f "$work/portal.in"; mkfifo "$work/portal.in"
  /usr/bin/python3 "$(dirname "$0")/../support/fake_remote_desktop_portal.py" "$@" \
    <"$work/portal.in" >"$work/portal.out" 2>&1 &
  portal=$!
  exec 7>"$work/portal.in"
  wait_for 'grep -qx ready "$work/portal.out"' || fail "the fake portal did not start"
}
stop_portal() { exec 7>&-; wait "$portal" 2>/dev/null; portal=; }
ask_portal() {
  local lines
  lines=$(wc -l <"$work/portal.out")
  echo "$1" >&7
  wait_for '[ "$(wc -l <"$work/portal.out")" -gt "$lines" ]' || fail "the fake portal did not answer $1"
  tail -1 "$work/portal.out"
}
keys_typed() { ask_portal keys; }
ctrl_v='[["NotifyKeyboardKeysym", 65507, 1], ["NotifyKeyboardKeysym", 118, 1], ["NotifyKeyboardKeysym", 118, 0], ["NotifyKeyboardKeysym", 65507, 0]]'

# One run: two copies, the window hidden, the focus on no X11 window (a Wayland program's), then
# "paste previous".
run_and_paste() {
  WAYLAND_DISPLAY=wayland-test XDG_CURRENT_DESKTOP=GNOME "$program" -v >"$log" 2>&1 &
  pid=$!
  wait_for_window
  grep -q 'Wayland programs through the desktop portal.s remote-desktop keyboard where it offers one' "$log" \
    || fail "the Wayland line does not name the portal's keyboard"
  printf 'older entry' | xclip -selection clipboard
  expect_count 1 "first copy"
  printf 'newest entry' | xclip -selection clipboard
  expect_count 2 "second copy"
  wait_until_still "the window did not stand still"
  ask_instance "Ostrel is already running; it was asked to show or hide its window." --toggle-window
  wait_for '! shown' || fail "--toggle-window left the window shown"
  xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ {print $4}')"
  ask_instance "Ostrel is already running; it was asked to paste the previous entry." --paste-previous
  wait_for '[ "$(xclip -selection clipboard -o 2>/dev/null)" = "older entry" ]' \
    || fail "the previous entry was not written back"
}

# The first run: the user is asked once, and says yes.
start_portal
run_and_paste
wait_for '[ "$(keys_typed)" = "$ctrl_v" ]' || fail "the portal was given $(keys_typed)"
[ "$(ask_portal asked)" = 1 ] || fail "the user was asked $(ask_portal asked) times"
[ "$(cat "$token" 2>/dev/null)" = token-1 ] || fail "the portal's token was not kept"
[ "$(stat -c %a "$token")" = 600 ] || fail "the token file is $(stat -c %a "$token")"
grep -q "Paste keystroke into Wayland programs through the desktop's remote-desktop portal (version 2)" "$log" \
  || fail "no line on the portal's keyboard"
kill -TERM "$pid"; wait_for_end "the program still runs after SIGTERM"
[ "$status" -eq 0 ] || fail "exit status $status"

# The next run restores the session with the kept token: nothing is asked.
run_and_paste
wait_for '[ "$(keys_typed)" = "${ctrl_v%]}, ${ctrl_v#[}" ]' || fail "the portal was given $(keys_typed)"
[ "$(ask_portal asked)" = 1 ] || fail "the user was asked again"
[ "$(cat "$token")" = token-2 ] || fail "the new token was not kept"
kill -TERM "$pid"; wait_for_end "the program still runs after SIGTERM (restored)"
stop_portal

# A desktop where the user declines (a portal that knows no token): the entry stays on the
# clipboard, with one line, and the next paste asks nothing.
start_portal --start-answer 2
run_and_paste
wait_for 'grep -q "The remote-desktop portal.s keyboard is not to be had (the keyboard was refused)" "$log"' \
  || fail "no line on the refusal"
ask_instance "Ostrel is already running; it was asked to paste the previous entry." --paste-previous
wait_for '[ "$(grep -c "No paste keystroke reaches the program in front" "$log")" -eq 2 ]' \
  || fail "the second paste was not left to the user"
[ "$(ask_portal asked)" = 1 ] || fail "the user was asked again after declining"
[ "$(keys_typed)" = "[]" ] || fail "keys were typed after declining"
[ -e "$token" ] && fail "the declined permission's token was kept"
kill -TERM "$pid"; wait_for_end "the program still runs after SIGTERM (declined)"
stop_portal
echo "PASS"
