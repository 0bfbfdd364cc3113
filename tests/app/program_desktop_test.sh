#!/usr/bin/env bash
# The real program's desktop services under X with openbox, dunst and a tray (trayer): the
# first start's hotkeys, read back from the settings file, held while the terminals' copy and
# paste keys stay free for other programs, the autostart entry written a second after start, a
# toast for each new entry, the paste-previous hotkey pasting into another program's field and
# at xterm's prompt, and the window hotkey showing and hiding the window. With "/startup" (a
# start at logon) the window stays hidden, and all of these must work all the same: the show
# hotkey is held within 2 s of the start (another client's grab of its keys fails) and brings
# the window up. Without it the hotkey is held too, after the window's first frame.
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
stop_at_exit+=" peer trayer"
export XDG_CONFIG_HOME=$work/config

peer_text() { grep '^text ' "$work/peer.out" | tail -1 | cut -c6-; }

start_openbox_and_dunst
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"
trayer --edge top --align right --widthtype request --height 24 >"$work/trayer.log" 2>&1 &
trayer=$!

# Whether another X client can take a combination (keysym in hex, modifier mask).
taken() { [ "$("$grab_probe" "$1" "$2")" = taken ]; }
# The terminals' copy and paste keys: Ctrl+Shift+C, Ctrl+Shift+V, Ctrl+Insert, Shift+Insert.
terminal_keys="63:5 76:5 ff63:4 ff63:1"
for keys in $terminal_keys; do
  taken "${keys%:*}" "${keys#*:}" && fail "the terminal keys $keys are held before the start"
done

# When the Linux default show hotkey (Ctrl+Alt+C) is first held, looked for from the start on:
# reading the hotkeys back from the settings file below takes the test itself a second or more.
linux_default_show="63 12"
( while ! taken $linux_default_show; do sleep 0.05; done; now_us >"$work/default_held_at" ) &
default_watch=$!
stop_at_exit+=" default_watch"
started=$(now_us)
if [ -n "$start_mode" ]; then
  "$program" -v "$start_mode" >"$log" 2>&1 &
else
  "$program" -v >"$log" 2>&1 &
fi
pid=$!
# The show hotkey that the first start wrote, read back from the settings file.
settings_file=$XDG_DATA_HOME/Corvane/Ostrel/settings.json
wait_for 'grep -q paste_sequential_hotkey "$settings_file" 2>/dev/null' || fail "no hotkeys written"
# Read once the watch has timed the hold: the reads take the machine beside the program's start.
wait_for '[ -s "$work/default_held_at" ]'
show_keys=$(hotkey_keys show_hotkey_main) || fail "the show hotkey is unreadable"
previous_keys=$(hotkey_keys paste_previous_hotkey) || fail "the paste-previous hotkey is unreadable"
show_probe=$(hotkey_probe_args show_hotkey_main) || fail "the show hotkey is unreadable"
show_keys_taken() { taken $show_probe; }
wait_for 'show_keys_taken' || fail "the show hotkey $show_keys was never registered"
held_at=$(now_us)
if [ "$show_probe" = "$linux_default_show" ] && [ -s "$work/default_held_at" ]; then
  held_at=$(cat "$work/default_held_at")
fi
held_after=$(( (held_at - started) / 1000 ))
echo "show hotkey held ${held_after} ms after the start"
# At logon nothing waits for a frame; a shown window's first frame is the renderer's to time.
if [ -n "$start_mode" ] && [ "$held_after" -gt "$(start_bound_ms)" ]; then
  fail "the show hotkey was held only ${held_after} ms after a start at logon"
fi

# The main window's id while it is shown: not the tray icon (a small window of its own, of the
# same process).
main_window() {
  local w WIDTH
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    WIDTH=0
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
    [ "${WIDTH:-0}" -gt 100 ] && { echo "$w"; return 0; }
  done
  return 1
}
main_window_shown() { main_window >/dev/null; }
if [ -n "$start_mode" ]; then
  sleep 1
  main_window_shown && fail "a start at logon showed the window"
fi

