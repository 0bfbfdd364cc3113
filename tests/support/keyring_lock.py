#!/usr/bin/python3
# Locks or unlocks the default collection of the gnome-keyring on the session bus, as the user
# would: "lock" through the Secret Service's Lock, "unlock <password>" through the daemon's
# unlock with the password (the call its own unlock dialog makes). Exit code 1 on failure.
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib

SERVICE = "org.freedesktop.secrets"
PATH = "/org/freedesktop/secrets"
SECRETS = "org.freedesktop.Secret.Service"
INTERNAL = "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"


def call(bus, interface, method, parameters, reply_type):
    return bus.call_sync(SERVICE, PATH, interface, method, parameters,
                         GLib.VariantType(reply_type) if reply_type else None,
                         Gio.DBusCallFlags.NONE, 10000, None)


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    collection = call(bus, SECRETS, "ReadAlias", GLib.Variant("(s)", ("default",)),
                      "(o)").unpack()[0]
    if collection == "/":
        print("no default collection", file=sys.stderr)
        return 1
    if sys.argv[1:] == ["lock"]:
        call(bus, SECRETS, "Lock", GLib.Variant("(ao)", ([collection],)), "(aoo)")
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "unlock":
        _, session = call(bus, SECRETS, "OpenSession",
                          GLib.Variant("(sv)", ("plain", GLib.Variant("s", ""))),
                          "(vo)").unpack()
        secret = (session, b"", sys.argv[2].encode(), "text/plain")
        call(bus, INTERNAL, "UnlockWithMasterPassword",
             GLib.Variant("(o(oayays))", (collection, secret)), None)
        return 0
    print("usage: keyring_lock.py lock | unlock <password>", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
