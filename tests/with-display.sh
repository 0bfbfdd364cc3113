#!/usr/bin/env bash
# Runs a command with its own session bus and a fresh X server, as the desktop tests need.
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$@"
