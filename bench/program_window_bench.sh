#!/usr/bin/env bash
# The real program's window at 10,000 entries of 1 KiB, each run a fresh process under its own X
# server and bus (software GL), a baseline program and the program under test in alternate runs:
#   first_frame_ms   exec to the first frame the window shows (with the list in it)
#   scroll_cpu_ms    CPU time of the whole process per frame while the list scrolls (wheel
#                    steps over the list), frames counted by the scene graph's own timing lines
#   shown_MB         resident memory with the window shown, after the scrolling
#   hidden_MB        resident memory 5 s after the window hid (hidden_anon_MB: of it, the
#                    process's own pages, without those mapped from files)
#   wakeups_min      wake-ups a minute of all the program's threads, hidden (voluntary and
#                    involuntary context switches), with the edge trigger off and a tray present
#   show_ms          from the request to show again (a second start with --toggle-window) to
#                    the window's first frame
# and at the end the medians of each program and their ratio (test / baseline).
# Usage: program_window_bench.sh <baseline ostrel> <ostrel> <history_burst_child> [runs]
# OSTREL_BENCH_ENCRYPTED=1 seeds the history encrypted, its key in a keyring of the run's own
# (gnome-keyring, unlocked), as a user's first start leaves it. OSTREL_BENCH_IDLE_S sets the idle
# window (default 60 s); OSTREL_BENCH_THREADS=1 prints the
# wake-ups of each thread by name; OSTREL_BENCH_PERF=<file> records the scrolling with perf.
# OSTREL_BENCH_BASELINE_TOGGLE_KEY=<keys> (xdotool's names, e.g. ctrl+shift+c) hides and shows
# the baseline's window by its show hotkey, for a baseline without --toggle-window (its show_ms
# then has no second start in it).
set -u
if [ -z "${OSTREL_PROGRAM_TEST_INNER:-}" ]; then
  OSTREL_PROGRAM_TEST_INNER=1 exec "$(dirname "$0")/../tests/with-display.sh" "$0" "$@"
fi
baseline=$1
program=$2
child=$3
runs=${4:-3}
idle_s=${OSTREL_BENCH_IDLE_S:-60}
hz=$(getconf CLK_TCK)

rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
anon_kb() { awk '/^Anonymous/ {print $2}' "/proc/$1/smaps_rollup"; }
monotonic() { python3 -c 'import time; print(time.monotonic())'; }
# utime + stime of every thread of the process, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Context switches of every live thread, as "<tid>|<name>|<count>" lines.
switches_by_thread() {
  local t
  for t in /proc/"$1"/task/*; do
    awk -v tid="${t##*/}" -v name="$(cat "$t/comm" 2>/dev/null)" \
      '/ctxt_switches/ {n += $2} END {print tid "|" name "|" n}' "$t/status" 2>/dev/null
  done
}
# Per thread (by id) the switches between two listings; a thread new in the second counts whole.
switch_deltas() {
  awk -F'|' 'FNR == NR {before[$1] = $3; next} {d = $3 - before[$1]; if (d > 0) print $2 "|" d}' "$1" "$2"
}
# Frames the render loop finished (the scene graph's timing lines, one a frame: "frame rendered
# in" of the OpenGL loops, "Frame rendered with 'software' renderloop in" of the software one).
frames() { grep -ci 'frame rendered.* in ' "$1"; }
# Hides or shows the window of $1: a second start with --toggle-window, or the baseline's hotkey.
toggle() {
  if [ "$1" = "$baseline" ] && [ -n "${OSTREL_BENCH_BASELINE_TOGGLE_KEY:-}" ]; then
    xdotool key "$OSTREL_BENCH_BASELINE_TOGGLE_KEY"
  else
    "$1" --toggle-window >/dev/null 2>&1
  fi
}
median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

# A tray, so that the tray icon is docked and its watch for a tray sleeps; a window manager,
# so that the window is placed and activated as on a desktop; a notification server.
trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 & tray_pid=$!
openbox >/dev/null 2>&1 & wm_pid=$!
dunst >/dev/null 2>&1 & dunst_pid=$!
seed=--seed-plain
keyring_pid=
if [ "${OSTREL_BENCH_ENCRYPTED:-0}" = 1 ]; then
  seed=--seed-encrypted
  printf 'bench-password' | gnome-keyring-daemon --foreground --unlock --components=secrets \
    >/dev/null 2>&1 & keyring_pid=$!
fi
sleep 1

