#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <chrono>
#include <functional>

#include "desktop_palette.h"

// How the program looks on the desktop: the style its controls are drawn
// in, and the palette that the system colours come from. The application
// owns it.
//
// The style: with the application manifest's visual styles, the desktop's
// own, the one Qt picks for this platform, which Plasma or a platform theme
// may set, and on GNOME Adwaita where adwaita-qt provides it; without it,
// the classic style.
//
// The palette: on GNOME, Adwaita's light or dark one as the desktop
// prefers; on Plasma, its colour scheme (kdeglobals), read again whenever
// it changes; elsewhere Qt's.
//
// What the user chose (-style or QT_STYLE_OVERRIDE for the style, and with
// -platformtheme or QT_QPA_PLATFORMTHEME for the palette too) wins over all
// of it.
class DesktopLook : public QObject {
    Q_OBJECT

public:
    struct UserChoice {
        bool style = false;  // -style on the command line
        bool theme = false;  // -platformtheme on the command line
    };

    // Once Qt runs, before any form: notes the desktop's style and draws in
    // the classic one, unless the user chose; then follows the desktop's
    // palette, calling `changed` whenever the application's palette
    // changes, for as long as the process runs, and at most once a `frame`
    // for a burst of the desktop's changes.
    void Start(UserChoice chosen, std::chrono::nanoseconds frame, std::function<void()> changed);

    // The manifest asks for visual styles: the desktop's style, unless the
    // user chose one.
    void UseVisualStyles();

    // The icon of a message box as the desktop's own boxes show it, or none
    // where the style's is that: on GNOME, the icon theme's symbolic icon,
    // 48 pixels as GTK's dialogs, in the box's text colour as GTK recolours
    // it. The style's is a legacy icon at the style's size (16 pixels with
    // some), or Qt's own. Drawn for the box's scale, so that it is crisp at 2.
    QPixmap MessageIcon(QMessageBox::Icon icon, const QWidget& box) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowDesktopPalette(std::chrono::nanoseconds frame);
    // On GNOME: Adwaita, or Adwaita-Dark while the desktop prefers dark, is
    // the desktop's style where it is installed; Qt's pick where it is not.
    void UseAdwaitaStyle(bool dark);

    bool gnome_ = false;
    bool userChoseStyle_ = false;
    bool userChoseLook_ = false;  // the style, or the platform theme
    QString desktopStyle_;
    bool visualStyles_ = false;
    // GNOME's preference, and which of Adwaita's palettes it has.
    bool gnomeDark_ = false;
    Adwaita adwaita_ = Adwaita::gnome43;
    std::function<void()> changed_;
};
