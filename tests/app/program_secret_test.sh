#!/usr/bin/env bash
# The real program beside KeePassXC under X (openbox, dunst, the keyring): a password copied
# from a database made by keepassxc-cli leaves no entry in the box (read back with history_dump
# once the program has ended), no toast on dunst and no line holding it in the -v log; the same
# holds for the user name, which KeePassXC 2.7 marks secret too; a text copied by another
# program before and after is recorded and announced. Then, without -v, a "user:password" text,
# a link with its token, a file and a plain text leave none of themselves and no path in the
# program's standard output or error.
# Usage: program_secret_test.sh <path to ostrel> <path to history_dump>
set -u
program=$1
dump=$2
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" keepass dunst wm"
export XDG_CONFIG_HOME=$work/config

marked() { grep -c 'Clipboard content marked secret by its source; not recorded' "$log"; }

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# Every toast's body goes into toasts.log as dunst shows it (the program's toasts are transient,
# so dunst's history keeps none, and each replaces the one before).
printf '#!/bin/sh\nprintf "%%s\\n" "$3" >>"%s/toasts.log"\n' "$work" >"$work/record-toast.sh"
chmod +x "$work/record-toast.sh"
printf '[record]\n    appname = "*"\n    script = %s/record-toast.sh\n' "$work" >"$work/dunstrc"
: >"$work/toasts.log"
dunst -config "$work/dunstrc" >"$work/dunst.log" 2>&1 &
dunst=$!
wait_for 'dunstctl is-paused >/dev/null' || fail "dunst did not start"
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

# The database, made by the command-line tool; the GUI opens it with the password on stdin and
# asks nothing at its first start.
password=S3cret-hunter2-$$
user=alice-account-$$
printf 'dbpass\ndbpass\n' | keepassxc-cli db-create -q -p -t 100 "$work/db.kdbx" \
  || fail "keepassxc-cli could not create the database"
printf 'dbpass\n%s\n' "$password" | keepassxc-cli add -q -u "$user" -p "$work/db.kdbx" Mail \
  || fail "keepassxc-cli could not add the entry"
mkdir -p "$XDG_CONFIG_HOME/keepassxc"
# No search for the entries about to expire when the database opens: it fills the search field
# ("is:expired-3"), and a Ctrl+C that reaches the field copies that text instead of the password.
printf '%s\n' '[General]' ConfigVersion=2 UpdateCheckMessageShown=true '[GUI]' \
  CheckForUpdates=false ShowTrayIcon=false ShowExpiredEntriesOnDatabaseUnlock=false \
  >"$XDG_CONFIG_HOME/keepassxc/keepassxc.ini"

# Started, with its toasts set up, once the autostart entry is written a second after the first
# frame.
started() {
  wait_for '[ -f "$XDG_CONFIG_HOME/autostart/Ostrel.desktop" ]' || fail "the program did not start"
}
"$program" -v >"$log" 2>&1 &
pid=$!
started
printf 'before the password' | xclip -selection clipboard
expect_count 1 "a text copied before"
wait_for 'grep -qx "before the password" "$work/toasts.log"' || fail "no toast for the first entry"

printf 'dbpass\n' | keepassxc --pw-stdin "$work/db.kdbx" >"$work/keepassxc.log" 2>&1 &
keepass=$!
wait_for 'kp_window=$(xdotool search --onlyvisible --pid "$keepass" 2>/dev/null | head -n 1); [ -n "$kp_window" ]' \
  || fail "KeePassXC showed no window"
# The unlocked database selects its first entry; Ctrl+C copies its password, Ctrl+B its user.
# A key pressed while the database is still being opened is lost: pressed again until the
# clipboard holds what it copies.
press_until_copied() {
  local keys=$1 expected=$2
  for _ in $(seq 20); do
    xdotool windowactivate --sync "$kp_window" >/dev/null 2>&1
    xdotool key --window "$kp_window" "$keys"
    for _ in $(seq 5); do
      [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$expected" ] && return 0
      sleep 0.1
    done
  done
  return 1
}
press_until_copied ctrl+c "$password" || fail "KeePassXC did not copy the password"
wait_for '[ "$(marked)" -ge 1 ]' || fail "the password was not seen as marked secret"
press_until_copied ctrl+b "$user" || fail "KeePassXC did not copy the user name"
wait_for '[ "$(marked)" -ge 2 ]' || fail "the user name was not seen as marked secret"
printf 'after the password' | xclip -selection clipboard
expect_count 2 "a text copied after"
kill "$keepass" 2>/dev/null; wait "$keepass"; keepass=
# Each toast takes the place of the one before: one shown, never one for a secret.
wait_for 'grep -qx "after the password" "$work/toasts.log"' || fail "no toast for the entry after"
sleep 0.5
[ "$(wc -l <"$work/toasts.log")" -eq 2 ] || fail "toasts: $(cat "$work/toasts.log"), 2 expected"
[ "$(dunstctl count displayed)" -eq 1 ] || fail "$(dunstctl count displayed) toasts shown, 1 expected"
toasts=$(cat "$work/toasts.log"; dunstctl history)
echo "$toasts" | grep -qF -e "$password" -e "$user" && fail "a toast holds the secret"
grep -qF -e "$password" -e "$user" "$log" && fail "the -v log holds the secret"

kill "$pid"
wait_for_end "the program did not end on SIGTERM"
stored=$("$dump") || fail "history_dump failed"
echo "$stored" | grep -qF -e "$password" -e "$user" && fail "the box holds the secret: [$stored]"
[ "$(echo "$stored" | grep -c $'\ttext\t')" -eq 2 ] || fail "two entries expected: [$stored]"
echo "$stored" | grep -q $'\ttext\tafter the password$' || fail "the text after: [$stored]"

# The default level: nothing that was copied, and no path, in either output.
errors=$work/errors.log
log=$work/default.log
rm -f "$XDG_CONFIG_HOME/autostart/Ostrel.desktop"
"$program" >"$log" 2>"$errors" &
pid=$!
started
secret_file=$work/plans-for-$$.txt
printf 'x' >"$secret_file"
printf 'alice:hunter2-%s' "$$" | xclip -selection clipboard
expect_count 1 "user:password"
printf 'https://example.org/reset?token=tok-%s' "$$" | xclip -selection clipboard
expect_count 2 "a link"
printf 'file://%s\n' "$secret_file" | xclip -selection clipboard -t text/uri-list
expect_count 3 "a file"
printf 'plain words %s' "$$" | xclip -selection clipboard
expect_count 4 "a plain text"
kill "$pid"
wait_for_end "the program did not end on SIGTERM"
for leaked in "hunter2-$$" "tok-$$" "plans-for-$$" "$work" "plain words"; do
  grep -qF -e "$leaked" "$log" "$errors" && fail "the default output holds '$leaked'"
done
grep -q 'Failed to parse URI: not a file URI (scheme https)' "$log" || fail "the link's warning"
grep -q 'files: \[1 path\]' "$log" || fail "the file count"
echo "1 passed, 0 failed"
