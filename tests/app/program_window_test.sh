#!/usr/bin/env bash
# The real program under X: a plain start shows a window that draws the interface, with no
# warning of the QML engine on its error output; a start at logon ("/startup") shows none; and
# SIGTERM ends it with exit status 0, its history box closed so that the next start reports no
# recovery. Where the only OpenGL is a software rasteriser, as under this X server, Qt Quick's own
# software renderer draws the window; asked for OpenGL (QSG_RHI_BACKEND), the window draws
# through it all the same. Usage: program_window_test.sh <path to ostrel> <path to window_grab>
set -u
program=$1
grab=$2
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
errors=$work/ostrel.err
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

# Prints the ids of the program's mapped windows.
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null; }

start_program() {
  : >"$log"; : >"$errors"
  "$program" "$@" >"$log" 2>"$errors" &
  pid=$!
}
# SIGTERM, then waits up to 30 s for the end; sets $status.
terminate_program() {
  kill -TERM "$pid"
  wait_for_end "the program still runs 30 s after SIGTERM"
}
no_qml_warnings() {
  if grep -Eq 'qrc:/|\.qml[:"]|QQml|QQuick' "$errors"; then
    fail "QML warnings ($1)"
  fi
}

# The window draws the interface: more than one colour once the first frames are out.
# Usage: window_draws <name of the grab> <what failed>
window_draws() {
  local colours=0
  for _ in $(seq 50); do
    colours=$("$grab" "$window" "$work/$1.png") || fail "the window could not be grabbed ($2)"
    [ "$colours" -gt 8 ] && return 0
    sleep 0.2
  done
  fail "the window shows $colours colours only ($2)"
}

start_program -v
wait_for_window
window_draws window "plain start"
sleep 1
no_qml_warnings "plain start"
grep -q 'Drawn by: software (OpenGL is .*, a software rasteriser)' "$log" \
  || fail "not drawn by the software renderer over a software rasteriser: $(grep 'Drawn by' "$log")"

# Hidden, the window gives its scene graph and graphics up and the process trims what it holds
# (a second later); shown again, it draws the interface as before.
"$program" --toggle-window >/dev/null 2>&1
for _ in $(seq 50); do
  [ -z "$(visible_windows)" ] && break
  sleep 0.1
done
[ -z "$(visible_windows)" ] || fail "the window did not hide"
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the program ended while its window was hidden"
"$program" --toggle-window >/dev/null 2>&1
wait_for_window
window_draws window-again "shown again"
no_qml_warnings "shown again"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
terminate_program
# The end on SIGTERM is clean: exit status 0.
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"

# The box was closed: the next start recovers nothing and warns of nothing.
start_program /startup
# Started once its history box is open; the window would show within moments of that.
for _ in $(seq 300); do
  [ -e "$XDG_DATA_HOME/Corvane/Ostrel/quarn/history_enc.lock" ] && break
  sleep 0.1
done
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the program ended at a start at logon"
[ -z "$(visible_windows)" ] || fail "a start at logon showed a window"
if warnings | grep -q .; then fail "warnings after a restart"; fi
no_qml_warnings "start at logon"
terminate_program
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM (start at logon)"

QSG_RHI_BACKEND=opengl start_program -v
wait_for_window
window_draws window-opengl "drawn through OpenGL"
no_qml_warnings "drawn through OpenGL"
grep -q 'Drawn by: as QT_QUICK_BACKEND or QSG_RHI_BACKEND asks' "$log" \
  || fail "the renderer asked for was not kept: $(grep 'Drawn by' "$log")"
terminate_program
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM (drawn through OpenGL)"
echo "1 passed, 0 failed"
