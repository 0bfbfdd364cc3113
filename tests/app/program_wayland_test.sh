#!/usr/bin/env bash
# The program in a Wayland session, as on a wlroots desktop: Debian's sway, headless, with the
# program on its XWayland and a GTK program of the desktop's own kind on Wayland itself. A text
# copied by wl-copy while the Wayland program has the focus is captured; "ostrel
# --toggle-window" hides and shows the window; "ostrel --paste-previous" puts the previous entry
# into the Wayland program's field (the keystroke through the compositor's virtual keyboard);
# the start's Wayland line names what the compositor offers; an image entry written back is
# offered to Wayland programs as well. A Wayland terminal (foot) in front gets the terminal's
# paste keys, and the copies made while a Wayland program is in front have it as their source
# (its desktop entry's name where it has one), from the compositor's window list.
# sway refuses to run as root: a root run starts it as nobody, with a runtime folder of its own,
# and lets root's clients onto its XWayland (xhost), since the compositor's socket is root's to
# reach anyway.
# Usage: program_wayland_test.sh <path to ostrel> <path to the GTK text window>
#        <path to history_dump>
set -u
program=$1
text_window=$2
dump=$3
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" peer terminal sway"
export XDG_CONFIG_HOME=$work/config

for tool in sway Xwayland wl-copy wl-paste foot; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done

start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

# The compositor: its own runtime folder (private, as sway demands), a config that starts
# XWayland at once and reports its display, and nobody as its user where we are root.
runtime=$work/sway-runtime
mkdir -p "$runtime"
chmod 700 "$runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chmod 711 "$work"  # nobody passes through to its runtime folder, and sees nothing else
  chown nobody:nogroup "$runtime"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
cat >"$runtime/config" <<EOF
xwayland force
exec sh -c 'xhost +si:localuser:$(id -un) >/dev/null; echo "\$DISPLAY" >"\$XDG_RUNTIME_DIR/display"'
EOF
env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless \
  WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 "${as_user[@]}" sway -c "$runtime/config" \
  >"$work/sway.log" 2>&1 &
sway=$!
wait_for '[ -s "$runtime/display" ]' || { cat "$work/sway.log"; fail "sway started no XWayland"; }
wayland=$(cd "$runtime" && ls wayland-* | grep -v lock | head -1)
export DISPLAY=$(cat "$runtime/display") WAYLAND_DISPLAY=$wayland XDG_RUNTIME_DIR=$runtime
export XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
wait_for 'xdpyinfo >/dev/null 2>&1' || fail "XWayland ($DISPLAY) lets no client in"

