#!/usr/bin/python3
"""A text program of the desktop's own kind for the Wayland test: one GTK window with a text
field, on whichever backend GDK_BACKEND names (wayland: a Wayland-native program). It prints
"ready" once the window is mapped, "focus" or "blur" as the window gains or loses the keyboard
(a seat without keyboards has none to give), and "text <percent-encoded text>" whenever the
field changes.

Usage: gtk_text_window.py
"""
import urllib.parse

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402


def say(line):
    print(line, flush=True)


def main():
    GLib.set_prgname("ostrel-text-peer")  # the Wayland app id
    window = Gtk.Window(title="Ostrel text peer")
    window.set_default_size(400, 60)
    field = Gtk.Entry()
    window.add(field)
    field.connect("changed", lambda f: say("text " + urllib.parse.quote(f.get_text())))
    window.connect("map-event", lambda *_: say("ready") or False)
    window.connect("focus-in-event", lambda *_: say("focus") or False)
    window.connect("focus-out-event", lambda *_: say("blur") or False)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    field.grab_focus()
    Gtk.main()


if __name__ == "__main__":
    main()
