#include "session_peers.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <future>
#include <optional>
#include <system_error>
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

// The session manager's cookies, where libICE finds them.
std::vector<peer_probe::IceCookie> IceCookies() {
    std::string path = Env("ICEAUTHORITY");
    if (path.empty() && !Env("XDG_RUNTIME_DIR").empty()) path = Env("XDG_RUNTIME_DIR") + "/ICEauthority";
    if (path.empty() && !Env("HOME").empty()) path = Env("HOME") + "/.ICEauthority";
    const std::optional<std::string> file = path.empty() ? std::nullopt : ReadStartFile(path, kMostIdFile);
    return file ? peer_probe::ParseIceAuthority(*file) : std::vector<peer_probe::IceCookie>{};
}

// Where Qt's ibus plugin finds the daemon: IBUS_ADDRESS, or the file that
// ibus-daemon writes for this machine and display.
struct IbusLookup {
    std::string address;     // empty where none is known
    bool unreadable = false;  // the file is there, but not a regular file
};

IbusLookup IbusAddress() {
    if (qEnvironmentVariableIsSet("IBUS_ADDRESS")) return {Env("IBUS_ADDRESS")};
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
    if (!file) return {{}, stat(path.c_str(), &about) == 0};
    for (const QByteArray& line : QByteArray::fromStdString(*file).split('\n'))
        if (line.startsWith("IBUS_ADDRESS=")) return {line.mid(13).toStdString()};
    return {};
}

// Runs `probe` on a thread of its own, or here and now where no thread can
// be had.
template <typename Probe>
auto Ask(Probe probe) {
    try {
        return std::async(std::launch::async, probe);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, probe);
    }
}

}  // namespace

struct SessionPeers::Asked {
    bool sessionManagerSet = false;
    std::future<Answer> sessionManager;
    std::string bus;
    std::future<peer_probe::SessionBus> session;
    // The accessibility bus's own answer: the one AT_SPI_BUS_ADDRESS names,
    // or the one the session bus gives.
    std::future<Answer> accessibility;
    bool accessibilityNamed = false;
    IbusLookup ibus;
    std::future<Answer> ibusAnswer;
};

SessionPeers::SessionPeers() : asked_(std::make_unique<Asked>()) {
    Asked& asked = *asked_;
    asked.sessionManagerSet = qEnvironmentVariableIsSet("SESSION_MANAGER");
    if (asked.sessionManagerSet)
        asked.sessionManager = Ask([address = Env("SESSION_MANAGER"), cookies = IceCookies()] {
            return peer_probe::SessionManager(address, cookies);
        });

    asked.bus = SessionBusAddress();
    // One connection, authenticated once, for the bus and what it knows of
    // the accessibility bus.
    if (!asked.bus.empty())
        asked.session = Ask([address = asked.bus] { return peer_probe::SessionBusAndAccessibility(address); });
    asked.accessibilityNamed = qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS");
    if (asked.accessibilityNamed)
        asked.accessibility = Ask([address = Env("AT_SPI_BUS_ADDRESS")] { return peer_probe::Bus(address); });

    if (qgetenv("QT_IM_MODULE") == "ibus") {
        asked.ibus = IbusAddress();
        if (!asked.ibus.address.empty())
            asked.ibusAnswer = Ask([address = asked.ibus.address] { return peer_probe::Bus(address); });
    }
}

SessionPeers::~SessionPeers() = default;

std::vector<std::string> SessionPeers::LeaveOutSilent(const std::string& x11Display, std::string& cannotStart) {
    Asked& asked = *asked_;
    // Every answer first: the environment changes only once no probe runs.
    const bool managerSilent = asked.sessionManagerSet && asked.sessionManager.get() == Answer::silent;
    const peer_probe::SessionBus session = asked.bus.empty() ? peer_probe::SessionBus{} : asked.session.get();
    const bool busSilent = !asked.bus.empty() && session.answer == Answer::silent;
    bool accessibilitySilent = false;
    if (asked.accessibilityNamed) {
        accessibilitySilent = asked.accessibility.get() == Answer::silent;
    } else if (session.answer == Answer::answers || session.answer == Answer::notProbed) {
        // Only where Qt's connection to the session bus can be made: without
        // one, the bridge asks nothing and looks at no root window.
        // The bridge asks the session bus for the accessibility bus, and
        // connects there, only once a screen reader is on; asked now, the
        // bus is not started where it is not running.
        const peer_probe::AccessibilityBus& found = session.accessibility;
        // Named only once the session bus has answered: asked side by side
        // with the root window's.
        std::future<Answer> foundAnswer;
        if (found.answer != Answer::silent && !found.address.empty())
            foundAnswer = Ask([address = found.address] { return peer_probe::Bus(address); });
        // The bridge connects at once to the bus the root window names, even
        // one whose launcher has gone and left the name behind.
        bool namedSilent = false;
        if (found.answer != Answer::silent && !x11Display.empty()) {
            const peer_probe::AccessibilityBus named = peer_probe::XAccessibilityBusAddress(x11Display);
            if (named.answer == Answer::silent) cannotStart = "cannot start: the X server at " + x11Display + " does not answer";
            namedSilent = !named.address.empty() && named.address != found.address &&
                          peer_probe::Bus(named.address) == Answer::silent;
        }
        accessibilitySilent = found.answer == Answer::silent ||
                              (foundAnswer.valid() && foundAnswer.get() == Answer::silent) || namedSilent;
    }
    const bool ibusSilent = asked.ibusAnswer.valid() && asked.ibusAnswer.get() == Answer::silent;
    // A lookup of a host's name that outlived its deadline may still read
    // the environment.
    peer_probe::AwaitLateLookups();

    std::vector<std::string> notes;
    if (managerSilent) {
        qunsetenv("SESSION_MANAGER");
        notes.push_back("the session manager does not answer: this run goes without session management");
    }
    if (asked.bus.empty() || busSilent) qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    if (busSilent) notes.push_back("the session bus does not answer: this run goes without it, and without accessibility");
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
    if (asked.ibus.unreadable) {
        qputenv("QT_IM_MODULE", "compose");
        notes.push_back("the input method ibus's address file is not a regular file: keys go without it in this run");
    } else if (ibusSilent) {
        // Qt's own composing of dead keys, as with no input method set.
        qputenv("QT_IM_MODULE", "compose");
        notes.push_back("the input method ibus does not answer: keys go without it in this run");
    }
    return notes;
}
