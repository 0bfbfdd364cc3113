#!/usr/bin/env bash
# The real program's tray icon in a system tray (trayer): the icon shows, its menu's "Quit" ends
# the program with exit code 0 with the history saved, and the history box then opens again
# without a recovery. Usage: program_tray_test.sh <path to ostrel> <path to history_dump>
set -u
program=$1
dump=$2
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" trayer"
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

trayer --edge top --align right --widthtype request --height 24 \
  --SetPartialStrut true --SetDockType true >"$work/trayer.log" 2>&1 &
trayer=$!

# The program's only visible window is its tray icon: a start at logon keeps the main window
# hidden.
find_icon() {
  xdotool search --onlyvisible --class ostrel 2>/dev/null | head -n1
}

start_program() {
  log=$1
  "$program" -v /startup >"$log" 2>&1 &
  pid=$!
}

start_program "$work/first.log"
icon=
for _ in $(seq 200); do
  kill -0 "$pid" 2>/dev/null || fail "the program ended at start"
  icon=$(find_icon)
  [ -n "$icon" ] && break
  sleep 0.1
done
[ -n "$icon" ] || fail "no tray icon appeared"
grep -q 'Failed to init tray' "$log" && fail "the tray failed although trayer runs"

# Something in the history box, so that a cut-off write would show on the next start.
printf 'kept across a quit' | xclip -selection clipboard
expect_count 1 "text"

# Right-click the icon, then choose the last item ("Quit") from the keyboard.
eval "$(xdotool getwindowgeometry --shell "$icon")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
sleep 0.5
xdotool key Up Return
wait_for_end "Quit did not end the program"
[ "$status" -eq 0 ] || fail "Quit ended the program with exit code $status"
stored=$("$dump") || fail "history_dump failed"
echo "$stored" | grep -q $'\ttext\tkept across a quit$' \
  || fail "the history entry was not saved before Quit: [$stored]"

start_program "$work/second.log"
for _ in $(seq 100); do
  [ "$(count)" -ge 1 ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended at its second start"
  sleep 0.1
done
sleep 1
grep -q 'Recovering corrupted box' "$log" && fail "the history box needed a recovery after Quit"
echo "PASS"
