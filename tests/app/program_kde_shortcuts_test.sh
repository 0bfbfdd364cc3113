#!/usr/bin/env bash
# The real program in a KDE Plasma Wayland session's environment, against Debian's own desktop
# portal with its KDE backend (xdg-desktop-portal, xdg-desktop-portal-kde and the kglobalaccel
# it starts), run headless on the test's bus and X server: the program opens a shortcuts
# session there and binds its three hotkeys, with the stored keys as preferred triggers. This
# portal answers the bind with no keys at all and asks the desktop to open its shortcut
# settings instead (where the user gives them), so the program keeps the three as X11 key grabs
# meanwhile, says so once, and the show hotkey hides and shows the window. Skipped (77) where
# the KDE backend is not installed; OSTREL_PORTAL_PREFIX points at the package unpacked instead
# (dpkg -x; its libraries installed). The project does not install it: installed, it becomes the
# desktop portal's backend for every session that names no desktop, the tests' among them.
# Usage: program_kde_shortcuts_test.sh <path to ostrel>
set -u
program=$1
prefix=${OSTREL_PORTAL_PREFIX:-}
portal=/usr/libexec/xdg-desktop-portal
backend=$prefix/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
if [ ! -x "$portal" ] || [ ! -x "$backend" ]; then
  echo "SKIP: xdg-desktop-portal and xdg-desktop-portal-kde are not installed"
  exit 77
fi
export XDG_DESKTOP_PORTAL_DIR=$prefix/usr/share/xdg-desktop-portal/portals
. "$(dirname "$0")/../support/program_test.sh"
run_under_own_display "$@"
begin_program_test
stop_at_exit+=" backend frontend"
export XDG_CONFIG_HOME=$work/config

shown() { [ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" ]; }

start_openbox_and_dunst
start_unlocked_keyring "$work/keyring.log" || fail "the keyring did not start"

# What the desktop would open (its System Settings page of shortcuts) is not installed here:
# the backend's xdg-open only leaves its arguments behind.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$@" >>%s\n' "$work/opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
# The backend offers its shortcuts only on a KDE desktop; started here rather than by the bus,
# which would start it without that environment. What the bus starts for it (kglobalaccel)
# needs the display.
dbus-update-activation-environment DISPLAY XDG_CURRENT_DESKTOP=KDE || fail "the bus took no environment"
XDG_CURRENT_DESKTOP=KDE PATH="$work/bin:$PATH" "$backend" >"$work/backend.log" 2>&1 &
backend=$!
bus_has() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q true
}
wait_for 'bus_has org.freedesktop.impl.portal.desktop.kde' \
  || { cat "$work/backend.log"; fail "the KDE backend did not start"; }
XDG_CURRENT_DESKTOP=KDE "$portal" -v >"$work/portal.log" 2>&1 &
frontend=$!
wait_for 'bus_has org.freedesktop.portal.Desktop' \
  || { cat "$work/portal.log"; fail "the desktop portal did not start"; }
grep -q 'Using kde.portal for org.freedesktop.impl.portal.GlobalShortcuts' "$work/portal.log" \
  || { cat "$work/portal.log"; fail "the portal does not offer the KDE backend's shortcuts"; }

WAYLAND_DISPLAY=wayland-test XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE \
  "$program" -v >"$log" 2>&1 &
pid=$!
wait_for_window
wait_for 'grep -q "Hotkeys through the desktop.s shortcuts portal (version 1)" "$log"' \
  || { cat "$work/portal.log" "$work/backend.log"; fail "the hotkeys were not bound at the KDE portal"; }
grep -q 'global shortcuts session owned by' "$work/portal.log" || fail "the portal holds no session"
grep -q 'BindShortcuts called' "$work/backend.log" || fail "the KDE backend was not asked to bind"
grep -q 'preferred_trigger", QVariant(QString, "CTRL+ALT+c")' "$work/backend.log" \
  || { cat "$work/backend.log"; fail "the show hotkey's key was not offered as its preferred trigger"; }
wait_for 'grep -q "The shortcuts portal has no keys for toggle-window, paste-previous, paste-sequential yet" "$log"' \
  || fail "the keyless binding is not said"
[ -s "$work/opened" ] || fail "the KDE backend did not ask for its shortcut settings"
grep -q 'Hotkeys through X11 key grabs, which work while' "$log" && fail "the portal was given up"

# Until the desktop's settings give keys, the show hotkey is an X11 grab.
show_keys=$(hotkey_keys show_hotkey_main) || fail "the show hotkey is unreadable"
wait_until_still "the window did not stand still"
xdotool key "$show_keys"
wait_for '! shown' || fail "the show hotkey left the window shown"
wait_until_still "the window did not stand still after hiding"
xdotool key "$show_keys"
wait_for 'shown' || fail "the show hotkey left the window hidden"
kill -TERM "$pid"; wait_for_end "the program still runs after SIGTERM"
[ "$status" -eq 0 ] || fail "exit status $status"
echo "1 passed, 0 failed"
