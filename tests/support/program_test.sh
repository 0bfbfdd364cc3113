# Sourced by the end-to-end scripts that run the real program; they set $log (the program's
# output) and $work (their scratch folder) first.

fail() { echo "FAIL: $*"; echo "--- program output:"; cat "$log"; exit 1; }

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
