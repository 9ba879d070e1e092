#include "control_style.h"

#include <QApplication>
#include <QStyle>

namespace {

QString desktopStyle;
bool userChose = false;

}  // namespace

void StartWithClassicStyle(bool userChoseStyle) {
    userChose = userChoseStyle || qEnvironmentVariableIsSet("QT_STYLE_OVERRIDE");
    if (desktopStyle.isEmpty()) desktopStyle = QApplication::style()->name();
    if (!userChose) QApplication::setStyle("Windows");
}

void UseVisualStyles() {
    if (!userChose && !desktopStyle.isEmpty()) QApplication::setStyle(desktopStyle);
}
