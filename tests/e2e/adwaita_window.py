"""A window of GNOME's own kind, libadwaita's, titled "Adwaita" and empty:
its face is the colour that GNOME gives its windows in the light or dark
style that the desktop prefers, for the program's face to be set beside."""
import gi

gi.require_version("Gtk", "4.0")
gi.require_version("Adw", "1")
from gi.repository import Adw, Gtk  # noqa: E402


def present(app):
    window = Adw.ApplicationWindow(application=app, title="Adwaita", default_width=200, default_height=160)
    window.set_content(Gtk.Box())
    window.present()


app = Adw.Application(application_id="test.turlikon.Adwaita")
app.connect("activate", present)
app.run()
