#!/usr/bin/env bash
# The share sheet against Debian's own desktop portal (xdg-desktop-portal with its GTK backend),
# run headless: an X server, then a session bus of the test's own that starts the portal and
# its backend on demand, with scratch home folders. A text and two files go out as Email
# requests, one file through OpenURI; the portal takes each (it checks the descriptors itself)
# and answers with a request handle. Skipped (77) where the portal is not installed;
# OSTREL_PORTAL_PREFIX points at an unpacked tree of the packages instead.
# Usage: portal_email_test.sh <path to ostrel_share_client>
set -u
if [ "${1:-}" = "--inner" ]; then
  work=$2 client=$3
  fail() { echo "FAIL: $*"; for f in "$work"/*.log; do echo "--- $f"; cat "$f"; done; exit 1; }
  expect() {
    local what=$1; shift
    out=$("$client" "$@" 2>&1) || fail "$what: $out"
    printf '%s\n' "$out" | grep -qx available || fail "$what: the portal is not offered: $out"
    printf '%s\n' "$out" | grep -qx shared || fail "$what: $out"
  }
  expect "a text as a mail's body" text "some words"
  expect "two files as a mail's attachments" files "$work/a.txt" "$work/b c.txt"
  expect "one file through the application chooser" files "$work/a.txt"
  # What is no file never reaches the portal.
  out=$("$client" files "$work/a.txt" "$work" 2>&1) && fail "a folder was shared: $out"
  printf '%s\n' "$out" | grep -q "^failed: Cannot share $work: not a file" || fail "a folder: $out"
  echo "4 passed, 0 failed"
  exit 0
fi
client=$1
prefix=${OSTREL_PORTAL_PREFIX:-}
portal=$prefix/usr/libexec/xdg-desktop-portal
backend=$prefix/usr/libexec/xdg-desktop-portal-gtk
if [ ! -x "$portal" ] || [ ! -x "$backend" ]; then
  echo "SKIP: xdg-desktop-portal and xdg-desktop-portal-gtk are not installed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CURRENT_DESKTOP=GNOME
export XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/services"
chmod 700 "$XDG_RUNTIME_DIR"
libs=$prefix/usr/lib/x86_64-linux-gnu:$prefix/lib/x86_64-linux-gnu
# The bus starts the portal and its backend from here, with the packages' own paths.
service() {
  local name=$1 exe=$2
  cat >"$work/run-$name" <<WRAP
#!/bin/sh
export LD_LIBRARY_PATH=$libs XDG_DESKTOP_PORTAL_DIR=$prefix/usr/share/xdg-desktop-portal/portals
exec $exe "\$@" 2>>$work/$name.log
WRAP
  chmod +x "$work/run-$name"
  printf '[D-BUS Service]\nName=%s\nExec=%s\n' "$name" "$work/run-$name" >"$work/services/$name.service"
}
service org.freedesktop.portal.Desktop "$portal"
service org.freedesktop.impl.portal.desktop.gtk "$backend"
cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$work</listen>
  <servicedir>$work/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
printf 'first' >"$work/a.txt"
printf 'second' >"$work/b c.txt"

# The backend draws its dialogs on the X server: the display comes before the bus.
xvfb-run -a -s "-nolisten tcp" dbus-run-session --config-file "$work/bus.conf" -- \
  "$0" --inner "$work" "$client"
