#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Whether a peer that Qt is about to meet answers at all. Qt waits for each
// of these without a deadline (the X server's connection setup, libSM's
// opening of the session manager's connection, libdbus's authentication and
// first call), so one that accepts a connection and never answers, or
// answers with garbage, would hang the start for ever. Each probe speaks
// the first exchange of the peer's protocol itself, within `within`.
namespace peer_probe {

enum class Answer {
    answers,
    silent,      // connected, but no proper answer in time
    gone,        // nothing to connect to at the address
    notProbed,   // an address this probe cannot read: left to Qt
};

// A peer that answers at all answers in milliseconds; this leaves room for
// a machine loaded far beyond every core (at 2 s, a healthy X server was
// once taken for a silent one, beside a sanitized suite and a dozen X
// servers starting at once).
constexpr std::chrono::milliseconds kWithin{3000};

// DISPLAY's X server: the reply to a connection setup, whatever it says.
Answer XServer(const std::string& display, std::chrono::milliseconds within = kWithin);

// WAYLAND_DISPLAY's compositor: a registry round trip, and whether the
// registry offers server-side decorations (zxdg_decoration_manager_v1).
struct Compositor {
    Answer answer = Answer::gone;
    bool decorates = false;
};
Compositor WaylandCompositor(std::chrono::milliseconds within = kWithin);

// The compositor on a connection handed over (WAYLAND_SOCKET's descriptor):
// a wl_display.sync and its done, in the protocol's own bytes, so that the
// connection is left as a new one is for Qt: the callback's id freed again,
// nothing unread. Nothing else is asked: a registry could not be let go.
Answer HandedOverCompositor(int fd, std::chrono::milliseconds within = kWithin);

// The cookies of an ICE authority file (ICEauthority), MIT-MAGIC-COOKIE-1's:
// for a protocol ("ICE", "XSMP") at a network id (an entry of
// SESSION_MANAGER's). Read by the caller, before any probe's thread.
struct IceCookie {
    std::string protocol, networkId, data;
};
std::vector<IceCookie> ParseIceAuthority(const std::string& file);

// SESSION_MANAGER's session manager: all that libSM waits for before it
// registers, ICE's byte order and connection setup and XSMP's protocol
// setup, each authenticated with the cookie for it where the manager asks.
// A refusal is an answer too: libSM gives up at once.
Answer SessionManager(const std::string& address, const std::vector<IceCookie>& cookies = {},
                      std::chrono::milliseconds within = kWithin);

// A D-Bus bus: authenticates, and answers Hello.
Answer Bus(const std::string& address, std::chrono::milliseconds within = kWithin);

// The accessibility bus's address that its launcher leaves on an X server's
// root window, or that org.a11y.Bus gives.
struct AccessibilityBus {
    Answer answer;
    std::string address;
};

// The session bus, on one connection: whether it answers (authentication,
// Hello, and a call that the bus itself answers, as Qt's first calls are:
// a bus that says Hello and then nothing keeps Qt waiting 25 s on each),
// and the accessibility bus's address, asked of org.a11y.Bus without
// starting it; an empty address where that is not running.
struct SessionBus {
    Answer answer = Answer::gone;
    AccessibilityBus accessibility{Answer::notProbed, {}};
};
SessionBus SessionBusAndAccessibility(const std::string& address, std::chrono::milliseconds within = kWithin);

// The accessibility bus's address that its launcher leaves on an X server's
// root window (AT_SPI_BUS), where Qt's bridge on X11 also connects, whether
// or not a screen reader is on. It stays there after the bus has stopped.
AccessibilityBus XAccessibilityBusAddress(const std::string& display, std::chrono::milliseconds within = kWithin);

// Waits until every name lookup (getaddrinfo) that outlived its probe's
// deadline has ended: a lookup reads the environment, and glibc's setenv is
// not safe beside a getenv. The other probes that can outlive theirs (xcb's
// setup) are handed what they need before their threads start, and read
// nothing of it. A resolver gives up within its own timeouts; the start's
// watch bounds the wait all the same.
void AwaitLateLookups();

}  // namespace peer_probe
