# Sourced by the end-to-end scripts that run the real program. They begin with
#   . "$(dirname "$0")/../support/program_test.sh"
#   run_under_own_display "$@"
#   begin_program_test
# and then have $work (their scratch folder) and $log (the program's output, in it).

# Runs the calling script again under a session bus and an X server of its own (with-display.sh
# points the home folders at a scratch folder before the bus starts, so that nothing it starts
# touches the real ones), unless it runs there already.
run_under_own_display() {
  [ -n "${OSTREL_PROGRAM_TEST_INNER:-}" ] && return 0
  OSTREL_PROGRAM_TEST_INNER=1 exec "$(dirname "$0")/../with-display.sh" "$0" "$@"
}

# The processes still running at exit: the names of the variables that hold their pids (a
# variable may hold several). A script adds the names of its own helpers.
stop_at_exit="pid keyring"

# Makes $work and $log, points the program's data home into $work, and at exit stops the
# processes of $stop_at_exit and any xclip left by the script, then removes $work.
begin_program_test() {
  work=$(mktemp -d)
  log=$work/ostrel.log
  export XDG_DATA_HOME=$work/data
  trap end_program_test EXIT
  start_watchdog "${OSTREL_TEST_WATCHDOG_S:-540}"
}
end_program_test() {
  local name p
  [ -n "${watchdog:-}" ] && kill "$watchdog" 2>/dev/null
  for name in $stop_at_exit; do
    for p in ${!name:-}; do kill "$p" 2>/dev/null || true; done
  done
  pkill -P $$ xclip 2>/dev/null || true
  rm -rf "$work"
}

# Where each thread of the process $1 waits (gdb, where present), headed by the words $2.
print_threads() {
  command -v gdb >/dev/null || return 0
  echo "--- threads of $1, $2:"
  gdb -p "$1" -batch -ex 'thread apply all bt 30' 2>/dev/null | grep -E '^(Thread|#)' | head -300
}

# A test that hangs says where before its time limit ends it silently: after $1 seconds, the
# processes the script started and where each thread of the program waits, then the script
# is ended (its exit trap cleans up).
start_watchdog() {
  local script=$$ seconds=$1 known=
  (
    trap - EXIT
    sleep "$seconds" </dev/null >/dev/null 2>&1
    local all=$script new p
    while new=$(pgrep -d' ' -P "${all// /,}") && [ "$new" != "$known" ]; do
      known=$new; all="$script $new"
    done
    echo "FAIL: the test still runs after ${seconds} s; its processes:"
    ps -o pid,ppid,etime,args -p "${all// /,}" | cut -c1-200
    for p in $(ps -o pid= -o comm= -p "${all// /,}" | awk -v name="$(basename "${program:-ostrel}")" '$2 == name {print $1}'); do
      print_threads "$p" "still running after ${seconds} s"
    done
    echo "--- program output:"; tail -50 "$log" 2>/dev/null
    kill -TERM "$script"
  ) >&2 &
  watchdog=$!
}

# Waits up to 30 s for the program ($pid) to end, and fails with the message when it does not.
# Sets $status to its exit status and clears $pid.
wait_for_end() {
  end_within "$pid" 30 "$1"
  pid=
}

# Waits up to $2 seconds for the process $1 to end and sets $status to its exit status. When it
# does not end, prints where each of its threads waits (gdb, where present) and fails with the
# message $3: a program that hangs at its end fails the test at once instead of its time limit.
end_within() {
  local target=$1 seconds=$2
  for _ in $(seq $((seconds * 10))); do kill -0 "$target" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$target" 2>/dev/null; then
    print_threads "$target" "still running after ${seconds} s"
    fail "$3"
  fi
  wait "$target"; status=$?
}

