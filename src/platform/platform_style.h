#pragma once

#include <QIcon>
#include <QMessageBox>
#include <QProxyStyle>
#include <map>

// The style the application draws with: Qt's themed or classic style, with
// message-box icons of our own, as a bare desktop has no icon theme to
// supply them.
class PlatformStyle : public QProxyStyle {
public:
    explicit PlatformStyle(const QString& baseStyle);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                       const QWidget* widget) const override;

private:
    mutable std::map<QMessageBox::Icon, QIcon> drawn_;
};