# Ours are held, and the terminals' copy and paste keys are still another program's to take.
for keys in $terminal_keys; do
  taken "${keys%:*}" "${keys#*:}" && fail "the program holds the terminal keys $keys"
done

# Autostart: created a second after start, with the quoted path and /startup.
entry=$XDG_CONFIG_HOME/autostart/Ostrel.desktop
wait_for '[ -f "$entry" ]' || fail "no autostart entry"
grep -qxF "Exec=\"$(readlink -f "$program")\" /startup" "$entry" || {
  cat "$entry"; fail "autostart Exec line"; }

# A toast for each new entry, its body the entry's preview; each takes the place of the one
# before (one toast of the program on the server after three copies), is transient and names
# the program. The calls are read off the bus as the server got them.
dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
  "type='signal',interface='org.freedesktop.Notifications',member='NotificationClosed'" \
  >"$work/notify.log" 2>&1 &
monitor=$!
stop_at_exit+=" monitor"
sleep 0.3
notify_calls() { grep -c 'member=Notify' "$work/notify.log"; }

# The user clicks into another program: the last click before the one on the toast below.
# The time a window last had the user's input, as its toolkit published it.
user_time() {
  local holder
  holder=$(xprop -id "$1" _NET_WM_USER_TIME_WINDOW 2>/dev/null | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')
  xprop -id "${holder:-$1}" _NET_WM_USER_TIME 2>/dev/null | sed -n 's/.* = \([0-9]*\).*/\1/p'
}
"$peer_window" >"$work/clicked.out" &
clicked=$!
stop_at_exit+=" clicked"
wait_for 'grep -q "^window " "$work/clicked.out"' || fail "the peer window did not start"
clicked_window=$(grep '^window ' "$work/clicked.out" | head -1 | cut -c8-)
sleep 0.5
xdotool mousemove --window "$clicked_window" 20 20 click 1
wait_for '[ -n "$(user_time "$clicked_window")" ]' || fail "the peer window took no click"
clicked_at=$(user_time "$clicked_window")
n=0
for text in 'oldest entry' 'older entry' 'newest entry'; do
  n=$((n + 1))
  printf '%s' "$text" | xclip -selection clipboard
  expect_count "$n" "copy $n"
  wait_for "[ \"\$(notify_calls)\" -ge $n ]" || fail "no toast for copy $n"
  grep -qF "string \"$text\"" "$work/notify.log" || fail "no toast body '$text'"
done
wait_for '[ "$(dunstctl count displayed)" -eq 1 ]' || fail "the toasts piled up: $(dunstctl count displayed) shown"
sleep 0.3
[ "$(dunstctl count displayed)" -eq 1 ] || fail "the toasts piled up: $(dunstctl count displayed) shown"
# The id a toast replaces follows the application name: 0 only for the first, and for one that
# comes after the toast before it has closed (timed out, on a slow machine).
replaced_each_shown_toast() {
  awk '/member=NotificationClosed/ { open = 0 }
       /member=Notify/ { call = 1; next }
       call && /string "Ostrel"$/ { getline; if ($2 == "0" && open) bad = 1; open = 1; call = 0 }
       END { exit bad }' "$work/notify.log"
}
replaced_each_shown_toast || { cat "$work/notify.log"; fail "a toast did not replace the one before"; }
[ "$(grep -A1 'string "transient"' "$work/notify.log" | grep -c 'boolean true')" -eq 3 ] \
  || { cat "$work/notify.log"; fail "a toast is not transient"; }
# The program's installed desktop entry, by its id.
[ "$(grep -A1 'string "desktop-entry"' "$work/notify.log" | grep -c 'string "com.corvane.Ostrel"')" -eq 3 ] \
  || { cat "$work/notify.log"; fail "a toast does not name the desktop entry"; }

# A click on the toast (its entry no longer on the clipboard) shows the window and writes the
# entry back. The user clicked into another program last: the window asks for the focus with a
# time after that click (the X server's time at the toast's click, as dunst sends no activation
# token), not the time of the last X event the program saw, which a window manager that
# prevents focus stealing would refuse.
pkill -P $$ xclip 2>/dev/null || true
[ "$(dunstctl count displayed)" -eq 1 ] || fail "the newest toast closed before it was clicked"
dunstctl action 0
wait_for '[ "$(xclip -o -selection clipboard 2>/dev/null)" = "newest entry" ]' \
  || fail "the toast's click did not write its entry back"
wait_for 'main_window_shown' || fail "the toast's click did not show the window"
# Read once the window's toolkit has published it, which may be a moment after the map.
activated_at=
wait_for 'shown_window=$(main_window) && activated_at=$(user_time "$shown_window") && [ -n "$activated_at" ]'
echo "the peer was clicked at $clicked_at, the window asked for the focus at ${activated_at:-no time}"
[ -n "$activated_at" ] && [ "$activated_at" -gt "$clicked_at" ] \
  || fail "the toast's click asked for the focus with a time (${activated_at:-none}) before the user's last click elsewhere ($clicked_at)"
kill "$clicked" 2>/dev/null; wait "$clicked" 2>/dev/null; clicked=
# Away again before another program takes the focus: a window that was never shown before
# (a start at logon) may take the focus late, after its first frame.
wait_until_still "the window did not stand still after the toast's click"
xdotool key "$show_keys"
wait_for '! main_window_shown' || fail "the window hotkey did not hide the window"
wait_until_still "the window did not stand still after hiding"

# Paste previous into another program's focused field.
"$peer_window" >"$work/peer.out" &
peer=$!
wait_for 'grep -q "^window " "$work/peer.out"' || fail "the peer window did not start"
window=$(grep '^window ' "$work/peer.out" | head -1 | cut -c8-)
wait_for 'xdotool windowfocus --sync "$window" 2>/dev/null' || fail "the peer window took no focus"
xdotool key "$previous_keys"
wait_for '[ "$(peer_text)" = "older%20entry" ]' || fail "paste previous: the field holds '$(peer_text)'"

# Paste previous into xterm, its CLIPBOARD paste on Ctrl+Shift+V as its users bind it: the entry
# before the current one (the one just pasted is the newest now, so the one before it is "newest
# entry") arrives at the prompt of the program running there (cat, reading the terminal
# character by character, so that no Enter has to follow the paste).
xterm -xrm 'XTerm*VT100.translations: #override Ctrl Shift <Key>V: insert-selection(CLIPBOARD)' \
  -e sh -c 'stty -icanon -echo; : >"$0.ready"; exec cat >"$0"' "$work/xterm.in" &
xterm=$!
stop_at_exit+=" xterm"
wait_for '[ -f "$work/xterm.in.ready" ]' || fail "xterm did not start"
terminal=
wait_for 'terminal=$(xdotool search --onlyvisible --class XTerm 2>/dev/null | head -n 1) && [ -n "$terminal" ]' \
  || fail "xterm showed no window"
wait_for 'xdotool windowfocus --sync "$terminal" 2>/dev/null' || fail "xterm took no focus"
xdotool key "$previous_keys"
wait_for '[ "$(cat "$work/xterm.in")" = "newest entry" ]' \
  || fail "paste previous: xterm's prompt holds '$(cat "$work/xterm.in")'"

# The window hotkey toggles the docked window, which slides out and in again through the tray's
# own show and hide. Each press waits until the window stands still: what the press must do is
# read from the window beforehand, and one sliding out (the focus went to the peer) can be gone
# by the time the press arrives, which then shows it again.
for press in 1 2; do
  wait_until_still "the window did not stand still before press $press"
  if main_window_shown; then want='! main_window_shown'; else want='main_window_shown'; fi
  xdotool key "$show_keys"
  wait_for "$want" || fail "the window hotkey (press $press) left the window as it was"
done

dunstctl close-all
wait_for '[ "$(dunstctl count displayed)" -eq 0 ]' || fail "the toasts did not close"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
grep -E 'WARNING.*\[(HotkeyHelper|EdgeTriggerHelper|AutoStartHelper|Init)\]' "$log" \
  && fail "a desktop service logged a warning"
echo "PASS"
