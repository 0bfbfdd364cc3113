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
  # The document portal, started on demand by the bus, may still have its folder mounted.
  mountpoint -q "$XDG_RUNTIME_DIR/doc" && fusermount3 -u -z "$XDG_RUNTIME_DIR/doc" 2>/dev/null
  rm -rf "$scratch"
  exit $status
fi

# Inside the session bus: the X server, then the command.
unset OSTREL_DISPLAY_SCRATCH
scratch=$HOME

# Starts the server and waits until a client gets through: the number it reports is taken
# before it serves, and a server that dies at start (a display that another one was still
# leaving) is started again. Sets $server and DISPLAY. -noreset: by default the server resets
# whenever its last client leaves, and a program started again at that moment (the tests
# restart the program, and this check is a client too) finds no display.
start_server() {
  local attempt
  for attempt in 1 2 3; do
    : >"$scratch/.display"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$scratch/.display" \
      2>"$scratch/.xvfb.log" &
    server=$!
    for _ in $(seq 300); do
      kill -0 "$server" 2>/dev/null || break
      if [ -s "$scratch/.display" ]; then
        export DISPLAY=:$(head -n 1 "$scratch/.display")
        xdpyinfo >/dev/null 2>&1 && return 0
      fi
      sleep 0.05
    done
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    echo "with-display: the X server did not serve (attempt $attempt):" >&2
    cat "$scratch/.xvfb.log" >&2
  done
  return 1
}
start_server || exit 1
"$@"
status=$?
if ! kill "$server" 2>/dev/null; then
  # Gone before the command ended: what it said is the likely cause of the failure.
  echo "with-display: the X server on $DISPLAY ended during the command:" >&2
  cat "$scratch/.xvfb.log" >&2
fi
wait "$server" 2>/dev/null
exit $status
