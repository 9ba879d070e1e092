/*
 * Writes the desktop entry's name as two properties on an X11 window, over Qt's own xcb
 * connection.
 */
#include "desktop_entry.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

void NameDesktopEntry(QWidget* window) {
    const QByteArray entry = QGuiApplication::desktopFileName().toUtf8();
    // The offscreen platform answers for X11 too, with no connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (entry.isEmpty() || QGuiApplication::platformName() != "xcb" || !x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    // KDE's name, GNOME's, and their type.
    const char* const names[] = {"_KDE_NET_WM_DESKTOP_FILE", "_GTK_APPLICATION_ID", "UTF8_STRING"};
    xcb_intern_atom_cookie_t cookies[3];
    // All three requests go out before the first reply is awaited, so the names cost about one
    // round trip, not three. The 0 has the server create a name it does not know yet.
    for (int i = 0; i < 3; ++i) cookies[i] = xcb_intern_atom(connection, 0, std::strlen(names[i]), names[i]);
    xcb_atom_t atoms[3] = {};
    for (int i = 0; i < 3; ++i) {
        // A failed request gives no reply and leaves its atom 0, which skips that property below.
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr)) {
            atoms[i] = reply->atom;
            std::free(reply);
        }
    }
    // Both properties have this type, so without it neither can be written.
    if (!atoms[2]) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    for (int i = 0; i < 2; ++i)
        if (atoms[i])
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atoms[i], atoms[2], 8,
                                static_cast<uint32_t>(entry.size()), entry.constData());
}
