#!/usr/bin/env bash
# The real program on an unencrypted history box of 200 entries written from the byte format
# alone (write_history_box.py), with one bit flipped in the first entry's frame, in a middle
# entry's frame or in the order's frame, or with an order that is not a list of ids: after the
# start and one capture, the stored history holds the capture and every entry the damage did
# not hit (all 200 when it hit the order), in their order; damaged bytes are kept beside the
# box, and an unreadable order is rebuilt with one warning.
# Usage: history_damage_program_test.sh <path to ostrel> <path to history_dump>
set -u
program=$1
dump=$2
writer=$(dirname "$0")/write_history_box.py
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" owner"
support=$XDG_DATA_HOME/Corvane/Ostrel

for hit in 1 100 order unreadable-order; do
  rm -rf "$support"
  mkdir -p "$support/quarn"
  printf '{"ostrel.history_encryption": false, "ostrel.history_depth": 300}\n' >"$support/settings.json"
  python3 "$writer" "$support/quarn/history_plain.quarn" 200 "$hit" >/dev/null \
    || fail "the box could not be written"

  : >"$log"
  "$program" -v >"$log" 2>&1 &
  pid=$!
  wait_for_window
  printf 'after the damage' >"$work/text"
  own_clipboard -i "$work/text"
  expect_count 1 "the capture after the damage at $hit"
  sleep 1
  kill "$pid"; wait "$pid" 2>/dev/null; pid=
  release_clipboard

  if [ "$hit" = unreadable-order ]; then
    [ "$(warnings | wc -l)" = 1 ] && warnings | grep -q '\[PersistenceService\] The history order cannot be read' \
      || fail "the unreadable order: expected one warning, found [$(warnings)]"
  else
    grep -q 'Recovering corrupted box.' "$log" || fail "no recovery at $hit"
    ls "$support/quarn/" | grep -Eq '^history_plain\.quarn\.kept-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.bin$' \
      || fail "no kept copy of the damaged bytes at $hit"
    if warnings | grep -q .; then fail "warnings at $hit: $(warnings)"; fi
  fi

  expected="box: history_plain"$'\n'"201"$'\t'"text"$'\t'"after the damage"
  for n in $(seq 200 -1 1); do
    [ "$n" = "$hit" ] && continue
    expected+=$'\n'"$n"$'\t'"text"$'\t'"entry $n"
  done
  actual=$("$dump") || fail "history_dump failed at $hit"
  [ "$actual" = "$expected" ] || fail "damage at $hit: expected [$(echo "$expected" | head -4)…], found [$(echo "$actual" | head -4)…] ($(echo "$actual" | wc -l) lines)"
  # The program wrote the box again without the damage: the dump's open needed no recovery.
  kept=$(ls "$support/quarn/" | grep -c 'kept-')
  [ "$kept" = "$([ "$hit" = unreadable-order ] && echo 0 || echo 1)" ] \
    || fail "$kept kept copies after the damage at $hit"
done
echo "1 passed, 0 failed"