# Waits up to 20 s for a condition (shell code, evaluated anew each time) to hold.
wait_for() {
  for _ in $(seq 200); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Waits until the start's desktop services are up, which the autostart entry tells (written a
# second after the hotkeys); a start of the sanitizer build on a busy machine may take most of a
# minute. Fails with the message otherwise.
wait_for_desktop_services() {
  for _ in $(seq 600); do
    [ -f "$XDG_CONFIG_HOME/autostart/Ostrel.desktop" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended at start"
    sleep 0.1
  done
  fail "$1"
}

# A hotkey setting of the program ("show_hotkey_main") as xdotool presses it ("ctrl+alt+c"),
# read from its settings file; letter keys only. The system's Python: it starts at once, where
# a version manager's shim would take the machine for a second beside the program's start.
hotkey_keys() {
  /usr/bin/python3 - "$XDG_DATA_HOME/Corvane/Ostrel/settings.json" "$1" <<'PY'
import json, sys
hotkey = json.loads(json.load(open(sys.argv[1]))["ostrel." + sys.argv[2]])
names = {"control": "ctrl", "shift": "shift", "alt": "alt", "meta": "super"}
usage = hotkey["usageCode"] - 7 * 65536
assert 4 <= usage <= 29, hotkey
print("+".join([names[m] for m in hotkey["modifiers"]] + [chr(ord("a") + usage - 4)]))
PY
}

# The same hotkey as the grab probe takes it: the keysym in hex and the modifier mask.
hotkey_probe_args() {
  /usr/bin/python3 - "$XDG_DATA_HOME/Corvane/Ostrel/settings.json" "$1" <<'PY'
import json, sys
hotkey = json.loads(json.load(open(sys.argv[1]))["ostrel." + sys.argv[2]])
masks = {"shift": 1, "control": 4, "alt": 8, "meta": 64}
usage = hotkey["usageCode"] - 7 * 65536
assert 4 <= usage <= 29, hotkey
print("%x %d" % (0x61 + usage - 4, sum(masks[m] for m in set(hotkey["modifiers"]))))
PY
}

# Another program's clipboard: own_clipboard starts an xclip that holds what it is given (its
# arguments and standard input) until release_clipboard ends it. xclip stays in the foreground
# (-quiet) so that its pid is ours; it ends by itself when another program takes the clipboard,
# and killing it leaves the clipboard without owner (empty). A script that uses them adds "owner"
# to stop_at_exit.
owner=
own_clipboard() { xclip -selection clipboard -quiet "$@" >/dev/null 2>&1 & owner=$!; }
release_clipboard() { [ -n "$owner" ] && kill "$owner" 2>/dev/null; owner=; sleep 0.3; }

# A second start of the program ($program) with a command for the running instance: it must
# print its line (the first argument) and end at once with 0.
ask_instance() {
  local line=$1
  shift
  "$program" "$@" >"$work/second.log" 2>&1 || fail "ostrel $* exited $?"
  grep -qxF "$line" "$work/second.log" || { cat "$work/second.log"; fail "ostrel $*: its line"; }
}

# Prints the log, and the error output too where the script keeps it apart ($errors).
fail() {
  echo "FAIL: $*"
  echo "--- program output:"; cat "$log"
  [ -n "${errors:-}" ] && { echo "--- error output:"; cat "$errors"; }
  exit 1
}

# Waits up to 30 s for a mapped window of the program ($pid); sets $window to its id.
wait_for_window() {
  window=
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || fail "the program ended at start"
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  fail "the program showed no window"
}

# The program's mapped windows with their places, one line each; nothing while none is shown.
window_places() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    echo "$w $(xdotool getwindowgeometry --shell "$w" 2>/dev/null | tr '\n' ' ')"
  done
}

# How long a start of the program ($program) may take until it serves the user: 2 s, twice
# that in a build with the address sanitizer, which runs the interface's loading at about
# half speed.
start_bound_ms() {
  if ldd "$program" 2>/dev/null | grep -q libasan; then echo 4000; else echo 2000; fi
}

# Microseconds since the epoch, whatever the locale's decimal sign.
now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# Waits up to 30 s until the program's windows have stood still (the same ones shown, in the
# same places) for a second: longer than a slide (400 ms) together with the toolkit's delay
# (100 ms) before a focus moved elsewhere reaches the program and slides its window out.
# Fails with the message otherwise.
wait_until_still() {
  local last now t since deadline
  last=$(window_places)
  since=$(now_us)
  deadline=$((since + 30000000))
  while :; do
    sleep 0.1
    now=$(window_places)
    t=$(now_us)
    if [ "$now" != "$last" ]; then
      last=$now
      since=$t
    elif [ $((t - since)) -ge 1000000 ]; then
      return 0
    fi
    [ "$t" -lt "$deadline" ] || fail "$1"
  done
}

count() { grep -c 'Clipboard state: ' "$log"; }

# Waits until the log holds n state lines (or fails after 10 s).
expect_count() {
  local n=$1 what=$2
  for _ in $(seq 100); do
    [ "$(count)" -ge "$n" ] && break
    sleep 0.1
  done
  [ "$(count)" -eq "$n" ] || fail "$what: expected $n state lines, found $(count)"
}

# Starts the user's keyring, unlocked, on the session bus of the test (with-display.sh points
# HOME at a scratch folder first), and waits until it answers. Sets $keyring to the daemon's
# pid; the caller kills it when done.
# Starts openbox and dunst, as a desktop runs them, and waits until dunst answers; they are
# stopped at exit ($wm, $dunst).
start_openbox_and_dunst() {
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  dunst >"$work/dunst.log" 2>&1 &
  dunst=$!
  stop_at_exit+=" wm dunst"
  wait_for 'dunstctl is-paused >/dev/null' || fail "dunst did not start"
}

start_unlocked_keyring() {
  local log=$1
  printf 'test-password' | gnome-keyring-daemon --foreground --unlock --components=secrets \
    >"$log" 2>&1 &
  keyring=$!
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null \
      | grep -q true && return 0
    sleep 0.1
  done
  return 1
}

# The WARNING lines of the log, but for the tray's own: these tests run without a system tray,
# where the program logs "Failed to init tray" and carries on without an icon.
warnings() {
  grep "WARNING" "$log" | grep -v '\[TrayHelper\] Failed to init tray$'
}
