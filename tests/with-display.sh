#!/usr/bin/env bash
# Runs a command with its own session bus and a fresh X server, as the desktop tests need.
# The home folders point at a scratch folder first, so that nothing the bus starts on demand
# (a keyring, a notification daemon) reads or writes the real ones. The X server picks its own
# free display number and reports it (-displayfd): servers started side by side never race for
# one number, as xvfb-run -a's pick does.
set -u
if [ -z "${OSTREL_DISPLAY_SCRATCH:-}" ]; then
  scratch=$(mktemp -d)
  export HOME=$scratch XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config \
         XDG_CACHE_HOME=$scratch/cache XDG_RUNTIME_DIR=$scratch/runtime
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  OSTREL_DISPLAY_SCRATCH=$scratch dbus-run-session -- "$0" "$@"
  status=$?
  rm -rf "$scratch"
  exit $status
fi

# Inside the session bus: the X server, then the command.
unset OSTREL_DISPLAY_SCRATCH
scratch=$HOME
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$scratch/.display" 2>"$scratch/.xvfb.log" &
server=$!
for _ in $(seq 300); do
  [ -s "$scratch/.display" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$scratch/.xvfb.log" >&2; echo "with-display: the X server did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$scratch/.display" ] || { kill "$server"; echo "with-display: the X server did not report its display" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$scratch/.display")
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
