#!/usr/bin/python3
"""A desktop portal that offers org.freedesktop.portal.GlobalShortcuts, as the portal documents
it, on the session bus of the environment: CreateSession, BindShortcuts and ListShortcuts answer
through a Request object at the documented path and its Response signal, which goes out before
the method's reply (a client that subscribes after the call misses it); Activated, Deactivated
and ShortcutsChanged are sent when the test asks.

Options: --no-shortcuts (the portal without the interface), --no-triggers (a bind succeeds but
gives no keys, which the user assigns later: "change"), --session-answer N and
--bind-answer N (the Response code: 0 success, 1 cancelled, 2 refused), --version N,
--list-delay MS (ListShortcuts answers that much later, as a busy portal does).

The test steers it on its standard input, one command a line, and reads one line back for each:
  activate ID | deactivate ID | change ID TRIGGER | bind-answer N | calls | session
"calls" prints the calls so far as one JSON list; "session" the session handle. The line
"ready" comes once the portal's name is owned.
"""
import sys

from gi.repository import GLib

from fake_portal import PATH, FakePortal, option, run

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

def readable(trigger):
    """The portal's words for a trigger: "CTRL+ALT+c" reads "Ctrl+Alt+C"."""
    words = {"CTRL": "Ctrl", "ALT": "Alt", "SHIFT": "Shift", "LOGO": "Meta", "NUM": "Num"}
    parts = trigger.split("+") if trigger else []
    return "+".join(words.get(p, p.upper() if len(p) == 1 else p) for p in parts)


class Portal(FakePortal):
    def __init__(self, argv):
        self.session_answer = option(argv, "--session-answer", 0)
        self.bind_answer = option(argv, "--bind-answer", 0)
        self.version = option(argv, "--version", 1)
        self.list_delay = option(argv, "--list-delay", 0)
        # Binds without keys, leaving them to the desktop's settings (as some desktops do).
        self.keyless = "--no-triggers" in argv
        self.session = None
        self.bound = {}  # id -> properties as the portal keeps them
        super().__init__(None if "--no-shortcuts" in argv else SHORTCUTS_XML)

    def on_get(self, connection, sender, path, interface, name):
        return GLib.Variant("u", self.version)

    def entries(self):
        return [(sid, {"description": GLib.Variant("s", p.get("description", "")),
                       "trigger_description": GLib.Variant("s", p.get("trigger_description", ""))})
                for sid, p in sorted(self.bound.items())]

    def listing(self):
        return GLib.Variant("a(sa{sv})", self.entries())

    def on_call(self, connection, sender, path, interface, method, params, invocation):
        args = params.unpack()
        self.record(method, args)
        if method == "CreateSession":
            options = args[0]
            results = {}
            if self.session_answer == 0:
                self.session = self.open_session(sender, options)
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
            def reply():
                self.answer(invocation, sender, options, 0, {"shortcuts": self.listing()})
                return False
            if self.list_delay:
                GLib.timeout_add(self.list_delay, reply)
            else:
                reply()

    def emit(self, name, value):
        self.bus.emit_signal(None, PATH, "org.freedesktop.portal.GlobalShortcuts", name, value)

    def command(self, words):
        reply = "ok"
        if words[0] in ("activate", "deactivate"):
            self.emit("Activated" if words[0] == "activate" else "Deactivated",
                      GLib.Variant("(osta{sv})", (self.session or "/", words[1], 0, {})))
        elif words[0] == "change":
            self.bound.setdefault(words[1], {})["trigger_description"] = words[2]
            self.emit("ShortcutsChanged", GLib.Variant("(oa(sa{sv}))", (self.session or "/",
                                                                       self.entries())))
        elif words[0] == "bind-answer":
            self.bind_answer = int(words[1])
        elif words[0] == "session":
            reply = self.session or ""
        return reply


if __name__ == "__main__":
    run(Portal(sys.argv[1:]))
