#!/usr/bin/python3
"""The desktop portal's Settings, as GNOME's and Plasma's publish them, on
the session bus: Read of org.freedesktop.appearance color-scheme, and
SettingChanged when a line on standard input asks for one:
  scheme N           the color-scheme is N (0 none, 1 dark, 2 light)
  kde GROUP KEY V    a change of a kdeglobals key, as Plasma's portal sends it
  kglobal            Plasma's own notice of a new palette
                     (org.kde.KGlobalSettings.notifyChange, PaletteChanged)
  flood N            N color-scheme signals of the scheme as it is, as fast
                     as the bus takes them; prints "flooded" after the last
With "accents", GNOME's interface settings know an accent colour, as from
GNOME 47 on: Read of org.gnome.desktop.interface accent-color answers.
Prints "ready" once it owns its name.
Usage: fake_portal.py SCHEME [accents]"""
import sys

from gi.repository import Gio, GLib

INTERFACE = """<node><interface name="org.freedesktop.portal.Settings">
<method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/>
<arg type="v" direction="out"/></method>
<signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
<property name="version" type="u" access="read"/>
</interface></node>"""
PATH = "/org/freedesktop/portal/desktop"
scheme = int(sys.argv[1])
accents = sys.argv[2:] == ["accents"]
connection = None


def call(conn, sender, path, interface, method, args, invocation):
    if method == "Read" and tuple(args) == ("org.freedesktop.appearance", "color-scheme"):
        # Read wraps the value in a variant of its own.
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", GLib.Variant("u", scheme)),)))
    elif method == "Read" and accents and tuple(args) == ("org.gnome.desktop.interface", "accent-color"):
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", GLib.Variant("s", "blue")),)))
    else:
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "Requested setting not found")


def get_property(conn, sender, path, interface, name):
    return GLib.Variant("u", 1)


def emit(group, key, value):
    connection.emit_signal(None, PATH, "org.freedesktop.portal.Settings", "SettingChanged",
                           GLib.Variant("(ssv)", (group, key, value)))
    connection.flush_sync(None)


def line_came(channel, condition):
    global scheme
    line = channel.readline()
    if not line:
        loop.quit()
        return False
    words = line.split()
    if words[:1] == ["scheme"]:
        scheme = int(words[1])
        emit("org.freedesktop.appearance", "color-scheme", GLib.Variant("u", scheme))
    elif words[:1] == ["kde"]:
        emit("org.kde.kdeglobals." + words[1], words[2], GLib.Variant("s", words[3]))
    elif words[:1] == ["kglobal"]:
        connection.emit_signal(None, "/KGlobalSettings", "org.kde.KGlobalSettings", "notifyChange",
                               GLib.Variant("(ii)", (0, 0)))
        connection.flush_sync(None)
    elif words[:1] == ["flood"]:
        value = GLib.Variant("(ssv)", ("org.freedesktop.appearance", "color-scheme", GLib.Variant("u", scheme)))
        for _ in range(int(words[1])):
            connection.emit_signal(None, PATH, "org.freedesktop.portal.Settings", "SettingChanged", value)
        connection.flush_sync(None)
        print("flooded", flush=True)
    return True


def acquired(conn, name):
    print("ready", flush=True)


def bus_up(conn, name):
    global connection
    connection = conn
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    conn.register_object(PATH, info, call, get_property, None)


loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                 bus_up, acquired, lambda *_: loop.quit())
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, line_came)
loop.run()
