#pragma once

#include <QPalette>
#include <functional>

// The palette the program draws with is the desktop's: on GNOME, Adwaita's
// light or dark one as the desktop prefers; on Plasma, its colour scheme
// (kdeglobals), read again whenever it changes; elsewhere Qt's. Where the
// user chose a style or a platform theme, theirs.
//
// Calls `changed` whenever the application's palette changes, for as long
// as the process runs, so that the system colours can follow it.
void FollowDesktopPalette(bool userChoseLook, std::function<void()> changed);

// Adwaita's palettes, as GNOME's own windows show them.
QPalette AdwaitaPalette(bool dark);

// A Plasma colour scheme's palette, from a kdeglobals file's [Colors:…]
// groups; `fallback` where the file says nothing.
QPalette KdePalette(const QString& kdeglobals, const QPalette& fallback);
