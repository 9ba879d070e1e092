#include "session_peers.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>
#include <sys/stat.h>

#include "peer_probe.h"

namespace {

using peer_probe::Answer;

std::string Env(const char* name) { return qgetenv(name).toStdString(); }

// Where there is a bus, the address or the user bus's socket says where.
std::string SessionBusAddress() {
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) return Env("DBUS_SESSION_BUS_ADDRESS");
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    struct stat bus {};
    if (!runtime.empty() && stat((runtime + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode))
        return "unix:path=" + runtime + "/bus";
    return {};
}

// Where Qt's ibus plugin finds the daemon: IBUS_ADDRESS, or the file that
// ibus-daemon writes for this machine and display.
std::string IbusAddress() {
    if (qEnvironmentVariableIsSet("IBUS_ADDRESS")) return Env("IBUS_ADDRESS");
    QFile machine(QStringLiteral("/etc/machine-id"));
    if (!machine.open(QIODevice::ReadOnly)) machine.setFileName(QStringLiteral("/var/lib/dbus/machine-id"));
    if (!machine.isOpen() && !machine.open(QIODevice::ReadOnly)) return {};
    const QByteArray id = machine.readAll().trimmed();
    QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    if (colon < 0) return {};
    QByteArray host = display.left(colon);
    if (host.isEmpty()) host = "unix";
    QByteArray number = display.mid(colon + 1);
    number = number.left(number.indexOf('.') < 0 ? number.size() : number.indexOf('.'));
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = qgetenv("HOME") + "/.config";
    QFile file(QString::fromLocal8Bit(config + "/ibus/bus/" + id + "-" + host + "-" + number));
    if (!file.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("IBUS_ADDRESS=")) return line.mid(13).toStdString();
    return {};
}

}  // namespace

std::vector<std::string> LeaveOutSilentSessionPeers(const std::string& x11Display) {
    std::vector<std::string> notes;
    if (qEnvironmentVariableIsSet("SESSION_MANAGER") &&
        peer_probe::SessionManager(Env("SESSION_MANAGER")) == Answer::silent) {
        qunsetenv("SESSION_MANAGER");
        notes.push_back("the session manager does not answer: this run goes without session management");
    }

    const std::string bus = SessionBusAddress();
    const bool busSilent = !bus.empty() && peer_probe::Bus(bus) == Answer::silent;
    if (bus.empty() || busSilent) qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    if (busSilent) notes.push_back("the session bus does not answer: this run goes without it, and without accessibility");

    bool accessibilitySilent = false;
    if (qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS")) {
        accessibilitySilent = peer_probe::Bus(Env("AT_SPI_BUS_ADDRESS")) == Answer::silent;
    } else if (!bus.empty() && !busSilent) {
        // The bridge asks the session bus for the accessibility bus, and
        // connects there, only once a screen reader is on; asked now, the
        // bus is not started where it is not running.
        const peer_probe::AccessibilityBus found = peer_probe::AccessibilityBusAddress(bus);
        accessibilitySilent = found.answer == Answer::silent ||
                              (!found.address.empty() && peer_probe::Bus(found.address) == Answer::silent);
        // The bridge connects at once to the bus the root window names, even
        // one whose launcher has gone and left the name behind.
        if (!accessibilitySilent && !x11Display.empty()) {
            const peer_probe::AccessibilityBus named = peer_probe::XAccessibilityBusAddress(x11Display);
            accessibilitySilent = named.answer == Answer::silent ||
                                  (!named.address.empty() && named.address != found.address &&
                                   peer_probe::Bus(named.address) == Answer::silent);
        }
    }
    if (accessibilitySilent) {
        // An address no connection can be made to: the bridge gives up at once.
        qputenv("AT_SPI_BUS_ADDRESS", "disabled:");
        notes.push_back("the accessibility bus does not answer: this run goes without accessibility");
    }

    if (qgetenv("QT_IM_MODULE") == "ibus") {
        const std::string address = IbusAddress();
        if (!address.empty() && peer_probe::Bus(address) == Answer::silent) {
            // Qt's own composing of dead keys, as with no input method set.
            qputenv("QT_IM_MODULE", "compose");
            notes.push_back("the input method ibus does not answer: keys go without it in this run");
        }
    }
    return notes;
}
