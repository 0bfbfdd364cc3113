#!/usr/bin/env bash
# The real program's docked window under openbox, on the left one of two monitors: it docks at
# the edge between them; dragging its inner edge with the pointer widens it, also while the
# window manager is stalled, it stays docked at full height, the width is stored as
# "window_width" when the drag ends, and the next start docks the window with it. The pointer
# resting at that edge shows the hidden window, and pushed on it goes into the other monitor.
# Usage: program_dock_test.sh <path to ostrel>
set -u
program=$1
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
settings=$XDG_DATA_HOME/Corvane/Ostrel/settings.json

# The program's window's geometry: sets X, Y, WIDTH, HEIGHT.
geometry() { eval "$(xdotool getwindowgeometry --shell "$window")"; }

# Two RandR monitors side by side, the primary one on the left: its right edge borders the
# other one.
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
edge=1200
xrandr --setmonitor '*primary' "$edge/318x$screen_height/286+0+0" screen >/dev/null &&
  xrandr --setmonitor beyond "$((screen_width - edge))/190x$screen_height/286+$edge+0" none >/dev/null ||
  fail "xrandr could not make two monitors"

# A notification server too: without one the program asks about notifications in a dialog
# that takes the window's pointer input.
start_openbox_and_dunst
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

"$program" >"$log" 2>&1 &
pid=$!
wait_for_window
wait_for_desktop_services "the start's desktop services did not come up"
wait_until_still "the window did not come to rest"
geometry
[ "$WIDTH" -eq 400 ] && [ $((X + WIDTH)) -eq "$edge" ] && [ "$HEIGHT" -eq "$screen_height" ] ||
  fail "first start: ${WIDTH}x$HEIGHT+$X+$Y, not docked 400 wide at the edge between the monitors"

# Grab the inner (left) edge and drag it 150 px to the left, in steps as a hand would.
xdotool mousemove $((X + 2)) $((Y + HEIGHT / 2)) sleep 0.5 mousedown 1 sleep 0.5
for _ in $(seq 15); do xdotool mousemove_relative -- -10 0 sleep 0.05; done
xdotool sleep 0.3 mouseup 1
# A busy program may handle the drag's events well after they came.
wait_for 'geometry; [ "$WIDTH" -ne 400 ]'
wait_until_still "the window did not come to rest after the drag"
geometry
[ "$WIDTH" -ge 535 ] && [ "$WIDTH" -le 555 ] || fail "dragged 150 px: the window is $WIDTH wide"
[ $((X + WIDTH)) -eq "$edge" ] && [ "$Y" -eq 0 ] && [ "$HEIGHT" -eq "$screen_height" ] ||
  fail "after the drag: ${WIDTH}x$HEIGHT+$X+$Y, not docked at full height"
wait_for 'grep -Eq "\"ostrel.window_width\": *$WIDTH(\.0)?([,}[:space:]]|$)" "$settings"' ||
  { cat "$settings"; fail "window_width does not hold $WIDTH"; }

# A window manager that handles nothing while the edge is dragged (stopped, as a busy machine
# can hold it for as long): the press, the motions and the release all reach the program only
# afterwards, at once. The drag still takes the edge 100 px to the right, the window stays
# shown and docked, and the pointer moving on afterwards does not resize it. The window
# manager's grab of the press holds the pointer's events until it lets the press through; a
# warp (xdotool's mousemove) would not wait for them, so the steps are motions.
before=$WIDTH
xdotool mousemove $((X + 2)) $((Y + HEIGHT / 2))
kill -STOP "$wm"
xdotool mousedown 1
for _ in $(seq 10); do xdotool mousemove_relative -- 10 0 sleep 0.05; done
xdotool mouseup 1
sleep 0.3
kill -CONT "$wm"
sleep 0.5
xdotool mousemove_relative -- 50 0
wait_for 'geometry; [ "$WIDTH" -ne "$before" ]'
wait_until_still "the window did not come to rest after the drag under a stalled window manager"
[ -n "$(window_places)" ] || fail "a drag under a stalled window manager hid the window"
geometry
[ "$WIDTH" -ge $((before - 105)) ] && [ "$WIDTH" -le $((before - 95)) ] ||
  fail "dragged 100 px under a stalled window manager: $before -> $WIDTH wide"
[ $((X + WIDTH)) -eq "$edge" ] && [ "$Y" -eq 0 ] && [ "$HEIGHT" -eq "$screen_height" ] ||
  fail "after the drag under a stalled window manager: ${WIDTH}x$HEIGHT+$X+$Y, not docked at full height"
wait_for 'grep -Eq "\"ostrel.window_width\": *$WIDTH(\.0)?([,}[:space:]]|$)" "$settings"' ||
  { cat "$settings"; fail "window_width does not hold $WIDTH"; }
wanted=$WIDTH
kill -TERM "$pid"
wait_for_end "the program still runs 30 s after SIGTERM"
rm -f "$XDG_CONFIG_HOME/autostart/Ostrel.desktop"
"$program" >"$log" 2>&1 &
pid=$!
wait_for_window
wait_for_desktop_services "the start's desktop services did not come up after the restart"
wait_until_still "the window did not come to rest after the restart"
geometry
[ "$WIDTH" -eq "$wanted" ] && [ $((X + WIDTH)) -eq "$edge" ] ||
  { grep window_width "$settings"; fail "after a restart: ${WIDTH}x$HEIGHT+$X+$Y, not $wanted wide at the edge between the monitors"; }

# The window hidden, the pointer pushed to the edge between the monitors is held there (by the
# program's pointer barrier; a warp, as xdotool's mousemove, moves no device and passes it, so
# the last step is a motion), and its rest shows the window; pushed on, it goes into the other
# monitor.
pointer_x() { xdotool getmouselocation --shell | sed -n 's/^X=//p'; }
ask_instance "Ostrel is already running; it was asked to show or hide its window." --toggle-window
wait_for '[ -z "$(window_places)" ]' || fail "--toggle-window left the window shown"
sleep 1
xdotool mousemove $((edge - 20)) $((screen_height / 2)) mousemove_relative -- 30 0
wait_for '[ -n "$(window_places)" ]' ||
  fail "the pointer resting at the edge between the monitors did not show the window"
[ "$(pointer_x)" -eq $((edge - 1)) ] || fail "the pointer was not held at the edge: x = $(pointer_x)"
for _ in $(seq 25); do
  [ "$(pointer_x)" -ge "$edge" ] && break
  xdotool mousemove_relative -- 40 0
  sleep 0.2
done
[ "$(pointer_x)" -ge "$edge" ] ||
  fail "the pointer pushed on at the edge did not cross into the other monitor: x = $(pointer_x)"
echo "1 passed, 0 failed"
