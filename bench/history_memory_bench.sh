#!/usr/bin/env bash
# Memory per entry of the history as the program holds it (the store's values, the history list,
# the search texts, the source applications), each run a fresh process: history_burst_child
# --memory opens a plain history written with the same settings, of no entries or of 10,000
# entries of 1 KiB, either Latin words (ASCII) or Cyrillic ones (outside Latin-1), lets the start
# settle (the search texts made) and gives back what it freed, then prints
#   rss    resident memory of the process
#   heap   what the C library's allocator has handed out and not had back (mallinfo2, all heaps)
# A baseline child and the child under test alternate, the three histories in turn within each
# run; at the end, per child and history, the medians in MB, the growth per 1,000 entries
# ((at 10,000 - at none) / 10) and its ratio (test / baseline). The window's own memory (the
# list's delegates, the scene graph) is not counted here (program_window_bench.sh gives the
# whole program's resident memory).
# Usage: history_memory_bench.sh <baseline history_burst_child> <history_burst_child> [runs]
set -u
baseline=$1
child=$2
runs=${3:-5}

median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

results=$(mktemp)
for run in $(seq $((runs * 2))); do
  if [ $((run % 2)) -eq 1 ]; then which=baseline; exe=$baseline; else which=test; exe=$child; fi
  for history in none ascii cyrillic; do
    work=$(mktemp -d)
    case $history in
      none) seed=(--empty) ;;
      ascii) seed=() ;;
      cyrillic) seed=(--cyrillic) ;;
    esac
    # Written by the child under test for both: the stored bytes are the same.
    "$child" --seed-plain "$work" "${seed[@]}" || { echo "seeding failed"; exit 1; }
    line=$("$exe" "$work" --memory) || { echo "the child failed"; exit 1; }
    rss=$(sed -n 's/.*rss=\([0-9]*\).*/\1/p' <<<"$line")
    heap=$(sed -n 's/.*heap=\([0-9]*\).*/\1/p' <<<"$line")
    echo "run=$run child=$which history=$history $line"
    echo "$which $history $rss $heap" >>"$results"
    rm -rf "$work"
  done
done

med() { awk -v p="$1" -v h="$2" -v c="$3" '$1 == p && $2 == h {print $c / 1e6}' "$results" | median; }
column=3
for name in rss heap; do
  for history in ascii cyrillic; do
    line="$name $history:"
    for which in baseline test; do
      at0=$(med "$which" none "$column"); at10k=$(med "$which" "$history" "$column")
      per=$(awk -v a="$at0" -v b="$at10k" 'BEGIN {printf "%.2f", (b - a) / 10}')
      line="$line  $which none $(printf %.1f "$at0") MB, 10,000 $(printf %.1f "$at10k") MB, per 1,000 $per MB;"
      eval "per_$which=$per"
    done
    # shellcheck disable=SC2154
    echo "$line  ratio $(awk -v b="$per_baseline" -v t="$per_test" 'BEGIN {printf "%.2f", (b > 0) ? t / b : 0}')"
  done
  column=$((column + 1))
done
rm -f "$results"
