#!/usr/bin/python3
"""Calls the running program on the session bus every 50 ms for the given seconds and prints
the longest time a call took to be answered, in milliseconds. The program's object answers on
its interface thread, so a held event loop shows as a slow answer.

Usage: bus_latency_probe.py <seconds>
"""
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio  # noqa: E402


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    end = time.monotonic() + float(sys.argv[1])
    longest = 0.0
    slow = []
    began = time.monotonic()
    while time.monotonic() < end:
        start = time.monotonic()
        bus.call_sync("com.corvane.Ostrel", "/com/corvane/Ostrel",
                      "org.freedesktop.DBus.Introspectable", "Introspect", None, None,
                      Gio.DBusCallFlags.NONE, 30000, None)
        took = (time.monotonic() - start) * 1000
        if took >= 50:
            slow.append("%d ms at +%.2f s" % (took, start - began))
        longest = max(longest, took)
        time.sleep(0.05)
    print(int(longest), flush=True)
    for line in slow:
        print(line, file=sys.stderr, flush=True)


if __name__ == "__main__":
    main()
