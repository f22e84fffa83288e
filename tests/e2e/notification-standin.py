#!/usr/bin/python3
"""A stand-in for the desktop's notification service (org.freedesktop.Notifications), for tests:
it owns the name on the session bus it is started on and writes every call to LOG, one a line:

    notify ID REPLACES_ID SUMMARY|BODY      (the body's line breaks as "\\n")
    close ID

    notification-standin.py LOG

It prints "ready" once it owns the name, and ends when its input ends.
"""
import sys
import threading

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
  </interface>
</node>
"""

log = open(sys.argv[1], "a", buffering=1)
shown = {}
last_id = 0


def call(connection, sender, path, interface, method, parameters, invocation):
    global last_id
    if method == "Notify":
        _, replaces, _, summary, body, _, _, _ = parameters.unpack()
        if replaces in shown:
            number = replaces
        else:
            last_id += 1
            number = last_id
        shown[number] = True
        text = (summary + "|" + body).replace("\n", "\\n")
        log.write("notify %d %d %s\n" % (number, replaces, text))
        invocation.return_value(GLib.Variant("(u)", (number,)))
    elif method == "CloseNotification":
        (number,) = parameters.unpack()
        shown.pop(number, None)
        log.write("close %d\n" % number)
        invocation.return_value(None)
    elif method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["body"],)))
    else:
        invocation.return_value(GLib.Variant("(ssss)", ("standin", "pelmora", "1", "1.2")))


def acquired(connection, name):
    print("ready", flush=True)


def bus_acquired(connection, name):
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    connection.register_object("/org/freedesktop/Notifications", node.interfaces[0], call, None,
                               None)


loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications",
                 Gio.BusNameOwnerFlags.NONE, bus_acquired, acquired, lambda *_: loop.quit())


def wait_for_the_end_of_input():
    sys.stdin.read()
    GLib.idle_add(loop.quit)


threading.Thread(target=wait_for_the_end_of_input, daemon=True).start()
loop.run()
