#!/usr/bin/env bash
# The real program beside real programs that nobody here wrote: Firefox ESR's "Copy Image"
# (which offers image/tiff and cannot deliver it) and select all + copy on a local page, and
# GTK's own clipboard code offering an image. Read back from the box after the run: an image
# entry whose file decodes for each image, the page's text for the copy.
# Usage: program_real_copies_test.sh <path to ostrel> <path to history_dump>
set -u
program=$1
dump=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" firefox gtk"
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

# Waits up to 20 s until the log holds a line matching the pattern.
wait_for_line() { wait_for "grep -Eq -- $(printf %q "$1") \"\$log\""; }

"$program" -v >"$log" 2>&1 &
pid=$!
wait_for_window
sleep 1  # the program listens to the clipboard once its window has started

# A local page with a PNG shown large, in a profile of its own that reaches no network.
page=$work/page
mkdir -p "$page" "$work/profile"
base64 -d >"$page/dot.png" <<'PNG'
iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC
PNG
cat >"$page/index.html" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>Ostrel test page</title></head>
<body style="margin:0"><img src="dot.png" style="display:block;width:300px;height:300px">
<p>Copied from <b>Firefox</b> here</p></body></html>
HTML
cat >"$work/profile/user.js" <<'JS'
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.enabled", false);
user_pref("extensions.update.enabled", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("network.proxy.type", 1);
user_pref("network.proxy.http", "127.0.0.1");
user_pref("network.proxy.http_port", 9);
user_pref("network.proxy.ssl", "127.0.0.1");
user_pref("network.proxy.ssl_port", 9);
JS
firefox-esr --no-remote --profile "$work/profile" "file://$page/index.html" >"$work/firefox.log" 2>&1 &
firefox=$!
ffwin=
for _ in $(seq 300); do
  ffwin=$(xdotool search --onlyvisible --name 'Ostrel test page' 2>/dev/null | head -n 1) || true
  [ -n "$ffwin" ] && break
  sleep 0.1
done
[ -n "$ffwin" ] || fail "Firefox showed no window: $(cat "$work/firefox.log")"
sleep 1
xdotool windowfocus --sync "$ffwin" 2>/dev/null || true

# "Copy Image" from the image's context menu (its access key is y).
# A busy machine may open the menu late: the key goes again after an Escape.
lines=$(count)
for attempt in 1 2 3; do
  xdotool mousemove --window "$ffwin" 150 150 click 3
  sleep 1
  xdotool key y
  for _ in $(seq 50); do [ "$(count)" -gt "$lines" ] && break; sleep 0.1; done
  [ "$(count)" -gt "$lines" ] && break
  xdotool key Escape
done
expect_count $((lines + 1)) "Firefox's Copy Image"
grep -q 'Clipboard state: .*imageFormat: jpg' "$log" \
  || fail "Firefox's image was not read as the JPEG it delivers"

# Select all + copy: the page's text.
xdotool mousemove --window "$ffwin" 600 500 click 1
sleep 0.3
xdotool key ctrl+a
sleep 0.3
xdotool key ctrl+c
# The page's text runs over several lines of the log, with its HTML's size after it.
wait_for_line '^Copied from Firefox here$' || fail "Firefox's select all + copy was not read"
wait_for_line '^, html: [0-9]+ B, image: null' || fail "Firefox's copy came without its HTML"
kill "$firefox" 2>/dev/null; wait "$firefox" 2>/dev/null; firefox=
# The owner gone, the clipboard is empty: that change is seen before GTK's comes.
wait_for_line 'Clipboard state: ClipboardState\(text: null, html: null, image: null, imageFormat: null, files: \[\]\)' \
  || fail "the end of Firefox's ownership was not seen"

# GTK's own clipboard code offering an image.
lines=$(count)
/usr/bin/python3 "$here/gtk_image_owner.py" "$page/dot.png" >"$work/gtk.log" 2>&1 &
gtk=$!
expect_count $((lines + 1)) "GTK's image"
[ "$(grep -c 'Clipboard state: .*image: [0-9].*imageFormat: [a-z]' "$log")" -eq 2 ] \
  || fail "GTK's image was not read"
kill "$gtk" 2>/dev/null; wait "$gtk" 2>/dev/null; gtk=

kill -TERM "$pid"
wait_for_end "the program did not end on SIGTERM"
stored=$("$dump") || fail "history_dump failed"
apps=$("$dump" --apps) || fail "history_dump --apps failed"
images=$(echo "$stored" | awk -F '\t' '$2 == "image" { print $3 }')
# Firefox's image and text name it as its desktop entry does.
[ "$(echo "$apps" | grep -c $'\tFirefox ESR$')" -eq 2 ] || fail "Firefox's copies are not from \"Firefox ESR\": $apps"
for name in $images; do
  /usr/bin/python3 - "$XDG_DATA_HOME/Corvane/Ostrel/images/$name" <<'PY' || fail "$name does not decode: $stored"
import sys, gi
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf
GdkPixbuf.Pixbuf.new_from_file(sys.argv[1])
PY
done
[ "$(echo "$stored" | grep -E $'^[0-9]+\t' | cut -f2 | tr '\n' ' ')" = "image text image " ] \
  || fail "expected the GTK image, the page's text and Firefox's image: $stored"
echo "$stored" | grep -qx 'Copied from Firefox here' || fail "the page's text was not stored: $stored"
if warnings | grep -v 'No offered image format' | grep -q .; then fail "warnings: $(warnings)"; fi
echo "PASS"
