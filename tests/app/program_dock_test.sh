#!/usr/bin/env bash
# The real program's docked window under openbox: dragging its inner edge with the pointer
# widens it, it stays docked at full height, the width is stored as "window_width" when the
# drag ends, and the next start docks the window with it.
# Usage: program_dock_test.sh <path to ostrel>
set -u
program=$1
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit="$stop_at_exit wm"
settings=$XDG_DATA_HOME/Corvane/Ostrel/settings.json

# The program's window's geometry: sets X, Y, WIDTH, HEIGHT.
geometry() { eval "$(xdotool getwindowgeometry --shell "$window")"; }

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"
screen_width=$(xdotool getdisplaygeometry | cut -d' ' -f1)
screen_height=$(xdotool getdisplaygeometry | cut -d' ' -f2)

"$program" >"$log" 2>&1 &
pid=$!
wait_for_window
wait_until_still "the window did not come to rest"
geometry
[ "$WIDTH" -eq 400 ] && [ $((X + WIDTH)) -eq "$screen_width" ] && [ "$HEIGHT" -eq "$screen_height" ] ||
  fail "first start: ${WIDTH}x$HEIGHT+$X+$Y, not docked 400 wide at the right edge"

# A flick of the inner edge, pressed, moved and let go at once (a busy program handles the
# press only together with its release): nothing is left for the window manager to resize, so
# the window stays shown, docked at its width, and does not follow the pointer afterwards.
xdotool mousemove $((X + 2)) $((Y + HEIGHT / 2)) mousedown 1 mousemove_relative -- -150 0 mouseup 1
sleep 0.5
xdotool mousemove_relative -- -50 0
wait_until_still "the window did not come to rest after the flick"
[ -n "$(window_places)" ] || fail "a flick of the inner edge hid the window"
geometry
[ "$WIDTH" -eq 400 ] && [ $((X + WIDTH)) -eq "$screen_width" ] && [ "$HEIGHT" -eq "$screen_height" ] ||
  fail "after a flick of the inner edge: ${WIDTH}x$HEIGHT+$X+$Y, not docked 400 wide"

# Grab the inner (left) edge and drag it 150 px to the left, in steps as a hand would.
# The window manager takes over the drag after the press: the steps wait for it. On a loaded
# machine a whole drag can still be lost before it takes over (the width stays); such a drag is
# made again, at most twice.
for _ in 1 2 3; do
  xdotool mousemove $((X + 2)) $((Y + HEIGHT / 2)) sleep 0.5 mousedown 1 sleep 0.5
  for _ in $(seq 15); do xdotool mousemove_relative -- -10 0 sleep 0.05; done
  xdotool sleep 0.3 mouseup 1
  wait_until_still "the window did not come to rest after the drag"
  geometry
  [ "$WIDTH" -ne 400 ] && break
done
[ "$WIDTH" -ge 535 ] && [ "$WIDTH" -le 555 ] || fail "dragged 150 px: the window is $WIDTH wide"
[ $((X + WIDTH)) -eq "$screen_width" ] && [ "$Y" -eq 0 ] && [ "$HEIGHT" -eq "$screen_height" ] ||
  fail "after the drag: ${WIDTH}x$HEIGHT+$X+$Y, not docked at full height"
wait_for 'grep -Eq "\"ostrel.window_width\": *$WIDTH(\.0)?([,}[:space:]]|$)" "$settings"' ||
  { cat "$settings"; fail "window_width does not hold $WIDTH"; }
wanted=$WIDTH
kill -TERM "$pid"
wait_for_end "the program still runs 30 s after SIGTERM"
"$program" >"$log" 2>&1 &
pid=$!
wait_for_window
wait_until_still "the window did not come to rest after the restart"
geometry
[ "$WIDTH" -eq "$wanted" ] && [ $((X + WIDTH)) -eq "$screen_width" ] ||
  { grep window_width "$settings"; fail "after a restart: ${WIDTH}x$HEIGHT+$X+$Y, not $wanted wide at the right edge"; }
echo "1 passed, 0 failed"
