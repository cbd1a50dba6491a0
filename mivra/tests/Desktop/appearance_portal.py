"""The desktop's appearance setting as a desktop answers it, for a computer of a road: the XDG desktop
portal's Settings interface on the computer's session bus, saying the desktop prefers a dark (or a
light) colour scheme. Only the appearance is served: no file chooser, so the application keeps Qt's
own dialogs.

Run by Debian's /usr/bin/python3 (GLib's introspection): appearance_portal.py dark|light. It prints
"ready" once it owns the portal's name, and serves until its standard input closes."""

import sys
import threading

from gi.repository import Gio, GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTERFACE = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadAll"><arg type="as" name="namespaces" direction="in"/>
      <arg type="a{sa{sv}}" name="value" direction="out"/></method>
    <method name="Read"><arg type="s" name="namespace" direction="in"/><arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/></method>
    <method name="ReadOne"><arg type="s" name="namespace" direction="in"/><arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/></method>
    <signal name="SettingChanged"><arg type="s" name="namespace"/><arg type="s" name="key"/><arg type="v" name="value"/></signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""


def main():
    scheme = {"dark": 1, "light": 2}[sys.argv[1]]
    loop = GLib.MainLoop()
    settings = {"org.freedesktop.appearance": {"color-scheme": GLib.Variant("u", scheme)}}

    def call(connection, sender, path, interface, method, parameters, invocation):
        if method == "ReadAll":
            invocation.return_value(GLib.Variant("(a{sa{sv}})", (settings,)))
            return
        namespace, key = parameters.unpack()
        value = settings.get(namespace, {}).get(key)
        if value is None:
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", f"{namespace} {key} is not set")
        elif method == "Read":  # the older call wraps the value once more
            invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", value),)))
        else:
            invocation.return_value(GLib.Variant("(v)", (value,)))

    def get_property(connection, sender, path, interface, name):
        return GLib.Variant("u", 2)

    def acquired(connection, name):
        print("ready", flush=True)

    def bus_acquired(connection, name):
        info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
        connection.register_object(PATH, info, call, get_property, None)

    Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, bus_acquired, acquired,
                     lambda *_: loop.quit())
    # Ends with the road: its standard input closes.
    threading.Thread(target=lambda: (sys.stdin.read(), GLib.idle_add(loop.quit)), daemon=True).start()
    loop.run()


if __name__ == "__main__":
    main()