results=$(mktemp)
# Run 0 warms the caches both programs share (the binary's pages, fontconfig, the GL driver's
# compiled shaders) and is not counted; with OSTREL_BENCH_COLD=1 every run starts with empty
# caches of its own, as a first start after installation does.
for run in $(seq 0 $((runs * 2))); do
  if [ $((run % 2)) -eq 1 ]; then which=baseline; exe=$baseline; else which=test; exe=$program; fi
  [ "$run" = 0 ] && which=warmup
  work=$(mktemp -d)
  export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
  [ "${OSTREL_BENCH_COLD:-0}" = 1 ] && export XDG_CACHE_HOME=$work/cache
  "$child" "$seed" "$XDG_DATA_HOME/Corvane/Ostrel" --edge-trigger-off \
    || { echo "seeding failed"; exit 1; }
  # The scene graph's timing lines, stamped with the monotonic clock; the exec's own moment on
  # the same clock comes first in the log.
  QSG_RENDER_TIMING=1 QT_LOGGING_RULES=qt.scenegraph.time.renderloop=true QT_MESSAGE_PATTERN='%{time boot} %{category} %{message}' \
    python3 -c 'import os, sys, time; print("exec", time.monotonic(), flush=True); os.execv(sys.argv[1], sys.argv[1:])' \
    "$exe" -v >"$work/log" 2>&1 & pid=$!
  for _ in $(seq 300); do
    [ "$(frames "$work/log")" -gt 0 ] && break
    sleep 0.05
  done
  sleep 1
  # The first frame that drew anything (the render loop may finish an empty one before).
  first_ms=$(awk '$1 == "exec" {exec_s = $2}
    tolower($0) ~ /frame rendered.* in / && !/render=0, swap=0/ {printf "%d", ($1 - exec_s) * 1000; exit}' "$work/log")
  sleep 5  # the start's background work ends
  # The pointer over the list, then wheel steps down, one per 16 ms frame.
  wid=$(xdotool search --pid "$pid" --onlyvisible 2>/dev/null | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  sleep 0.5
  frames0=$(frames "$work/log"); ticks0=$(cpu_ticks "$pid")
  [ -n "${OSTREL_BENCH_PERF:-}" ] && { perf record -g -p "$pid" -o "$OSTREL_BENCH_PERF.$which" >/dev/null 2>&1 & perf_pid=$!; }
  xdotool click --repeat 300 --delay 16 5
  sleep 0.5
  [ -n "${OSTREL_BENCH_PERF:-}" ] && { kill -INT "$perf_pid"; wait "$perf_pid"; }
  frames1=$(frames "$work/log"); ticks1=$(cpu_ticks "$pid")
  scroll_frames=$((frames1 - frames0))
  scroll_cpu=$(awk -v t=$((ticks1 - ticks0)) -v f="$scroll_frames" -v hz="$hz" \
    'BEGIN {printf "%.1f", (f > 0) ? t * 1000 / hz / f : 0}')
  shown=$(rss_kb "$pid")
  toggle "$exe"
  sleep 5
  hidden=$(rss_kb "$pid")
  hidden_anon=$(anon_kb "$pid")
  switches_by_thread "$pid" >"$work/sw0"
  sleep "$idle_s"
  switches_by_thread "$pid" >"$work/sw1"
  wakeups=$(switch_deltas "$work/sw0" "$work/sw1" | awk -F'|' '{n += $2} END {print n + 0}')
  wakeups_min=$((wakeups * 60 / idle_s))
  if [ "${OSTREL_BENCH_THREADS:-0}" = 1 ]; then
    switch_deltas "$work/sw0" "$work/sw1" | awk -F'|' '{print "  thread " $1 ": " $2}'
  fi
  asked=$(monotonic)
  toggle "$exe"
  sleep 2
  show_ms=$(awk -v asked="$asked" 'tolower($0) ~ /frame rendered.* in / && !/render=0, swap=0/ && $1 > asked {
    printf "%d", ($1 - asked) * 1000; exit}' "$work/log")
  kill -TERM "$pid"; wait "$pid"
  echo "run=$run program=$which first_frame_ms=$first_ms scroll_cpu_ms=$scroll_cpu scroll_frames=$scroll_frames shown_MB=$((shown / 1024)) hidden_MB=$((hidden / 1024)) hidden_anon_MB=$((hidden_anon / 1024)) wakeups_min=$wakeups_min show_ms=$show_ms"
  echo "$which $first_ms $scroll_cpu $((shown / 1024)) $((hidden / 1024)) $((hidden_anon / 1024)) $wakeups_min $show_ms" >>"$results"
  rm -rf "$work"
done
kill "$tray_pid" "$wm_pid" "$dunst_pid" $keyring_pid 2>/dev/null

column=2
for name in first_frame_ms scroll_cpu_ms shown_MB hidden_MB hidden_anon_MB wakeups_min show_ms; do
  b=$(awk -v c=$column '$1 == "baseline" {print $c}' "$results" | median)
  t=$(awk -v c=$column '$1 == "test" {print $c}' "$results" | median)
  awk -v n="$name" -v b="$b" -v t="$t" 'BEGIN {printf "%-15s baseline %8.1f  test %8.1f  ratio %.2f\n", n, b, t, (b > 0) ? t / b : 0}'
  column=$((column + 1))
done
rm -f "$results"
