#!/usr/bin/python3
"""A desktop portal that offers org.freedesktop.portal.GlobalShortcuts, as the portal documents
it, on the session bus of the environment: CreateSession, BindShortcuts and ListShortcuts answer
through a Request object at the documented path and its Response signal, which goes out before
the method's reply (a client that subscribes after the call misses it); Activated, Deactivated
and ShortcutsChanged are sent when the test asks.

Options: --no-shortcuts (the portal without the interface), --no-triggers (a bind succeeds but
gives no keys, which the user assigns later: "change"), --session-answer N and
--bind-answer N (the Response code: 0 success, 1 cancelled, 2 refused), --version N.

The test steers it on its standard input, one command a line, and reads one line back for each:
  activate ID | deactivate ID | change ID TRIGGER | bind-answer N | calls | session
"calls" prints the calls so far as one JSON list; "session" the session handle. The line
"ready" comes once the portal's name is owned.
"""
import json
import sys

from gi.repository import Gio, GLib

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"

SHORTCUTS_XML = """
<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a(sa{sv})" name="shortcuts" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="request_handle" direction="out"/>
    </method>
    <method name="ListShortcuts">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="request_handle" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o" name="session_handle"/>
      <arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/>
      <arg type="a{sv}" name="options"/>
    </signal>
    <signal name="Deactivated">
      <arg type="o" name="session_handle"/>
      <arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/>
      <arg type="a{sv}" name="options"/>
    </signal>
    <signal name="ShortcutsChanged">
      <arg type="o" name="session_handle"/>
      <arg type="a(sa{sv})" name="shortcuts"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""

REQUEST_XML = """
<node>
  <interface name="org.freedesktop.portal.Request">
    <method name="Close"/>
    <signal name="Response">
      <arg type="u" name="response"/>
      <arg type="a{sv}" name="results"/>
    </signal>
  </interface>
  <interface name="org.freedesktop.portal.Session">
    <method name="Close"/>
  </interface>
</node>
"""


def readable(trigger):
    """The portal's words for a trigger: "CTRL+ALT+c" reads "Ctrl+Alt+C"."""
    words = {"CTRL": "Ctrl", "ALT": "Alt", "SHIFT": "Shift", "LOGO": "Meta", "NUM": "Num"}
    parts = trigger.split("+") if trigger else []
    return "+".join(words.get(p, p.upper() if len(p) == 1 else p) for p in parts)


