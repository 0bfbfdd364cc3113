#!/usr/bin/env bash
# The real program with no stored language takes the system's: LANG=zh_TW.UTF-8, zh_HK and
# zh_MO give Traditional Chinese, zh_CN and zh_SG Simplified, as the toolkit reports them
# ("zh-TW", "zh-Hant-TW", ...). Usage: program_language_test.sh <path to ostrel>
set -u
program=$1
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

for case in zh_TW:zh-Hant zh_HK:zh-Hant zh_MO:zh-Hant zh_CN:zh-Hans zh_SG:zh-Hans; do
  lang=${case%%:*} expected=${case#*:}
  log=$work/$lang.log
  # Only LANG speaks: LANGUAGE and LC_* would come first.
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$lang.UTF-8" "$program" -v >"$log" 2>&1 &
  pid=$!
  wait_for_window
  line=$(grep -m1 'Interface language: ' "$log")
  [ "$line" ] || fail "$lang: no interface language logged"
  case $line in
    *"Interface language: $expected (the system's)"*) ;;
    *) fail "$lang: expected $expected, got: $line" ;;
  esac
  kill -TERM "$pid"
  wait_for_end "$lang: the program did not end on SIGTERM"
  # Nothing is stored: the next start follows the system again.
  grep -q '"ostrel.locale"' "$XDG_DATA_HOME/Corvane/Ostrel/settings.json" 2>/dev/null \
    && fail "$lang: the system's language was stored as a choice"
done
echo "PASS"
