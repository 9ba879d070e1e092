#include "desktop_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QList>

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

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

}  // namespace

DesktopScheme::DesktopScheme(std::function<void(ColorScheme)> schemeChanged, std::function<void()> coloursChanged,
                             QObject* parent)
    : QObject(parent), schemeChanged_(std::move(schemeChanged)), coloursChanged_(std::move(coloursChanged)) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    bus.connect(kPortal, kPath, kSettings, QStringLiteral("SettingChanged"), this, SLOT(SettingChanged(QDBusMessage)));
    QDBusMessage read = QDBusMessage::createMethodCall(kPortal, kPath, kSettings, QStringLiteral("Read"));
    read << kAppearance << kColorScheme;
    // A session without a portal gets none started for it: one would
    // outlive the program, with the backends it starts.
    read.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, kReadTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QVariant> reply = *call;
        if (!reply.isError()) schemeChanged_(SchemeOf(reply.value()));
        call->deleteLater();
    });
}

void DesktopScheme::SettingChanged(const QDBusMessage& change) {
    const QList<QVariant> arguments = change.arguments();
    if (arguments.size() != 3) return;
    const QString group = arguments[0].toString();
    if (group == kAppearance && arguments[1].toString() == kColorScheme) {
        schemeChanged_(SchemeOf(arguments[2]));
        coloursChanged_();
    } else if (group.startsWith(QLatin1String("org.kde.kdeglobals.Colors:"))) {
        coloursChanged_();
    }
}
