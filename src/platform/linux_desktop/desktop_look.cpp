/*
 * Picks the style and palette the program is drawn with, from the desktop's environment variables,
 * the user's choices and what DesktopScheme reports. Start settles who decides and has to run
 * first, since the later calls read the flags and the style name it stores. From then on the
 * scheme callbacks set the application's palette, and on GNOME the style with it, while the event
 * filter passes each palette change on to the caller. MessageIcon draws on the same flags.
 */
#include "desktop_look.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>

#include "desktop_palette.h"
#include "desktop_scheme.h"

namespace {

// The variable is a colon-separated list and a whole entry must match, case included:
// "ubuntu:GNOME" holds GNOME, "GNOME-Classic" alone does not. Unset, it matches nothing.
bool CurrentDesktopIs(const char* name) {
    const QList<QByteArray> desktops = qgetenv("XDG_CURRENT_DESKTOP").split(':');
    return desktops.contains(QByteArray(name));
}

QString KdeGlobals() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/kdeglobals");
}

// The scheme's colours as they are now; the same palette again changes
// nothing, and costs no repaint.
void SetKdePalette(const QPalette& started) {
    // The fallback is the palette from startup, not the current one, so a colour the new scheme
    // leaves out does not linger from the previous scheme.
    const QPalette palette = KdePalette(KdeGlobals(), started);
    if (palette != QApplication::palette()) QApplication::setPalette(palette);
}

// GTK_ICON_SIZE_DIALOG.
constexpr int kGnomeDialogIcon = 48;

const char* SymbolicIconName(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Information: return "dialog-information-symbolic";
    case QMessageBox::Warning: return "dialog-warning-symbolic";
    case QMessageBox::Critical: return "dialog-error-symbolic";
    case QMessageBox::Question: return "dialog-question-symbolic";
    case QMessageBox::NoIcon: break;
    }
    return nullptr;
}

}  // namespace

void DesktopLook::Start(UserChoice chosen, std::chrono::nanoseconds frame, std::function<void()> changed) {
    userChoseStyle_ = chosen.style || qEnvironmentVariableIsSet("QT_STYLE_OVERRIDE");
    userChoseLook_ = userChoseStyle_ || chosen.theme || qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME");
    gnome_ = CurrentDesktopIs("GNOME");
    // Read before the classic style is set, or "Windows" would be remembered as the desktop's own.
    if (desktopStyle_.isEmpty()) desktopStyle_ = QApplication::style()->name();
    if (!userChoseStyle_) QApplication::setStyle("Windows");
    changed_ = std::move(changed);
    QCoreApplication::instance()->installEventFilter(this);
    FollowDesktopPalette(frame);
}

void DesktopLook::UseVisualStyles() {
    visualStyles_ = true;
    if (!userChoseStyle_ && !desktopStyle_.isEmpty()) QApplication::setStyle(desktopStyle_);
}

void DesktopLook::UseAdwaitaStyle(bool dark) {
    const QString adwaita = dark ? QStringLiteral("Adwaita-Dark") : QStringLiteral("Adwaita");
    if (userChoseStyle_ || !QStyleFactory::keys().contains(adwaita, Qt::CaseInsensitive)) return;
    // Kept even while the classic style is on, so that UseVisualStyles can apply it later.
    desktopStyle_ = adwaita;
    if (visualStyles_ && QApplication::style()->name().compare(adwaita, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(adwaita);
}

bool DesktopLook::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange && changed_)
        changed_();
    // False lets the event go on to its receiver; this filter only watches.
    return false;
}

void DesktopLook::FollowDesktopPalette(std::chrono::nanoseconds frame) {
    if (userChoseLook_) return;

    // Qt reads Plasma's scheme as it starts, but not when it changes.
    const bool kde = CurrentDesktopIs("KDE") && qEnvironmentVariableIsSet("KDE_SESSION_VERSION");
    const bool gnome = gnome_;
    if (!kde && !gnome) return;
    const QPalette started = QApplication::palette();
    const auto gnomeLooks = [this] {
        QApplication::setPalette(AdwaitaPalette(gnomeDark_, adwaita_));
        UseAdwaitaStyle(gnomeDark_);
    };
    // Applied before any answer from the desktop, so the light palette holds until one comes.
    if (gnome) gnomeLooks();
    std::function<void()> accentsKnown;
    if (gnome)
        accentsKnown = [this, gnomeLooks] {
            adwaita_ = Adwaita::gnome48;
            gnomeLooks();
        };
    new DesktopScheme(
        [this, gnome, gnomeLooks](ColorScheme scheme) {
            // No preference counts as light.
            gnomeDark_ = scheme == ColorScheme::dark;
            if (gnome) gnomeLooks();
        },
        [kde, started] {
            if (kde) SetKdePalette(started);
        },
        frame, QCoreApplication::instance(), std::move(accentsKnown));
}

QPixmap DesktopLook::MessageIcon(QMessageBox::Icon icon, const QWidget& box) const {
    const char* name = SymbolicIconName(icon);
    if (!gnome_ || userChoseLook_ || !name) return {};
    // Symbolic icons are SVG: without Qt's SVG icon engine the theme has none.
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(name));
    // The size is logical: at a scale of 2 the pixmap can be 96 pixels wide.
    QPixmap pixmap = themed.isNull() ? QPixmap()
                                     : themed.pixmap(QSize(kGnomeDialogIcon, kGnomeDialogIcon), box.devicePixelRatioF());
    if (pixmap.isNull()) return {};
    QPainter painter(&pixmap);
    // SourceIn keeps the icon's alpha and replaces its colour, so the fill tints only the drawn
    // shape.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(), pixmap.size()), box.palette().color(QPalette::WindowText));
    return pixmap;
}
