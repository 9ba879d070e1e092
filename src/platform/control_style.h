#pragma once

// The style the controls are drawn in. With the application manifest's
// visual styles, the desktop's own: the style Qt picks for this platform,
// which Plasma or a platform theme may set, and on GNOME Adwaita where
// adwaita-qt provides it. Without it, the classic style.
// A style the user chose (-style, QT_STYLE_OVERRIDE) wins over both.

// Notes the desktop's style, and whether the user chose it, then draws in
// the classic style unless they did. Called once Qt runs, before any form.
void StartWithClassicStyle(bool userChoseStyle);

// The manifest asks for visual styles: the desktop's style, unless the user
// chose one.
void UseVisualStyles();

// On GNOME: Adwaita, or Adwaita-Dark while the desktop prefers dark, is the
// desktop's style where it is installed; Qt's pick where it is not.
void UseAdwaitaStyle(bool dark);
