/*
 * Switches the application between the classic Windows style and the desktop's own, unless the
 * user chose a style. StartWithClassicStyle comes first, as it records that choice and the
 * desktop's style for the other two functions.
 */
#include "control_style.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace {

QString desktopStyle;
bool userChose = false;
bool visualStyles = false;

}  // namespace

void StartWithClassicStyle(bool userChoseStyle) {
    userChose = userChoseStyle || qEnvironmentVariableIsSet("QT_STYLE_OVERRIDE");
    // Taken before the switch below, and only once, or a second start would record Windows as the
    // desktop's style.
    if (desktopStyle.isEmpty()) desktopStyle = QApplication::style()->name();
    if (!userChose) QApplication::setStyle("Windows");
}

void UseVisualStyles() {
    visualStyles = true;
    if (!userChose && !desktopStyle.isEmpty()) QApplication::setStyle(desktopStyle);
}

void UseAdwaitaStyle(bool dark) {
    const QString adwaita = dark ? QStringLiteral("Adwaita-Dark") : QStringLiteral("Adwaita");
    if (userChose || !QStyleFactory::keys().contains(adwaita, Qt::CaseInsensitive)) return;
    desktopStyle = adwaita;
    // Before UseVisualStyles the name is only stored, and applied there.
    if (visualStyles && QApplication::style()->name().compare(adwaita, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(adwaita);
}
