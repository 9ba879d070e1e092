/*
 * Splits X display names and D-Bus address lists into structs, keeping no state between calls and
 * opening no connection. ParseXDisplay gives up on a name whose host or number it cannot use,
 * while ParseBusAddresses drops just the malformed entry or pair and reads on. Values pass through
 * Unescape only after the list has been split.
 */
#include "peer_address.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace peer_address {

namespace {

// TCP's ports end at 65535: the largest display it can reach.
constexpr int kFirstXPort = 6000;
constexpr int kLastPort = 65535;

// -1 marks a character that is no hex digit, so callers test the sign.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<XDisplay> ParseXDisplay(std::string_view display) {
    // The last colon divides, so a host may hold colons itself: "::1:0" gives host "::1" and
    // number "0".
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos || display.starts_with('/')) return std::nullopt;
    XDisplay parsed;
    parsed.host = std::string(display.substr(0, colon));
    // DECnet's "host::number" is not ours to read.
    if (parsed.host.ends_with(':')) return std::nullopt;
    const std::string_view rest = display.substr(colon + 1);
    parsed.number = std::string(rest.substr(0, rest.find('.')));
    // from_chars alone would accept "-1" or the front of "1a"; the digits also end up in a
    // socket's file name.
    if (parsed.number.empty() || parsed.number.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    if (const std::size_t dot = rest.find('.'); dot != std::string_view::npos) {
        const std::string_view screen = rest.substr(dot + 1);
        if (std::from_chars(screen.data(), screen.data() + screen.size(), parsed.screen).ec != std::errc())
            parsed.screen = 0;
    }
    parsed.local = parsed.host.empty() || parsed.host == "unix";
    // Returns before the port's range check: ":70000" is accepted, with tcpPort left at 0.
    if (parsed.local) return parsed;
    // A number past any int is out of range here, never an exception.
    int number = 0;
    const char* const end = parsed.number.data() + parsed.number.size();
    // The highest number that passes is 59535, which gives port 65535.
    if (std::from_chars(parsed.number.data(), end, number).ec != std::errc() || number > kLastPort - kFirstXPort)
        return std::nullopt;
    parsed.tcpPort = kFirstXPort + number;
    return parsed;
}

std::string BusAddress::Get(std::string_view key) const {
    // The first of duplicate keys wins; a missing key and an empty value both come back empty.
    for (const auto& [name, value] : keys)
        if (name == key) return value;
    return {};
}

std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a trailing "%2" is copied as it stands.
        const int high = text[i] == '%' && i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        if (low >= 0) {
            // "%2f" becomes 2 << 4 | 15 = 47, a slash. Decoded output is not read again: "%2525"
            // yields "%25".
            out += static_cast<char>(high << 4 | low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<BusAddress> ParseBusAddresses(std::string_view text) {
    std::vector<BusAddress> addresses;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further ";" the end is the text's size, and start = end + 1 then ends the
        // loop.
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string_view entry = text.substr(start, end - start);
        if (const std::size_t colon = entry.find(':'); colon != std::string_view::npos) {
            BusAddress address{std::string(entry.substr(0, colon)), {}};
            std::string_view rest = entry.substr(colon + 1);
            while (!rest.empty()) {
                const std::size_t comma = std::min(rest.find(','), rest.size());
                const std::string_view pair = rest.substr(0, comma);
                // Split before unescaping, so an escaped comma (%2c) stays within its value.
                if (const std::size_t equals = pair.find('='); equals != std::string_view::npos)
                    address.keys.emplace_back(std::string(pair.substr(0, equals)), Unescape(pair.substr(equals + 1)));
                // The last pair has no comma after it, and remove_prefix must not go past the end.
                rest.remove_prefix(std::min(comma + 1, rest.size()));
            }
            addresses.push_back(std::move(address));
        }
        start = end + 1;
    }
    return addresses;
}

}  // namespace peer_address
