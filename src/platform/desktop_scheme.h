#pragma once

#include <QObject>
#include <functional>

class QDBusMessage;

// Whether the desktop prefers light or dark, as its portal publishes it
// (org.freedesktop.portal.Settings: org.freedesktop.appearance color-scheme,
// set by GNOME and Plasma alike), and when the desktop's colours change
// while the program runs. Qt 6.4 reads neither.
enum class ColorScheme { noPreference, dark, light };

class DesktopScheme : public QObject {
    Q_OBJECT

public:
    // Asks a running portal, without starting one where the session has
    // none. `schemeChanged` gets its answer, then each change of it;
    // `coloursChanged` each change of the desktop's colours: of the scheme,
    // or of any of Plasma's colours (kdeglobals).
    DesktopScheme(std::function<void(ColorScheme)> schemeChanged, std::function<void()> coloursChanged,
                  QObject* parent);

private slots:
    // The whole message: a slot taking a QDBusVariant was refused on
    // connecting (the type unknown by name) unless some other part of Qt
    // had used that type first, as it had under Plasma's platform theme.
    void SettingChanged(const QDBusMessage& change);

private:
    std::function<void(ColorScheme)> schemeChanged_;
    std::function<void()> coloursChanged_;
};
