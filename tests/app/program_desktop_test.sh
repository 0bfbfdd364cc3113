#!/usr/bin/env bash
# The real program's desktop services under X with openbox, dunst and a tray (trayer): the
# autostart entry written a second after start, a toast for each new entry, the paste-previous
# hotkey pasting into another program's field, and the window hotkey showing and hiding the
# window. With "/startup" (a start at logon) the window stays hidden, and all of these must
# work all the same: the show hotkey is held within 2 s of the start (another client's grab of
# its keys fails) and brings the window up. Without it the hotkey is held too, after the
# window's first frame.
# Usage: program_desktop_test.sh <path to ostrel> <path to the peer window> <path to the grab
#        probe> [/startup]
set -u
program=$1
peer_window=$2
grab_probe=$3
start_mode=${4:-}
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" peer dunst wm trayer"
export XDG_CONFIG_HOME=$work/config

peer_text() { grep '^text ' "$work/peer.out" | tail -1 | cut -c6-; }

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
dunst >"$work/dunst.log" 2>&1 &
dunst=$!
wait_for 'dunstctl is-paused >/dev/null' || fail "dunst did not start"
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"
trayer --edge top --align right --widthtype request --height 24 >"$work/trayer.log" 2>&1 &
trayer=$!

# Whether another X client can take Ctrl+Shift+C (keysym c, Shift 1 | Control 4).
show_keys_taken() { [ "$("$grab_probe" 63 5)" = taken ]; }
show_keys_taken && fail "Ctrl+Shift+C is held before the program starts"

started=$(now_us)
if [ -n "$start_mode" ]; then
  "$program" -v "$start_mode" >"$log" 2>&1 &
else
  "$program" -v >"$log" 2>&1 &
fi
pid=$!
wait_for 'show_keys_taken' || fail "the show hotkey was never registered"
held_after=$(( ($(now_us) - started) / 1000 ))
echo "show hotkey held ${held_after} ms after the start"
# At logon nothing waits for a frame; a shown window's first frame is the renderer's to time.
if [ -n "$start_mode" ] && [ "$held_after" -gt "$(start_bound_ms)" ]; then
  fail "the show hotkey was held only ${held_after} ms after a start at logon"
fi

# Autostart: created a second after start, with the quoted path and /startup.
entry=$XDG_CONFIG_HOME/autostart/Ostrel.desktop
wait_for '[ -f "$entry" ]' || fail "no autostart entry"
grep -qxF "Exec=\"$(readlink -f "$program")\" /startup" "$entry" || {
  cat "$entry"; fail "autostart Exec line"; }

# A toast for each new entry, its body the entry's preview.
printf 'older entry' | xclip -selection clipboard
expect_count 1 "first copy"
wait_for '[ "$(dunstctl count displayed)" -ge 1 ]' || fail "no toast for the first entry"
printf 'newest entry' | xclip -selection clipboard
expect_count 2 "second copy"
wait_for '[ "$(dunstctl count displayed)" -ge 2 ]' || fail "no toast for the second entry"
dunstctl history | grep -q '"newest entry"' && fail "shown toasts are not in the history yet"

# Paste previous into another program's focused field.
"$peer_window" >"$work/peer.out" &
peer=$!
wait_for 'grep -q "^window " "$work/peer.out"' || fail "the peer window did not start"
window=$(grep '^window ' "$work/peer.out" | head -1 | cut -c8-)
wait_for 'xdotool windowfocus --sync "$window" 2>/dev/null' || fail "the peer window took no focus"
xdotool key ctrl+shift+v
wait_for '[ "$(peer_text)" = "older%20entry" ]' || fail "paste previous: the field holds '$(peer_text)'"

# The window hotkey toggles the docked window, which slides out and in again through the tray's
# own show and hide. Each press waits until the window stands still: what the press must do is
# read from the window beforehand, and one sliding out (the focus went to the peer) can be gone
# by the time the press arrives, which then shows it again.
# The main window, not the tray icon (a small window of its own, of the same process).
shown() {
  local w WIDTH
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
    [ "${WIDTH:-0}" -gt 100 ] && return 0
  done
  return 1
}
if [ -n "$start_mode" ]; then
  shown && fail "a start at logon showed the window"
fi
for press in 1 2; do
  wait_until_still "the window did not stand still before press $press"
  if shown; then want='! shown'; else want='shown'; fi
  xdotool key ctrl+shift+c
  wait_for "$want" || fail "the window hotkey (press $press) left the window as it was"
done

# The toasts' bodies are the entries' previews (dunst keeps them once closed).
dunstctl close-all
wait_for '[ "$(dunstctl count displayed)" -eq 0 ]' || fail "the toasts did not close"
dunstctl history | grep -q '"older entry"' || fail "no toast body for the first entry"
dunstctl history | grep -q '"newest entry"' || fail "no toast body for the second entry"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
grep -E 'WARNING.*\[(HotkeyHelper|EdgeTriggerHelper|AutoStartHelper|Init)\]' "$log" \
  && fail "a desktop service logged a warning"
echo "PASS"
