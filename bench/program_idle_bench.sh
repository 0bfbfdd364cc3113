#!/usr/bin/env bash
# The real program left idle with the default settings (the screen-edge trigger on), each run a
# fresh process under its own X server and bus, with openbox, trayer, dunst and gnome-keyring
# as the desktop's window manager, panel, notification server and keyring: the context switches of all its threads (perf
# stat) over the idle window,
# with the window hidden and then shown; beside it the same with the edge trigger turned off,
# which watches nothing.
#   hidden_switches  context switches while the window is hidden
#   shown_switches   context switches while the window is shown (nothing moves in it)
# and at the end the medians of each mode.
# Usage: program_idle_bench.sh <ostrel> [runs]
# OSTREL_BENCH_IDLE_S sets the idle window (default 10 s), OSTREL_BENCH_SETTLE_S the time
# left to the start before (default 20 s; a build with the address sanitizer on a loaded
# machine may need more). OSTREL_BENCH_TOGGLE_KEY=<keys> (xdotool's names, e.g. ctrl+shift+c)
# hides the window by its show hotkey, for a program without --toggle-window.
set -u
program=$1
runs=${2:-3}
idle_s=${OSTREL_BENCH_IDLE_S:-10}
settle_s=${OSTREL_BENCH_SETTLE_S:-20}
command -v perf >/dev/null || { echo "perf is not installed"; exit 1; }

median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

# The context switches of every thread of $1 over the idle window (perf says "not counted"
# where no thread ran: none).
switches() {
  perf stat -x, -e context-switches -p "$1" -- sleep "$idle_s" 2>&1 >/dev/null |
    awk -F, '/context-switches/ {print $1 + 0}'
}

# One run in the current X server and bus: prints "<hidden> <shown>".
run_once() {
  local work pid wid
  work=$(mktemp -d)
  export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
  if [ "$mode" = edge-off ]; then
    mkdir -p "$XDG_DATA_HOME/Corvane/Ostrel"
    echo '{"ostrel.edge_trigger": false}' >"$XDG_DATA_HOME/Corvane/Ostrel/settings.json"
  fi
  "$program" >"$work/log" 2>&1 & pid=$!
  for _ in $(seq 300); do
    wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  sleep "$settle_s"  # the start's background work ends
  local hidden shown
  shown=$(switches "$pid")
  if [ -n "${OSTREL_BENCH_TOGGLE_KEY:-}" ]; then
    xdotool key "$OSTREL_BENCH_TOGGLE_KEY"
  else
    "$program" --toggle-window >/dev/null 2>&1
  fi
  sleep 5  # the slide, and the hidden window's release of its memory a second later
  hidden=$(switches "$pid")
  grep -q 'polling the pointer instead' "$work/log" && echo "the edge trigger polls" >&2
  kill -TERM "$pid"; wait "$pid"
  rm -rf "$work"
  echo "$hidden $shown"
}

if [ "${1:-}" = "--inner" ]; then
  program=$2 mode=$3
  trayer --edge top --align right --widthtype request --height 24 --SetPartialStrut true \
    --SetDockType true >/dev/null 2>&1 & tray_pid=$!
  openbox --sm-disable >/dev/null 2>&1 & wm_pid=$!
  dunst >/dev/null 2>&1 & dunst_pid=$!
  printf 'bench' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  keyring_pid=$!
  sleep 2
  run_once
  kill "$tray_pid" "$wm_pid" "$dunst_pid" "$keyring_pid" 2>/dev/null
  exit 0
fi

results=$(mktemp)
for run in $(seq "$runs"); do
  for mode in edge-on edge-off; do
    line=$("$(dirname "$0")/../tests/with-display.sh" "$0" --inner "$program" "$mode")
    echo "run=$run mode=$mode idle_s=$idle_s hidden_switches=${line% *} shown_switches=${line#* }"
    echo "$mode $line" >>"$results"
  done
done
for mode in edge-on edge-off; do
  h=$(awk -v m="$mode" '$1 == m {print $2}' "$results" | median)
  s=$(awk -v m="$mode" '$1 == m {print $3}' "$results" | median)
  echo "$mode: median context switches in $idle_s s: hidden $h, shown $s"
done
rm -f "$results"
