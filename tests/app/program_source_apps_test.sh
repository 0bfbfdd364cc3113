#!/usr/bin/env bash
# The source application of a copy is the name people know, from the desktop entry of the
# program in front, read back from the box: a file copied in PCManFM, a text copied while
# KeePassXC is in front (its own copies are secrets, never recorded). Firefox's are checked
# by program_real_copies_test.sh.
# Usage: program_source_apps_test.sh <path to ostrel> <path to history_dump>
set -u
program=$1
dump=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" filer keepass"
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

# Waits up to 30 s for a visible window whose name matches; sets $found.
find_window() {
  found=
  for _ in $(seq 300); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$found" ] && return 0
    sleep 0.1
  done
  return 1
}

# A notification server, as a desktop has (without one the start's second asks about toasts).
dunst >"$work/dunst.log" 2>&1 &
dunst=$!
stop_at_exit+=" dunst"
wait_for 'dunstctl is-paused >/dev/null' || fail "dunst did not start"
export XDG_CONFIG_HOME=$work/config

"$program" -v >"$log" 2>&1 &
pid=$!
wait_for_window
# The start's second is over (its autostart entry written, its window shown and focused) before
# another program takes the focus: the keys typed there must reach that program.
wait_for '[ -f "$XDG_CONFIG_HOME/autostart/Ostrel.desktop" ]' || fail "the start did not finish"
sleep 1

folder=$work/copied
mkdir -p "$folder"
echo notes >"$folder/notes.txt"
pcmanfm --no-desktop "$folder" >"$work/pcmanfm.log" 2>&1 &
filer=$!
find_window '^copied$' || fail "PCManFM showed no window: $(cat "$work/pcmanfm.log")"
xdotool windowfocus --sync "$found"
sleep 0.5
lines=$(count)
xdotool key ctrl+a
sleep 0.3
xdotool key ctrl+c
expect_count $((lines + 1)) "PCManFM's copy"
grep -q "files: \[$folder/notes.txt\]" "$log" || fail "PCManFM's copy is not the file"
kill "$filer" 2>/dev/null; wait "$filer" 2>/dev/null; filer=

keepassxc >"$work/keepassxc.log" 2>&1 &
keepass=$!
find_window 'KeePassXC' || fail "KeePassXC showed no window: $(cat "$work/keepassxc.log")"
xdotool windowfocus --sync "$found"
sleep 0.5
lines=$(count)
printf 'copied while KeePassXC is in front' | xclip -selection clipboard
expect_count $((lines + 1)) "the copy with KeePassXC in front"
kill "$keepass" 2>/dev/null; wait "$keepass" 2>/dev/null; keepass=

kill -TERM "$pid"
wait_for_end "the program did not end on SIGTERM"
stored=$("$dump" --apps) || fail "history_dump failed"
echo "$stored" | grep -qx $'[0-9]*\tfiles\t.*\tFile Manager PCManFM' || fail "PCManFM's copy: $stored"
echo "$stored" | grep -qx $'[0-9]*\ttext\tcopied while KeePassXC is in front\tKeePassXC' \
  || fail "KeePassXC in front: $stored"
echo "PASS"
