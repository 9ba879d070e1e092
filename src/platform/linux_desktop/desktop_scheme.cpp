#include "desktop_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QList>
#include <chrono>
#include <utility>

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kAccentColor = QStringLiteral("accent-color");

// A portal's Read wraps the value in one variant more than its signal does.
QVariant Unwrapped(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

ColorScheme SchemeOf(const QVariant& value) {
    bool ok = false;
    const uint scheme = Unwrapped(value).toUInt(&ok);
    if (ok && scheme == 1) return ColorScheme::dark;
    if (ok && scheme == 2) return ColorScheme::light;
    return ColorScheme::noPreference;
}

// Long enough for a portal that is busy; an answer later than this is lost,
// and the program keeps the palette it started with.
constexpr int kReadTimeoutMs = 5000;

// Asks the portal for one setting, `answered` getting the reply. A session
// without a portal gets none started for it: one would outlive the
// program, with the backends it starts.
template <typename Answered>
void ReadSetting(QDBusConnection& bus, const QString& group, const QString& key, QObject* owner, Answered answered) {
    QDBusMessage read = QDBusMessage::createMethodCall(kPortal, kPath, kSettings, QStringLiteral("Read"));
    read << group << key;
    read.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, kReadTimeoutMs), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner,
                     [answered = std::move(answered)](QDBusPendingCallWatcher* call) {
                         answered(QDBusPendingReply<QVariant>(*call));
                         call->deleteLater();
                     });
}

// KGlobalSettings::ChangeType's PaletteChanged, which Plasma sends when its
// colour scheme changes.
constexpr int kKdePaletteChanged = 0;

}  // namespace

DesktopScheme::DesktopScheme(std::function<void(ColorScheme)> schemeChanged, std::function<void()> coloursChanged,
                             std::chrono::nanoseconds frame, QObject* parent, std::function<void()> accentsKnown)
    : QObject(parent), schemeChanged_(std::move(schemeChanged)), coloursChanged_(std::move(coloursChanged)) {
    frame_.setSingleShot(true);
    frame_.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(frame));
    connect(&frame_, &QTimer::timeout, this, &DesktopScheme::Apply);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    bus.connect(kPortal, kPath, kSettings, QStringLiteral("SettingChanged"), this, SLOT(SettingChanged(QDBusMessage)));
    bus.connect(QString(), QStringLiteral("/KGlobalSettings"), QStringLiteral("org.kde.KGlobalSettings"),
                QStringLiteral("notifyChange"), this, SLOT(KdeSettingsChanged(int, int)));
    ReadSetting(bus, kAppearance, kColorScheme, this, [this](const QDBusPendingReply<QVariant>& reply) {
        // A change signalled meanwhile is newer than this answer.
        if (!reply.isError() && !pending_ && !applied_) {
            applied_ = SchemeOf(reply.value());
            schemeChanged_(*applied_);
        }
    });
    // Any answer but an error says the key exists; its value is the user's.
    if (accentsKnown)
        ReadSetting(bus, kGnomeInterface, kAccentColor, this,
                    [known = std::move(accentsKnown)](const QDBusPendingReply<QVariant>& reply) {
                        if (!reply.isError()) known();
                    });
}

void DesktopScheme::SettingChanged(const QDBusMessage& change) {
    const QList<QVariant> arguments = change.arguments();
    if (arguments.size() != 3) return;
    const QString group = arguments[0].toString();
    if (group == kAppearance && arguments[1].toString() == kColorScheme) {
        pending_ = SchemeOf(arguments[2]);
        ApplySoon();
    } else if (group.startsWith(QLatin1String("org.kde.kdeglobals.Colors:"))) {
        coloursPending_ = true;
        ApplySoon();
    }
}

void DesktopScheme::KdeSettingsChanged(int type, int) {
    if (type != kKdePaletteChanged) return;
    coloursPending_ = true;
    ApplySoon();
}

void DesktopScheme::ApplySoon() {
    if (!frame_.isActive()) frame_.start();
}

void DesktopScheme::Apply() {
    const bool schemeChanged = pending_ && pending_ != applied_;
    if (schemeChanged) {
        applied_ = pending_;
        schemeChanged_(*applied_);
    }
    pending_.reset();
    if (schemeChanged || std::exchange(coloursPending_, false)) coloursChanged_();
}