shown() { [ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" ]; }
peer_text() { grep '^text ' "$work/peer.out" | tail -1 | cut -c6-; }

"$program" -v >"$log" 2>&1 &
pid=$!
wait_for_window
grep -q 'Wayland session (sway): .*through the compositor.s virtual keyboard' "$log" \
  || fail "the Wayland line does not name the virtual keyboard"
grep -q 'Wayland session (sway): .*the Wayland program in front is known from the compositor.s window list' "$log" \
  || fail "the Wayland line does not name the window list"

# --toggle-window hides and shows the window on XWayland.
toggle() {
  ask_instance "Ostrel is already running; it was asked to show or hide its window." --toggle-window
}
# sway does not move a tiled window, so a slide does not show in its place: each show gets the
# slide's time besides.
wait_until_still "the window did not stand still"
sleep 1
toggle
wait_for '! shown' || fail "--toggle-window left the window shown"
toggle
wait_for 'shown' || fail "--toggle-window left the window hidden"
wait_until_still "the window did not stand still after showing"
sleep 0.5
toggle
wait_for '! shown' || fail "--toggle-window left the window shown again"
toggle
wait_for 'shown' || fail "--toggle-window left the window hidden again"
wait_for '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]' \
  || fail "the window shown on XWayland has no focus"

# A Wayland program takes the focus from it (and the window slides out); copies made on
# Wayland are captured, although XWayland hands the Wayland clipboard to X11 programs only
# while one of them has the focus.
GDK_BACKEND=wayland "$text_window" >"$work/peer.out" 2>"$work/peer.err" &
peer=$!
wait_for 'grep -qx ready "$work/peer.out"' || { cat "$work/peer.err"; fail "the GTK window did not map"; }
wait_for '! xdotool getwindowfocus >/dev/null 2>&1' \
  || fail "the X focus is still on an X11 window: $(xdotool getwindowfocus)"
wait_for '! shown' || fail "the window stayed shown beside the Wayland program"
n=$(count)
wl-copy 'older entry'
expect_count $((n + 1)) "the first Wayland copy"
wl-copy 'newest entry'
expect_count $((n + 2)) "the second Wayland copy"
grep -q 'Clipboard state: ClipboardState(text: newest entry' "$log" || fail "the copy's text"

# Paste previous into the Wayland program's field.
ask_instance "Ostrel is already running; it was asked to paste the previous entry." --paste-previous
wait_for '[ "$(peer_text)" = "older%20entry" ]' \
  || { echo "wl-paste: $(timeout 3 wl-paste -n) types: $(timeout 3 wl-paste -l | tr "\n" " ")"; cat "$work/peer.out" "$work/peer.err"; SWAYSOCK=$(ls "$runtime"/sway-ipc.*) swaymsg -t get_inputs; tail -20 "$work/sway.log"; fail "--paste-previous: the Wayland program's field holds '$(peer_text)'"; }
[ "$(wl-paste --no-newline)" = "older entry" ] || fail "the previous entry is not on the clipboard"

# A Wayland terminal in front: paste previous types its paste keys (Ctrl+Shift+V; Ctrl+V would
# reach the program inside as a control character), and the terminal's program receives the
# entry. Its shell hands each byte on at once (no line editing) to a file.
export SWAYSOCK=$(ls "$runtime"/sway-ipc.*)
focused_app() {
  swaymsg -t get_tree 2>/dev/null | python3 -c '
import json, sys
def walk(node):
    if node.get("focused"):
        print(node.get("app_id") or "")
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}
received=$work/terminal.out
foot sh -c 'stty -icanon -echo; exec cat >"$0"' "$received" >"$work/foot.log" 2>&1 &
terminal=$!
wait_for '[ "$(focused_app)" = foot ] && [ -e "$received" ]' \
  || { cat "$work/foot.log"; fail "foot did not take the focus (focused: '$(focused_app)')"; }
n=$(count)
wl-copy 'older terminal entry'
expect_count $((n + 1)) "the first copy with foot in front"
wl-copy 'newest terminal entry'
expect_count $((n + 2)) "the second copy with foot in front"
ask_instance "Ostrel is already running; it was asked to paste the previous entry." --paste-previous
wait_for '[ "$(cat "$received")" = "older terminal entry" ]' \
  || { cat "$work/foot.log"; grep 'Paste keystroke' "$log"; fail "--paste-previous: the terminal's program received '$(cat -v "$received")'"; }
grep -q 'Paste keystroke through the compositor.s virtual keyboard: Ctrl+Shift+V (foot)' "$log" \
  || fail "the terminal's paste keys are not logged"

# An image entry written back reaches Wayland programs too, as the stored file's own bytes: an
# image copied on Wayland, a text after it, and paste previous writes the image back (and the
# terminal in front takes no image).
python3 -c '
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
rows = b"".join(b"\0" + bytes([200, 40 * y, 90]) * 3 for y in range(3))
sys.stdout.buffer.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 3, 3, 8, 2, 0, 0, 0))
                        + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
' >"$work/copied.png"
n=$(count)
wl-copy -t image/png <"$work/copied.png"
expect_count $((n + 1)) "the Wayland image copy"
wl-copy 'after the image'
expect_count $((n + 2)) "the copy after the image"
ask_instance "Ostrel is already running; it was asked to paste the previous entry." --paste-previous
wait_for 'timeout 3 wl-paste --list-types 2>/dev/null | grep -qx image/png' \
  || fail "the image written back is not offered to Wayland programs: $(timeout 3 wl-paste -l | tr "\n" " ")"
timeout 3 wl-paste -t image/png >"$work/pasted.png" || fail "wl-paste could not read the image"
cmp -s "$work/copied.png" "$work/pasted.png" || fail "the image pasted on Wayland is not the stored one"

kill -TERM "$pid"; wait_for_end "the program still runs after SIGTERM"
[ "$status" -eq 0 ] || fail "exit status $status"

# The copies' sources: the GTK program by its app id (it has no desktop entry), the terminal by
# its desktop entry's name.
stored=$("$dump" --apps) || fail "history_dump failed"
echo "$stored" | grep -qx $'[0-9]*\ttext\tnewest entry\tostrel-text-peer' \
  || fail "the GTK program in front is not the source: $stored"
echo "$stored" | grep -qx $'[0-9]*\ttext\tnewest terminal entry\tFoot' \
  || fail "foot in front is not the source: $stored"
echo "PASS"
