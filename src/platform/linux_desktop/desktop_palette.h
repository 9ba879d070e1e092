#pragma once

#include <QPalette>
#include <QString>

// Adwaita's palettes, as GNOME's own windows show them.
QPalette AdwaitaPalette(bool dark);

// A Plasma colour scheme's palette, from a kdeglobals file's [Colors:…]
// groups; `fallback` where the file says nothing.
QPalette KdePalette(const QString& kdeglobals, const QPalette& fallback);
