#!/usr/bin/python3
"""A desktop portal that offers org.freedesktop.portal.RemoteDesktop, as the portal documents it
(version 2), on the session bus of the environment: CreateSession, SelectDevices and Start answer
through a Request object whose Response goes out before the method's reply; Start "asks the user"
unless SelectDevices brought a restore token it gave out and that was not used yet, and gives a
new single-use token when the session was to persist; NotifyKeyboardKeysym and
NotifyKeyboardKeycode are recorded as the keys typed, and refused for a session that was not
started with the keyboard.

Options: --no-remote-desktop (the portal without the interface), --version N, --devices N
(AvailableDeviceTypes), --session-answer N, --select-answer N, --start-answer N (the Response
code: 0 success, 1 cancelled, 2 refused; 9 never answers, as a dialog left open), --granted N
(the devices Start grants), --no-keysyms (the keysym method fails), --token-prefix TEXT.

Steering on standard input, one command a line, one line back for each:
  calls | keys | asked | close | drop | start-answer N | granted N
"keys" prints the keys so far as one JSON list of [method, key, state]; "asked" how many times
the user was asked; "close" ends the session from the desktop's side (the Closed signal),
"drop" forgets it without a word.
"""
import json
import sys

from gi.repository import GLib

from fake_portal import FakePortal, option, run

REMOTE_DESKTOP_XML = """
<node>
  <interface name="org.freedesktop.portal.RemoteDesktop">
    <method name="CreateSession">
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="SelectDevices">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="Start">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="NotifyKeyboardKeycode">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="i" name="keycode" direction="in"/>
      <arg type="u" name="state" direction="in"/>
    </method>
    <method name="NotifyKeyboardKeysym">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="i" name="keysym" direction="in"/>
      <arg type="u" name="state" direction="in"/>
    </method>
    <property name="AvailableDeviceTypes" type="u" access="read"/>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""

KEYBOARD = 1


class Portal(FakePortal):
    def __init__(self, argv):
        self.version = option(argv, "--version", 2)
        self.devices = option(argv, "--devices", 7)
        self.session_answer = option(argv, "--session-answer", 0)
        self.select_answer = option(argv, "--select-answer", 0)
        self.start_answer = option(argv, "--start-answer", 0)
        self.granted = option(argv, "--granted", KEYBOARD)
        self.keysyms = "--no-keysyms" not in argv
        self.prefix = argv[argv.index("--token-prefix") + 1] if "--token-prefix" in argv else "token"
        self.sessions = {}  # path -> {"selected": options, "started": devices or None}
        self.tokens = set()  # given out and not used yet
        self.issued = 0
        self.asked = 0
        self.keys = []
        super().__init__(None if "--no-remote-desktop" in argv else REMOTE_DESKTOP_XML)

    def on_get(self, connection, sender, path, interface, name):
        return GLib.Variant("u", self.version if name == "version" else self.devices)

    def on_call(self, connection, sender, path, interface, method, params, invocation):
        args = params.unpack()
        self.record(method, args)
        if method == "CreateSession":
            options = args[0]
            results = {}
            if self.session_answer == 0:
                session = self.open_session(sender, options)
                self.sessions[session] = {"selected": None, "started": None}
                results = {"session_handle": GLib.Variant("o", session)}
            self.answer(invocation, sender, options, self.session_answer, results)
            return
        session = args[0]
        if session not in self.sessions:
            invocation.return_dbus_error("org.freedesktop.portal.Error.InvalidArgument",
                                         "no such session")
            return
        state = self.sessions[session]
        if method == "SelectDevices":
            options = args[1]
            state["selected"] = options
            self.answer(invocation, sender, options, self.select_answer, {})
        elif method == "Start":
            options = args[2]
            selected = state["selected"] or {}
            token = selected.get("restore_token")
            restored = token in self.tokens
            self.tokens.discard(token)
            if not restored:
                self.asked += 1
            response = 0 if restored else self.start_answer
            if response == 9:
                self.pending(invocation, sender, options)
                return
            results = {}
            if response == 0:
                devices = selected.get("types", 7) & self.devices & (7 if restored else self.granted)
                state["started"] = devices
                results["devices"] = GLib.Variant("u", devices)
                if selected.get("persist_mode", 0) != 0:
                    self.issued += 1
                    new = "%s-%d" % (self.prefix, self.issued)
                    self.tokens.add(new)
                    results["restore_token"] = GLib.Variant("s", new)
            self.answer(invocation, sender, options, response, results)
        elif method in ("NotifyKeyboardKeysym", "NotifyKeyboardKeycode"):
            if method == "NotifyKeyboardKeysym" and not self.keysyms:
                invocation.return_dbus_error("org.freedesktop.DBus.Error.NotSupported",
                                             "no key symbols here")
                return
            if not (state["started"] or 0) & KEYBOARD:
                invocation.return_dbus_error("org.freedesktop.portal.Error.NotAllowed",
                                             "the session has no keyboard")
                return
            self.keys.append([method, args[2], args[3]])
            invocation.return_value(None)

    def session_closed(self, path):
        self.sessions.pop(path, None)

    def command(self, words):
        if words[0] == "keys":
            return json.dumps(self.keys)
        if words[0] == "asked":
            return str(self.asked)
        if words[0] == "close":
            for session in list(self.sessions):
                self.bus.emit_signal(None, session, "org.freedesktop.portal.Session", "Closed",
                                     GLib.Variant("(a{sv})", ({},)))
                self.sessions.pop(session)
            return "ok"
        if words[0] == "drop":
            self.sessions.clear()  # gone without a word, as when the portal restarts
            return "ok"
        if words[0] == "start-answer":
            self.start_answer = int(words[1])
            return "ok"
        if words[0] == "granted":
            self.granted = int(words[1])
            return "ok"
        return "unknown"


if __name__ == "__main__":
    run(Portal(sys.argv[1:]))