class Portal:
    def __init__(self, argv):
        self.offers = "--no-shortcuts" not in argv
        self.session_answer = self.option(argv, "--session-answer", 0)
        self.bind_answer = self.option(argv, "--bind-answer", 0)
        self.version = self.option(argv, "--version", 1)
        # Binds without keys, leaving them to the desktop's settings (as some desktops do).
        self.keyless = "--no-triggers" in argv
        self.calls = []
        self.session = None
        self.bound = {}  # id -> properties as the portal keeps them
        self.objects = []
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.shortcuts_info = Gio.DBusNodeInfo.new_for_xml(SHORTCUTS_XML).interfaces[0]
        request_node = Gio.DBusNodeInfo.new_for_xml(REQUEST_XML)
        self.request_info = request_node.interfaces[0]
        self.session_info = request_node.interfaces[1]
        if self.offers:
            self.bus.register_object(PATH, self.shortcuts_info, self.on_call, self.on_get, None)
        # Takes the name from a desktop portal the bus started before (it allows that).
        Gio.bus_own_name_on_connection(self.bus, PORTAL, Gio.BusNameOwnerFlags.REPLACE,
                                       self.on_owned, None)
        GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                          GLib.IO_IN | GLib.IO_HUP, self.on_command)

    @staticmethod
    def option(argv, name, default):
        return int(argv[argv.index(name) + 1]) if name in argv else default

    def on_owned(self, *_):
        print("ready", flush=True)

    def on_get(self, connection, sender, path, interface, name):
        return GLib.Variant("u", self.version)

    def request_path(self, sender, options):
        token = options.get("handle_token", "t%d" % len(self.calls))
        return "/org/freedesktop/portal/desktop/request/%s/%s" % (
            sender.lstrip(":").replace(".", "_"), token)

    def answer(self, invocation, sender, options, response, results):
        path = self.request_path(sender, options)
        self.objects.append(self.bus.register_object(path, self.request_info,
                                                     lambda *a: a[-1].return_value(None), None, None))
        # The Response before the reply: a client must have subscribed before its call.
        self.bus.emit_signal(sender, path, "org.freedesktop.portal.Request", "Response",
                             GLib.Variant("(ua{sv})", (response, results)))
        invocation.return_value(GLib.Variant("(o)", (path,)))

    def entries(self):
        return [(sid, {"description": GLib.Variant("s", p.get("description", "")),
                       "trigger_description": GLib.Variant("s", p.get("trigger_description", ""))})
                for sid, p in sorted(self.bound.items())]

    def listing(self):
        return GLib.Variant("a(sa{sv})", self.entries())

    def on_call(self, connection, sender, path, interface, method, params, invocation):
        args = params.unpack()
        self.calls.append({"method": method, "args": args})
        if method == "CreateSession":
            options = args[0]
            results = {}
            if self.session_answer == 0:
                token = options.get("session_handle_token", "s")
                self.session = "/org/freedesktop/portal/desktop/session/%s/%s" % (
                    sender.lstrip(":").replace(".", "_"), token)
                self.objects.append(self.bus.register_object(
                    self.session, self.session_info, self.on_session_call, None, None))
                results = {"session_handle": GLib.Variant("s", self.session)}
            self.answer(invocation, sender, options, self.session_answer, results)
        elif method == "BindShortcuts":
            session, shortcuts, _parent, options = args
            if session != self.session:
                invocation.return_dbus_error("org.freedesktop.portal.Error.InvalidArgument",
                                             "no such session")
                return
            results = {}
            if self.bind_answer == 0:
                for sid, props in shortcuts:
                    self.bound[sid] = {"description": props.get("description", ""),
                                       "trigger_description": "" if self.keyless else
                                       readable(props.get("preferred_trigger", ""))}
                results = {"shortcuts": self.listing()}
            self.answer(invocation, sender, options, self.bind_answer, results)
        elif method == "ListShortcuts":
            session, options = args
            self.answer(invocation, sender, options, 0, {"shortcuts": self.listing()})

    def on_session_call(self, connection, sender, path, interface, method, params, invocation):
        self.calls.append({"method": "Session." + method, "args": [path]})
        invocation.return_value(None)

    def emit(self, name, value):
        self.bus.emit_signal(None, PATH, "org.freedesktop.portal.GlobalShortcuts", name, value)

    def on_command(self, channel, condition):
        line = sys.stdin.readline()
        if not line:
            GLib.MainLoop().quit()
            sys.exit(0)
        words = line.split()
        reply = "ok"
        if not words:
            return True
        if words[0] in ("activate", "deactivate"):
            self.emit("Activated" if words[0] == "activate" else "Deactivated",
                      GLib.Variant("(osta{sv})", (self.session or "/", words[1], 0, {})))
        elif words[0] == "change":
            self.bound.setdefault(words[1], {})["trigger_description"] = words[2]
            self.emit("ShortcutsChanged", GLib.Variant("(oa(sa{sv}))", (self.session or "/",
                                                                       self.entries())))
        elif words[0] == "bind-answer":
            self.bind_answer = int(words[1])
        elif words[0] == "calls":
            reply = json.dumps(self.calls)
        elif words[0] == "session":
            reply = self.session or ""
        print(reply, flush=True)
        return True


if __name__ == "__main__":
    Portal(sys.argv[1:])
    GLib.MainLoop().run()
