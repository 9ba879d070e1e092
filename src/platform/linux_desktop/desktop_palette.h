#pragma once

#include <QPalette>
#include <QString>

// Adwaita's palettes, as GNOME's own windows (libadwaita's) show them:
// GNOME 43's, and the newer ones of GNOME 48, whose dark window is 34,34,38
// where GNOME 43's is 36,36,36. A desktop has the newer ones where its
// interface settings know an accent colour, as from GNOME 47 on.
enum class Adwaita { gnome43, gnome48 };
QPalette AdwaitaPalette(bool dark, Adwaita adwaita = Adwaita::gnome43);

// A Plasma colour scheme's palette, from a kdeglobals file's [Colors:…]
// groups; `fallback` where the file says nothing.
QPalette KdePalette(const QString& kdeglobals, const QPalette& fallback);
