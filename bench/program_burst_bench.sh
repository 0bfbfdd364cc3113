#!/usr/bin/env bash
# The real program through a burst of copies at depth 10,000, each run a fresh process under
# its own X server and bus: 10,000 entries of 1 KiB (written by history_burst_child), then 200
# copies of 1 KiB by xclip 20 ms apart. Prints per run the resident memory before the burst, at
# its last copy and 5 s after it, the interface thread's CPU time per copy, and the time from
# SIGTERM to the program's end (with the log's "unfinished" lines counted).
# Usage: program_burst_bench.sh <ostrel> <history_burst_child> [runs]
# With OSTREL_BURST_PERF=<file> the interface thread is also recorded by perf over the burst
# (OSTREL_BURST_PERF_ARGS, "-g" by default: "--call-graph dwarf -F 2000" gives whole call
# chains in a build without frame pointers).
# OSTREL_BURST_COPIES and OSTREL_BURST_INTERVAL_MS change the burst (200 and 20; 500 and 5 is
# the fast one); on_disk_ms is the time from the last copy until its text is in the (plain)
# box file.
set -u
program=$1
child=$2
runs=${3:-3}
if [ -z "${OSTREL_PROGRAM_TEST_INNER:-}" ]; then
  OSTREL_PROGRAM_TEST_INNER=1 exec "$(dirname "$0")/../tests/with-display.sh" "$0" "$@"
fi
copies=${OSTREL_BURST_COPIES:-200}
interval=$(awk "BEGIN {print ${OSTREL_BURST_INTERVAL_MS:-20} / 1000}")
filler=$(printf 'x%.0s' $(seq 1000))

rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
# utime + stime of the main thread, in clock ticks.
gui_ticks() { awk '{print $14 + $15}' "/proc/$1/task/$1/stat"; }

# Alternately with the C library's own heap behaviour (defaults) and the program's (released).
for run in $(seq $((runs * 2))); do
  if [ $((run % 2)) -eq 1 ]; then mode=defaults; export OSTREL_HEAP_DEFAULTS=1
  else mode=released; unset OSTREL_HEAP_DEFAULTS; fi
  work=$(mktemp -d)
  export XDG_DATA_HOME=$work/data
  "$child" --seed-plain "$XDG_DATA_HOME/Corvane/Ostrel" || { echo "seeding failed"; exit 1; }
  # As at logon (-startup): the window starts hidden.
  "$program" -v -startup >"$work/log" 2>&1 & pid=$!
  for _ in $(seq 300); do
    grep -q 'entries\|Loaded\|history' "$work/log" 2>/dev/null && break
    sleep 0.1
  done
  # With OSTREL_BURST_SHOWN=1 the window shows through the burst (it starts hidden).
  [ "${OSTREL_BURST_SHOWN:-0}" = 1 ] && "$program" --toggle-window >/dev/null 2>&1
  sleep 6  # the start's background work ends
  before=$(rss_kb "$pid")
  ticks0=$(gui_ticks "$pid")
  [ -n "${OSTREL_BURST_PERF:-}" ] && { perf record ${OSTREL_BURST_PERF_ARGS:--g} -t "$pid" -o "$OSTREL_BURST_PERF.$mode" >/dev/null 2>&1 & perf_pid=$!; }
  for n in $(seq "$copies"); do
    printf 'Burst copy %03d %s' "$n" "$filler" | xclip -selection clipboard -i
    sleep "$interval"
  done
  copied=$(date +%s%N)
  on_disk_ms=none
  for _ in $(seq 3000); do
    if grep -qa "Burst copy $(printf %03d "$copies") " "$XDG_DATA_HOME"/Corvane/Ostrel/quarn/history_plain.quarn; then
      on_disk_ms=$(( ($(date +%s%N) - copied) / 1000000 )); break
    fi
    sleep 0.01
  done
  last=$(rss_kb "$pid")
  [ -n "${OSTREL_BURST_PERF:-}" ] && { kill -INT "$perf_pid"; wait "$perf_pid"; }
  sleep 5
  after=$(rss_kb "$pid")
  ticks1=$(gui_ticks "$pid")
  start=$(date +%s%N)
  kill -TERM "$pid"; wait "$pid"; code=$?
  exit_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  captured=$(grep -c 'ClipboardState(text: Burst copy' "$work/log")
  unfinished=$(grep -c 'unfinished' "$work/log")
  hz=$(getconf CLK_TCK)
  echo "run=$run heap=$mode rss_before_MB=$((before / 1024)) rss_last_MB=$((last / 1024)) rss_after_5s_MB=$((after / 1024)) gui_ms_per_copy=$(awk "BEGIN {print ($ticks1 - $ticks0) * 1000 / $hz / $copies}") on_disk_ms=$on_disk_ms exit_ms=$exit_ms exit_code=$code captured=$captured unfinished_lines=$unfinished"
  # xclip forks to serve its copy, so it is no child of this script: the last copy's server is
  # found by this run's display and home and ended, else the next run's program starts by
  # capturing that copy (its text is then on disk before the burst and on_disk_ms reads ~0).
  for xclip_pid in $(pgrep -x xclip); do
    tr '\0' '\n' <"/proc/$xclip_pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" &&
      tr '\0' '\n' <"/proc/$xclip_pid/environ" 2>/dev/null | grep -qx "HOME=$HOME" &&
      kill "$xclip_pid"
  done
  rm -rf "$work"
done
