#include "platform_style.h"

#include <QStyleFactory>

#include "message_box_icon.h"

PlatformStyle::PlatformStyle(const QString& baseStyle) : QProxyStyle(QStyleFactory::create(baseStyle)) {}

QIcon PlatformStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                  const QWidget* widget) const {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (standardIcon) {
    case SP_MessageBoxInformation: icon = QMessageBox::Information; break;
    case SP_MessageBoxWarning: icon = QMessageBox::Warning; break;
    case SP_MessageBoxCritical: icon = QMessageBox::Critical; break;
    case SP_MessageBoxQuestion: icon = QMessageBox::Question; break;
    default: return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
    // One icon for each kind, drawn once: a new QIcon for every box would put
    // a new entry in Qt's pixmap cache each time.
    QIcon& drawn = drawn_[icon];
    if (drawn.isNull())
        for (const qreal ratio : {1.0, 2.0, 3.0}) drawn.addPixmap(MessageBoxIcon(icon, ratio));
    return drawn;
}
