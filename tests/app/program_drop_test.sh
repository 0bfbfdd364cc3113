#!/usr/bin/env bash
# Files dragged onto the real program's window from another program: a window of ours that
# offers three paths as text/uri-list, as a file manager does, driven through the X server's
# test extension (xdotool). The paths land on the clipboard in one write, and capture records
# them as a files entry. Then that entry's card, dragged onto the other window, drops the same
# files there (the folder's URI ending with a slash).
# Usage: program_drop_test.sh <path to ostrel> <path to ostrel_drag_source>
set -u
program=$1
source_window=$2
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" peer"
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

mkdir -p "$work/files/docs"
printf 'a' >"$work/files/a.txt"
printf 'b' >"$work/files/b c.pdf"

# Kept on top: the press on the other window takes the focus, which would hide ours.
mkdir -p "$XDG_DATA_HOME/Corvane/Ostrel"
printf '{"ostrel.keep_on_top": true}\n' >"$XDG_DATA_HOME/Corvane/Ostrel/settings.json"
"$program" -v >"$log" 2>&1 &
pid=$!
wait_for_window
# The window slides in: its place once it stays put.
last=
for _ in $(seq 50); do
  sleep 0.3
  now=$(xdotool getwindowgeometry --shell "$window")
  [ "$now" = "$last" ] && break
  last=$now
done
eval "$now"
target_x=$((X + WIDTH / 2))
target_y=$((Y + HEIGHT / 2))

"$source_window" "$work/files/a.txt" "$work/files/b c.pdf" "$work/files/docs" >"$work/peer.out" 2>&1 &
peer=$!
for _ in $(seq 100); do
  grep -q '^window ' "$work/peer.out" && break
  sleep 0.1
done
grep -q '^window ' "$work/peer.out" || fail "the drag source did not show"
sleep 0.5

# Press on the source, move over the program's window in steps (each one an XDND position
# round trip), release there.
xdotool mousemove 140 140
sleep 0.3
xdotool mousedown 1
sleep 0.3
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((140 + (target_x - 140) * step / 8)) $((140 + (target_y - 140) * step / 8))
  sleep 0.3
done
# A few small moves over the window: each is one more position for the window to answer, so
# that the source holds the window's acceptance before the release even on a loaded machine.
for wiggle in 3 0 3 0 3; do
  xdotool mousemove $((target_x + wiggle)) $((target_y + wiggle))
  sleep 0.6
done
xdotool mouseup 1

expected="file://$work/files/a.txt
file://$work/files/b%20c.pdf
file://$work/files/docs"
got=
for _ in $(seq 100); do
  got=$(xclip -o -selection clipboard -t text/uri-list 2>/dev/null | tr -d '\r')
  [ "$got" = "$expected" ] && break
  sleep 0.1
done
[ "$got" = "$expected" ] || { cat "$work/peer.out"; fail "the clipboard holds '$got', not the three dropped files"; }
# (The state's line breaks where its text does: the files end a later line.)
captured="files: [$work/files/a.txt, $work/files/b c.pdf, $work/files/docs])"
for _ in $(seq 100); do
  grep -qF "$captured" "$log" && break
  sleep 0.1
done
grep -qF "$captured" "$log" || fail "capture did not record the dropped files"
grep -q '^drag 1$' "$work/peer.out" || { cat "$work/peer.out"; fail "the source did not see a copy"; }

# The new entry's card (the first, below the app bar) dragged out onto the other window.
sleep 4  # the list's animation after the capture (the cards take no pointer meanwhile)
card_x=$((X + WIDTH / 2))
card_y=$((Y + 56 + 60))
xdotool mousemove "$card_x" "$card_y"
sleep 0.3
xdotool mousedown 1
sleep 0.3
# Past the drag threshold, then time for the drag to start (it pictures the card first).
for nudge in 5 10 15 20 25; do
  xdotool mousemove $((card_x - nudge)) "$card_y"
  sleep 0.2
done
sleep 1.5
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((card_x + (140 - card_x) * step / 8)) $((card_y + (140 - card_y) * step / 8))
  sleep 0.3
done
for wiggle in 3 0 3 0 3; do
  xdotool mousemove $((140 + wiggle)) $((140 + wiggle))
  sleep 0.6
done
xdotool mouseup 1
dropped="drop urls file://$work/files/a.txt file://$work/files/b%20c.pdf file://$work/files/docs/"
for _ in $(seq 100); do
  grep -qxF "$dropped" "$work/peer.out" && break
  sleep 0.1
done
grep -qxF "$dropped" "$work/peer.out" || { cat "$work/peer.out"; fail "the card's drag did not drop the entry's files"; }
kill -0 "$pid" 2>/dev/null || fail "the program ended"
if warnings | grep -q .; then fail "warnings"; fi
echo "1 passed, 0 failed"
