#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The addresses that the start's peers are named by, read as their own
// libraries read them. Each comes from the environment, so any text at
// all may arrive: what cannot be read is said so, never trusted.
namespace peer_address {

// DISPLAY: "[host]:number[.screen]", or "unix:number", or a path.
struct XDisplay {
    std::string host;       // empty, or "unix", for this machine's socket
    std::string number;     // digits only
    bool local = true;      // reached through /tmp/.X11-unix
    int tcpPort = 0;        // 6000 + number, where not local
    int screen = 0;         // after the number's ".", as xcb reads it
};
// nullopt where the name is not one this reading knows (a path, say, or a
// number out of range for a port): the probe leaves it to Qt.
std::optional<XDisplay> ParseXDisplay(std::string_view display);

// A D-Bus address: "unix:path=/run/user/1000/bus;tcp:host=…,port=…".
struct BusAddress {
    std::string transport;
    std::vector<std::pair<std::string, std::string>> keys;
    std::string Get(std::string_view key) const;
};
std::vector<BusAddress> ParseBusAddresses(std::string_view text);

// D-Bus values are %-escaped; a % without two hex digits after it stays.
std::string Unescape(std::string_view text);

}  // namespace peer_address
