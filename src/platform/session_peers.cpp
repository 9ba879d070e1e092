#include "session_peers.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <optional>
#include <sys/stat.h>

#include "peer_address.h"
#include "peer_probe.h"
#include "start_files.h"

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

// A machine id is 33 bytes, and ibus's address file a few hundred.
constexpr std::size_t kMostIdFile = 64 << 10;

// What IbusAddress gives where the address file cannot be read safely.
const std::string kUnreadable = "\n";

// Where Qt's ibus plugin finds the daemon: IBUS_ADDRESS, or the file that
// ibus-daemon writes for this machine and display.
std::string IbusAddress() {
    if (qEnvironmentVariableIsSet("IBUS_ADDRESS")) return Env("IBUS_ADDRESS");
    std::optional<std::string> machine = ReadStartFile("/etc/machine-id", kMostIdFile);
    if (!machine) machine = ReadStartFile("/var/lib/dbus/machine-id", kMostIdFile);
    if (!machine) return {};
    const QByteArray id = QByteArray::fromStdString(*machine).trimmed();
    const std::optional<peer_address::XDisplay> display = peer_address::ParseXDisplay(Env("DISPLAY"));
    if (!display) return {};
    const std::string host = display->host.empty() ? "unix" : display->host;
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = qgetenv("HOME") + "/.config";
    const std::string path = (config + "/ibus/bus/" + id + "-").toStdString() + host + "-" + display->number;
    const std::optional<std::string> file = ReadStartFile(path, kMostIdFile);
    // Qt's plugin opens it as a plain file: one that is there, and is not
    // one, would keep it waiting for ever.
    struct stat about {};
    if (!file && stat(path.c_str(), &about) == 0) return kUnreadable;
    if (!file) return {};
    for (const QByteArray& line : QByteArray::fromStdString(*file).split('\n'))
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
    // One connection, authenticated once, for the bus and what it knows of
    // the accessibility bus.
    const peer_probe::SessionBus session =
        bus.empty() ? peer_probe::SessionBus{} : peer_probe::SessionBusAndAccessibility(bus);
    const bool busSilent = !bus.empty() && session.answer == Answer::silent;
    if (bus.empty() || busSilent) qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    if (busSilent) notes.push_back("the session bus does not answer: this run goes without it, and without accessibility");

    bool accessibilitySilent = false;
    if (qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS")) {
        accessibilitySilent = peer_probe::Bus(Env("AT_SPI_BUS_ADDRESS")) == Answer::silent;
    } else if (!bus.empty() && !busSilent) {
        // The bridge asks the session bus for the accessibility bus, and
        // connects there, only once a screen reader is on; asked now, the
        // bus is not started where it is not running.
        const peer_probe::AccessibilityBus& found = session.accessibility;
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
    if (accessibilitySilent || busSilent) {
        // GTK's own bridge, where Qt's GTK theme brings GTK in, reads this
        // switch, and would otherwise warn of the address below.
        if (!qEnvironmentVariableIsSet("NO_AT_BRIDGE")) qputenv("NO_AT_BRIDGE", "1");
    }
    if (accessibilitySilent) {
        // An address no connection can be made to: Qt's bridge gives up at once.
        qputenv("AT_SPI_BUS_ADDRESS", "disabled:");
        notes.push_back("the accessibility bus does not answer: this run goes without accessibility");
    }

    if (qgetenv("QT_IM_MODULE") == "ibus") {
        const std::string address = IbusAddress();
        if (address == kUnreadable) {
            qputenv("QT_IM_MODULE", "compose");
            notes.push_back("the input method ibus's address file is not a regular file: keys go without it in this run");
        } else if (!address.empty() && peer_probe::Bus(address) == Answer::silent) {
            // Qt's own composing of dead keys, as with no input method set.
            qputenv("QT_IM_MODULE", "compose");
            notes.push_back("the input method ibus does not answer: keys go without it in this run");
        }
    }
    return notes;
}
