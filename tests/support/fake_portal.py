"""What the tests' fake desktop portals share: the portal's name on the session bus of the
environment, Request objects at the documented path whose Response goes out before the method's
reply (a client that subscribes after its call misses it), Session objects, and the steering
over standard input (one command a line, one line back for each; "ready" once the name is owned;
"calls" answers the calls so far as one JSON list).
"""
import json
import sys

from gi.repository import Gio, GLib

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"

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
    <signal name="Closed">
      <arg type="a{sv}" name="details"/>
    </signal>
  </interface>
</node>
"""


def option(argv, name, default):
    return int(argv[argv.index(name) + 1]) if name in argv else default


def sender_element(sender):
    return sender.lstrip(":").replace(".", "_")


class FakePortal:
    """Subclasses give the interface's XML (or None to offer it not), on_call, on_get and
    command(words), which answers a steering line."""

    def __init__(self, interface_xml):
        self.calls = []
        self.objects = {}  # path -> registration id
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        request_node = Gio.DBusNodeInfo.new_for_xml(REQUEST_XML)
        self.request_info = request_node.interfaces[0]
        self.session_info = request_node.interfaces[1]
        if interface_xml:
            self.info = Gio.DBusNodeInfo.new_for_xml(interface_xml).interfaces[0]
            self.bus.register_object(PATH, self.info, self.on_call, self.on_get, None)
        # Takes the name from a desktop portal the bus started before (it allows that).
        Gio.bus_own_name_on_connection(self.bus, PORTAL, Gio.BusNameOwnerFlags.REPLACE,
                                       lambda *_: print("ready", flush=True), None)
        GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                          GLib.IO_IN | GLib.IO_HUP, self.on_command)

    def record(self, method, args):
        self.calls.append({"method": method, "args": args})

    def request_path(self, sender, options):
        token = options.get("handle_token", "t%d" % len(self.calls))
        return "%s/request/%s/%s" % (PATH, sender_element(sender), token)

    def make_request(self, sender, options):
        """The Request object of a call: its path."""
        path = self.request_path(sender, options)
        self.objects[path] = self.bus.register_object(
            path, self.request_info, lambda *a: self.on_request_call(path, *a), None, None)
        return path

    def answer(self, invocation, sender, options, response, results):
        path = self.make_request(sender, options)
        # The Response before the reply: a client must have subscribed before its call.
        self.bus.emit_signal(sender, path, "org.freedesktop.portal.Request", "Response",
                             GLib.Variant("(ua{sv})", (response, results)))
        invocation.return_value(GLib.Variant("(o)", (path,)))

    def pending(self, invocation, sender, options):
        """A request answered later (a dialog the user has not answered): its path."""
        path = self.make_request(sender, options)
        invocation.return_value(GLib.Variant("(o)", (path,)))
        return path

    def on_request_call(self, path, connection, sender, _path, interface, method, params,
                        invocation):
        self.record("Request." + method, [path])
        invocation.return_value(None)

    def open_session(self, sender, options):
        session = "%s/session/%s/%s" % (PATH, sender_element(sender),
                                        options.get("session_handle_token", "s"))
        self.objects[session] = self.bus.register_object(
            session, self.session_info, self.on_session_call, None, None)
        return session

    def on_session_call(self, connection, sender, path, interface, method, params, invocation):
        self.record("Session." + method, [path])
        self.session_closed(path)
        invocation.return_value(None)

    def session_closed(self, path):
        """A session that the client closed."""

    def on_get(self, connection, sender, path, interface, name):
        return None

    def on_command(self, channel, condition):
        line = sys.stdin.readline()
        if not line:
            GLib.MainLoop().quit()
            sys.exit(0)
        words = line.split()
        if not words:
            return True
        if words[0] == "calls":
            reply = json.dumps(self.calls)
        else:
            reply = self.command(words)
        print(reply, flush=True)
        return True

    def command(self, words):
        return "unknown"


def run(portal):
    GLib.MainLoop().run()
