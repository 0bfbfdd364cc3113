#!/usr/bin/python3
"""Puts an image on the CLIPBOARD through GTK's own clipboard code, as GTK programs do (it
offers every format that its image library can write), prints "ready" and keeps the clipboard
until another program takes it or the process is ended.

Usage: gtk_image_owner.py <image file>
"""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GdkPixbuf, GLib, Gtk  # noqa: E402


def main():
    pixbuf = GdkPixbuf.Pixbuf.new_from_file(sys.argv[1])
    clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
    clipboard.set_image(pixbuf)

    def ready():
        print("ready", flush=True)
        return False

    GLib.idle_add(ready)
    # Another owner ends our part.
    clipboard.connect("owner-change", lambda *_: None)
    Gtk.main()


if __name__ == "__main__":
    main()
