#pragma once

class QWidget;

// Names the program's desktop entry (QGuiApplication::desktopFileName) on a
// window on X11, before it is shown, as a Wayland client's app id does:
// KDE's kwin and GNOME find the entry by it, and with it the program's name
// and icon; WM_CLASS alone leaves kwin's window with none. Does nothing on
// other platforms, or with no entry named.
void NameDesktopEntry(QWidget* window);
