#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

class QDBusMessage;

// Whether the desktop prefers light or dark, as its portal publishes it
// (org.freedesktop.portal.Settings: org.freedesktop.appearance color-scheme,
// set by GNOME and Plasma alike), and when the desktop's colours change
// while the program runs: through the portal, or through Plasma's own
// notice (org.kde.KGlobalSettings.notifyChange), which every KDE program
// hears even where no portal runs. Qt 6.4 reads none of these.
//
// A desktop may send a burst of changes (Plasma sends one for each key of
// a new scheme), or a flood: what they change is applied once a frame at
// most, and a change to what is already applied costs nothing more.
enum class ColorScheme { noPreference, dark, light };

class DesktopScheme : public QObject {
    Q_OBJECT

public:
    // Asks a running portal, without starting one where the session has
    // none. `schemeChanged` gets its answer, then each change of it;
    // `coloursChanged` each change of the desktop's colours: of the scheme,
    // or of any of Plasma's colours (kdeglobals), at most once a `frame`.
    // With `askAccents`, the portal is also asked whether GNOME's interface
    // settings know an accent colour (GNOME 47 and later): `accentsKnown`
    // hears when they do, before or after the scheme's answer.
    DesktopScheme(std::function<void(ColorScheme)> schemeChanged, std::function<void()> coloursChanged,
                  std::chrono::nanoseconds frame, QObject* parent, std::function<void()> accentsKnown = {});

private slots:
    // The whole message: a slot taking a QDBusVariant was refused on
    // connecting (the type unknown by name) unless some other part of Qt
    // had used that type first, as it had under Plasma's platform theme.
    void SettingChanged(const QDBusMessage& change);
    void KdeSettingsChanged(int type, int argument);

private:
    void ApplySoon();
    void Apply();

    std::function<void(ColorScheme)> schemeChanged_;
    std::function<void()> coloursChanged_;
    std::optional<ColorScheme> applied_;
    std::optional<ColorScheme> pending_;
    bool coloursPending_ = false;
    QTimer frame_;
};
