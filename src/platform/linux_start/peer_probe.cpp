#include "peer_probe.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <wayland-client.h>
#include <X11/Xauth.h>
#include <atomic>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include "peer_address.h"

namespace peer_probe {
namespace {

using Clock = std::chrono::steady_clock;

// A fixed point in time, not a length of time: of 500 ms, a step that took 200 leaves 300 to the
// next. The steady clock keeps it right when the system's time is set.
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds within) : end_(Clock::now() + within) {}
    int RemainingMs() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()).count();
        // Never negative, because poll takes a negative timeout as "wait for ever".
        return left > 0 ? static_cast<int>(left) : 0;
    }

private:
    Clock::time_point end_;
};

// The name lookups of WithinDeadline that have not ended yet: they read the
// environment.
struct Running {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
};
Running& RunningLookups() {
    static Running* const running = new Running;  // outlives the threads that end after exit
    return *running;
}

// Runs `work` on a thread of its own, and waits for it no longer than the
// deadline: `late` where it has not finished by then, and it is left to end
// by itself (a library's blocking call cannot be called off); `none` where
// no thread can be had. Counted in `running` for as long as it runs, where
// given.
template <typename Result, typename Work>
Result WithinDeadline(Work work, const Deadline& deadline, Result late, Result none, Running* running = nullptr) {
    struct Shared {
        std::mutex lock;
        std::condition_variable done;
        std::optional<Result> result;
    };
    const auto shared = std::make_shared<Shared>();
    const auto count = [running](int by) {
        if (!running) return;
        const std::lock_guard held(running->lock);
        running->count += by;
        running->ended.notify_all();
    };
    count(1);
    try {
        std::thread([shared, work = std::move(work), count] {
            Result result = work();
            {
                const std::lock_guard held(shared->lock);
                shared->result = std::move(result);
                shared->done.notify_all();
            }
            count(-1);
        }).detach();
    } catch (const std::system_error&) {
        count(-1);
        return none;
    }
    std::unique_lock held(shared->lock);
    if (!shared->done.wait_for(held, std::chrono::milliseconds(deadline.RemainingMs()),
                               [&] { return shared->result.has_value(); }))
        return late;
    return std::move(*shared->result);
}

// Owns one descriptor, with -1 for none, and closes it when destroyed. It can be moved but not
// copied, so no descriptor is closed twice.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) {}
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    // After the swap the old descriptor is in `other`, and is closed when that is destroyed.
    Socket& operator=(Socket&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Socket() {
        if (fd_ >= 0) close(fd_);
    }
    int fd() const { return fd_; }
    // Says only that a descriptor is held: ConnectTo also asks it of a socket it has just made and
    // not yet connected.
    bool Connected() const { return fd_ >= 0; }
    // The caller must close the descriptor from here on.
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

// Where a connection goes: its outcome is either a socket, or why not.
struct Connected {
    Socket socket;
    // Means something only where the socket is empty. With this default, a plain `return {}` in
    // the functions below reports gone.
    Answer failure = Answer::gone;
};

// True means that the next call on the descriptor will not block, not that it will succeed: poll
// also returns for an error or a hang-up. With no time left it still looks once.
bool WaitFor(int fd, short events, const Deadline& deadline) {
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = poll(&entry, 1, deadline.RemainingMs());
        if (ready > 0) return true;
        // A signal may cut the wait short; the next round waits only for the time that is left.
        if (ready == 0 || errno != EINTR) return false;
    }
}

Connected ConnectTo(const sockaddr* address, socklen_t length, const Deadline& deadline) {
    // Non-blocking, so that connect cannot hold the caller past the deadline, and close-on-exec,
    // so that a program started meanwhile does not inherit the socket.
    Socket socket(::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.Connected()) return {};
    // A local peer whose queue of connections waiting to be accepted is
    // full (stopped, or frozen, with clients already queued) refuses with
    // EAGAIN rather than EINPROGRESS, and no poll says when it has room: it
    // is asked again until the deadline, and is silent after it.
    for (;;) {
        if (connect(socket.fd(), address, length) == 0) return {std::move(socket)};
        if (errno == EINTR) continue;
        if (errno != EAGAIN || address->sa_family != AF_UNIX) break;
        if (deadline.RemainingMs() == 0) return {Socket(), Answer::silent};
        // With no descriptors poll is just a sleep, here of 10 ms or of what is left, whichever is
        // shorter.
        poll(nullptr, 0, std::min(deadline.RemainingMs(), 10));
    }
    // An outright refusal, such as no listener or no such socket file, is gone.
    if (errno != EINPROGRESS) return {};
    if (!WaitFor(socket.fd(), POLLOUT, deadline)) return {Socket(), Answer::silent};
    // The socket turns writable when the attempt ends, whether it worked or was refused; SO_ERROR
    // tells which.
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return {};
    return {std::move(socket)};
}

// Connects to a socket file or, where `abstract` is set, to a name in Linux's abstract namespace,
// which is marked by a leading zero byte and has no file.
Connected ConnectUnix(const std::string& path, bool abstract, const Deadline& deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    // sun_path has 108 bytes on Linux, so a path may have 107, which leaves room for its closing
    // zero, and an abstract name 106 after its leading one.
    if (path.empty() || path.size() + offset >= sizeof address.sun_path) return {};
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // An abstract name is compared over its whole length, so trailing zeros counted here would
    // make it another name. For the 17 characters of "/tmp/.X11-unix/X0" both kinds come to 20: 2
    // for the family, 17, and one zero byte before or after.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return ConnectTo(reinterpret_cast<const sockaddr*>(&address), length, deadline);
}

// Where `addresses` is empty, `failure` says why; a lookup that ends without finding the name
// leaves it at gone.
struct Resolved {
    Answer failure = Answer::gone;
    std::vector<std::pair<sockaddr_storage, socklen_t>> addresses;
};

// Copies the list, so that the caller can give it back with freeaddrinfo at once.
std::vector<std::pair<sockaddr_storage, socklen_t>> Addresses(const addrinfo* found) {
    std::vector<std::pair<sockaddr_storage, socklen_t>> addresses;
    for (const addrinfo* address = found; address; address = address->ai_next) {
        sockaddr_storage copy{};
        std::memcpy(&copy, address->ai_addr, std::min<std::size_t>(address->ai_addrlen, sizeof copy));
        addresses.emplace_back(copy, address->ai_addrlen);
    }
    return addresses;
}

// A name is looked up on a thread of its own, and waited for no longer than
// the deadline: a name server that does not answer, or a host behind one
// that drops every packet, would otherwise keep the start for as long as the
// resolver's own timeouts allow. A lookup that outlives the deadline is
// left to end by itself: getaddrinfo cannot be called off.
Resolved Resolve(const std::string& host, const std::string& port, const Deadline& deadline) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) == 0) {
        Resolved resolved{Answer::gone, Addresses(found)};
        freeaddrinfo(found);
        return resolved;
    }
    return WithinDeadline<Resolved>(
        [host, port] {
            addrinfo hints{};
            hints.ai_socktype = SOCK_STREAM;
            hints.ai_flags = AI_NUMERICSERV;
            addrinfo* found = nullptr;
            Resolved resolved;
            if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) == 0) {
                resolved.addresses = Addresses(found);
                freeaddrinfo(found);
            }
            return resolved;
        },
        deadline, {Answer::silent, {}}, {Answer::notProbed, {}}, &RunningLookups());
}

// This machine's own names are its loopback, as Xlib and libdbus take them.
Connected ConnectTcp(std::string host, const std::string& port, const Deadline& deadline) {
    // The last byte is never written, so the name ends in a zero even where gethostname cuts it
    // short.
    char own[256] = {};
    gethostname(own, sizeof own - 1);
    if (host.empty() || host == "localhost" || host == own) host = "127.0.0.1";
    const Resolved resolved = Resolve(host, port, deadline);
    // No address to try: the lookup's own outcome, gone, silent or notProbed, becomes the
    // connection's.
    if (resolved.addresses.empty()) return {Socket(), resolved.failure};
    Connected last;
    // A refused address leads to the next one, but a silent one has used up the deadline, so
    // trying more would gain nothing.
    for (const auto& [address, length] : resolved.addresses) {
        Connected connected = ConnectTo(reinterpret_cast<const sockaddr*>(&address), length, deadline);
        if (connected.socket.Connected() || connected.failure == Answer::silent) return connected;
        last = std::move(connected);
    }
    return last;
}

// Moves all of `size` bytes with `step` (send or recv), waiting for the
// socket to be ready as `events` says, within the deadline: false on
// silence, a hang-up or an error.
template <typename Step>
bool Transfer(int fd, char* bytes, std::size_t size, short events, const Deadline& deadline, Step step) {
    while (size > 0) {
        // The call is tried before any wait, so poll is needed only when the socket has nothing to
        // give or no room. A recv of 0 bytes means that the peer has closed, and ends in the last
        // branch.
        const ssize_t moved = step(fd, bytes, size);
        if (moved > 0) {
            bytes += moved;
            size -= static_cast<std::size_t>(moved);
        } else if (moved < 0 && errno == EINTR) {
            continue;
        } else if (moved < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(fd, events, deadline)) return false;
        } else {
            return false;
        }
    }
    // A size of 0 comes straight here and succeeds, which XServer relies on for a reply with
    // nothing after its first 8 bytes.
    return true;
}

// Neither waits but in poll, also on a descriptor that blocks (one handed
// over, as WAYLAND_SOCKET's).
bool Send(int fd, std::string_view data, const Deadline& deadline) {
    std::string bytes(data);
    return Transfer(fd, bytes.data(), bytes.size(), POLLOUT, deadline, [](int to, char* from, std::size_t size) {
        return send(to, from, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    });
}

bool Receive(int fd, char* into, std::size_t size, const Deadline& deadline) {
    return Transfer(fd, into, size, POLLIN, deadline,
                    [](int from, char* to, std::size_t count) { return recv(from, to, count, MSG_DONTWAIT); });
}

// Reads one byte at a time, so that nothing after the line is taken off the socket and lost to the
// next reader. The line keeps its "\r\n"; one of 4096 bytes without that ending fails.
bool ReceiveLine(int fd, std::string& line, const Deadline& deadline) {
    line.clear();
    char c = 0;
    while (line.size() < 4096 && Receive(fd, &c, 1, deadline)) {
        line += c;
        if (line.ends_with("\r\n")) return true;
    }
    return false;
}

std::uint32_t ReadU32(const char* bytes, bool little) {
    // Read as unsigned, since a byte of 0x80 or more would otherwise be extended with its sign.
    // The bytes 1, 2, 0, 0 give 513 when little-endian and 16908288 when big-endian.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return little ? b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24
                  : b[3] | b[2] << 8 | b[1] << 16 | static_cast<std::uint32_t>(b[0]) << 24;
}

// --- X11 ---------------------------------------------------------------------

Connected ConnectX(const std::string& display, const Deadline& deadline) {
    const std::optional<peer_address::XDisplay> parsed = peer_address::ParseXDisplay(display);
    if (!parsed) return {Socket(), Answer::notProbed};
    if (parsed->local) {
        const std::string path = "/tmp/.X11-unix/X" + parsed->number;
        // As Xlib does: the abstract socket first, the path where there is
        // none. An abstract socket that is there but silent is the server's
        // answer: its path, asked after the deadline, would read as gone.
        Connected abstract = ConnectUnix(path, true, deadline);
        if (abstract.socket.Connected() || abstract.failure == Answer::silent) return abstract;
        return ConnectUnix(path, false, deadline);
    }
    return ConnectTcp(parsed->host, std::to_string(parsed->tcpPort), deadline);
}

// --- D-Bus -------------------------------------------------------------------

using peer_address::BusAddress;
using peer_address::ParseBusAddresses;

Connected ConnectBus(const std::string& text, const Deadline& deadline) {
    Connected last{Socket(), Answer::notProbed};
    for (const BusAddress& address : ParseBusAddresses(text)) {
        Connected connected{Socket(), Answer::notProbed};
        if (address.transport == "unix" && !address.Get("path").empty())
            connected = ConnectUnix(address.Get("path"), false, deadline);
        else if (address.transport == "unix" && !address.Get("abstract").empty())
            connected = ConnectUnix(address.Get("abstract"), true, deadline);
        else if (address.transport == "tcp")
            connected = ConnectTcp(address.Get("host"), address.Get("port"), deadline);
        else if (address.transport == "disabled")  // no bus: libdbus connects nowhere with it
            connected.failure = Answer::gone;
        // As libdbus does: the first address that connects is the bus.
        if (connected.socket.Connected() || connected.failure == Answer::silent) return connected;
        if (connected.failure == Answer::gone) last = std::move(connected);
    }
    return last;
}

// A method call with no arguments, marshalled little-endian.
class MethodCall {
public:
    MethodCall(std::uint32_t serial, bool noAutoStart, std::string_view path, std::string_view destination,
               std::string_view interface, std::string_view member) {
        // Byte order, message type, flags and protocol version. The flag asks the bus not to start
        // the destination's service for the sake of this call.
        bytes_ = {'l', 1, static_cast<char>(noAutoStart ? 2 : 0), 1};
        U32(0);  // no body
        U32(serial);
        // The length of the field array is not known yet: a zero is written here and filled in
        // below. The position is kept as an index, because the string may move as it grows.
        const std::size_t arrayLength = bytes_.size();
        U32(0);
        Field(1, 'o', path);
        Field(6, 's', destination);
        Field(2, 's', interface);
        Field(3, 's', member);
        // Counts neither the length's own 4 bytes nor the padding after the last field, so it is
        // taken before Align. The array's length stands at 12, so the first field starts at 16,
        // already a multiple of 8.
        const auto length = static_cast<std::uint32_t>(bytes_.size() - arrayLength - 4);
        std::memcpy(&bytes_[arrayLength], &length, 4);  // the machine is little-endian, as 'l' says
        // The header is padded to 8 even though no body follows.
        Align(8);
    }
    const std::string& Bytes() const { return bytes_; }

private:
    // Rounds the size up with zero bytes: for 8, a size of 13 becomes 16, and 16 stays as it is.
    void Align(std::size_t to) { bytes_.resize((bytes_.size() + to - 1) / to * to, '\0'); }
    void U32(std::uint32_t value) {
        Align(4);
        bytes_.append(reinterpret_cast<const char*>(&value), 4);
    }
    // One header field: its code, the one-letter signature of its value, then the value as a
    // length, the text and a closing zero that the length leaves out.
    void Field(char code, char type, std::string_view value) {
        Align(8);
        bytes_ += code;
        bytes_ += {1, type, '\0'};
        U32(static_cast<std::uint32_t>(value.size()));
        bytes_.append(value);
        bytes_ += '\0';
    }
    std::string bytes_;
};
static_assert(std::endian::native == std::endian::little, "the method calls are marshalled little-endian");

// An answer of either kind. The body is left undecoded, with the sender's byte order beside it for
// whoever reads it.
struct Reply {
    bool error = false;
    std::string body;
    bool little = true;
};

// Messages until the reply to `serial`; signals (NameAcquired) pass by.
std::optional<Reply> AwaitReply(int fd, std::uint32_t serial, const Deadline& deadline) {
    // Both lengths come from the peer. Capping each at 1 MiB keeps the buffer small and its size
    // free of overflow.
    constexpr std::uint32_t kMost = 1 << 20;
    // Counted as well as timed, so that a peer that keeps sending signals does not hold the loop
    // until the deadline.
    for (int message = 0; message < 64; ++message) {
        char fixed[16];
        if (!Receive(fd, fixed, sizeof fixed, deadline)) return std::nullopt;
        if (fixed[0] != 'l' && fixed[0] != 'B') return std::nullopt;
        const bool little = fixed[0] == 'l';
        const std::uint32_t bodyLength = ReadU32(fixed + 4, little);
        const std::uint32_t fieldsLength = ReadU32(fixed + 12, little);
        if (bodyLength > kMost || fieldsLength > kMost) return std::nullopt;
        // The fields are padded to 8 before the body: 61 bytes of fields take 64.
        std::string rest((fieldsLength + 7) / 8 * 8 + bodyLength, '\0');
        if (!Receive(fd, rest.data(), rest.size(), deadline)) return std::nullopt;
        const int type = fixed[1];
        // 2 is a method's return and 3 an error; both count as an answer.
        if (type != 2 && type != 3) continue;
        // The header fields: REPLY_SERIAL (5) is a 'u'.
        std::optional<std::uint32_t> replyTo;
        std::size_t at = 0;
        // Alignment counts from the start of the message, 16 bytes before `rest`. For 4, a
        // position of 5 becomes (5 + 16 + 3) / 4 * 4 - 16 = 8.
        const auto offset = [](std::size_t in, std::size_t align) { return (in + 16 + align - 1) / align * align - 16; };
        while (at < fieldsLength) {
            at = offset(at, 8);
            // These 4 bytes are the code, the signature's length, one letter and its closing zero,
            // so the reads below stay inside the fields.
            if (at + 4 > fieldsLength) break;
            const int code = rest[at];
            const auto signatureLength = static_cast<unsigned char>(rest[at + 1]);
            const char kind = signatureLength == 1 ? rest[at + 2] : '\0';
            at += 2 + signatureLength + 1;
            if (kind == 'u' || kind == 's' || kind == 'o') {
                at = offset(at, 4);
                if (at + 4 > fieldsLength) break;
                // For a 'u' this is the value itself; for 's' and 'o' it is the length of a text,
                // which is skipped together with its closing zero.
                const std::uint32_t value = ReadU32(rest.data() + at, little);
                at += 4;
                if (kind == 'u' && code == 5) replyTo = value;
                if (kind != 'u') at += value + 1;
            } else if (kind == 'g') {
                if (at >= fieldsLength) break;
                // A signature has a single length byte, which is skipped with the text and its
                // closing zero.
                at += static_cast<unsigned char>(rest[at]) + 2;
            } else {
                // The size of any other kind is unknown here, so the fields after it cannot be
                // found. A serial read before it still counts.
                break;
            }
        }
        // An answer to another call, or one whose serial was not found, is dropped and the next
        // message read.
        if (replyTo == serial)
            return Reply{type == 3, rest.substr((fieldsLength + 7) / 8 * 8), little};
    }
    return std::nullopt;
}

// Connects, authenticates as this user and says Hello.
Connected OpenBus(const std::string& address, const Deadline& deadline) {
    Connected bus = ConnectBus(address, deadline);
    if (!bus.socket.Connected()) return bus;
    // The user's number goes out as the hex of its decimal digits: 1000 becomes "31303030".
    const std::string uid = std::to_string(getuid());
    std::string hex;
    for (const char c : uid) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[c & 0xf];
    }
    std::string line;
    const int fd = bus.socket.fd();
    // The protocol wants one zero byte ahead of the first line. It is built as a string of its
    // own, since a literal starting with it would be taken as empty.
    if (!Send(fd, std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\n", deadline) ||
        !ReceiveLine(fd, line, deadline))
        return {Socket(), Answer::silent};
    // Refused: libdbus is told so at once, and gives up without waiting.
    if (line.starts_with("REJECTED")) return bus;
    // Something took the connection but did not speak D-Bus, which is reported as silence.
    if (!line.starts_with("OK ")) return {Socket(), Answer::silent};
    // After BEGIN the connection carries binary messages, and the bus expects Hello as the first
    // of them. An error in reply is also an answer. Serial 1 is used up here, so later calls on
    // this connection take other numbers.
    if (!Send(fd, "BEGIN\r\n", deadline) ||
        !Send(fd, MethodCall(1, false, "/org/freedesktop/DBus", "org.freedesktop.DBus", "org.freedesktop.DBus", "Hello").Bytes(),
              deadline) ||
        !AwaitReply(fd, 1, deadline))
        return {Socket(), Answer::silent};
    return bus;
}

// A request's reply, within the deadline: the connection is read only as
// far as the socket has bytes.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> AwaitXReply(xcb_connection_t* connection, unsigned int sequence,
                                                          const Deadline& deadline) {
    // xcb keeps requests in a buffer of its own; unsent, they would never be answered.
    xcb_flush(connection);
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // True once the question is settled, by a reply or by an error. An error leaves the reply
        // null, so callers cannot tell it from a timeout.
        if (xcb_poll_for_reply(connection, sequence, &reply, &error)) {
            std::free(error);
            return {static_cast<Reply*>(reply), &std::free};
        }
        // Waiting comes only after the poll above, because the reply may already be in xcb's
        // buffer with nothing more due on the socket.
        if (xcb_connection_has_error(connection) || !WaitFor(xcb_get_file_descriptor(connection), POLLIN, deadline))
            return {nullptr, &std::free};
        // Reads what came; events, which none are asked for, are let go.
        std::free(xcb_poll_for_event(connection));
    }
}

}  // namespace

Answer XServer(const std::string& display, std::chrono::milliseconds within) {
    const Deadline deadline(within);
    Connected server = ConnectX(display, deadline);
    if (!server.socket.Connected()) return server.failure;
    // A connection setup without authorization: whatever the server says to
    // it (success, failure, authenticate), it answers.
    static constexpr char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    char reply[8];
    const int fd = server.socket.fd();
    if (!Send(fd, std::string_view(setup, sizeof setup), deadline) || !Receive(fd, reply, sizeof reply, deadline) ||
        reply[0] < 0 || reply[0] > 2)
        return Answer::silent;
    std::string rest(static_cast<std::size_t>(static_cast<unsigned char>(reply[6]) | static_cast<unsigned char>(reply[7]) << 8) * 4, '\0');
    if (!Receive(fd, rest.data(), rest.size(), deadline)) return Answer::silent;
    if (reply[0] != 1) return Answer::answers;  // refused, or asked to authenticate: Xlib gives up at once
    // Accepted: one request that needs a reply (GetInputFocus), as xcb's
    // first ones do. A server that sets up and then answers nothing would
    // keep Qt's first request waiting for ever.
    static constexpr char getInputFocus[4] = {43, 0, 1, 0};
    char answer[32];
    if (!Send(fd, std::string_view(getInputFocus, sizeof getInputFocus), deadline)) return Answer::silent;
    // Its reply (1) or an error (0); an event (2 and up) first is read past.
    for (;;) {
        if (!Receive(fd, answer, sizeof answer, deadline)) return Answer::silent;
        if (answer[0] == 0 || answer[0] == 1) return Answer::answers;
    }
}

Compositor WaylandCompositor(std::chrono::milliseconds within) {
    const Deadline deadline(within);
    // As libwayland finds the socket, but connected here, within the
    // deadline: its own connect() blocks on a compositor whose queue is full.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An absolute WAYLAND_DISPLAY is used as it stands; any other name, or the default, is looked
    // for in the runtime directory, and without one there is nowhere to look.
    std::string path = name && *name ? name : "wayland-0";
    if (!path.starts_with('/')) {
        if (!runtime || !*runtime) return {};
        path = std::string(runtime) + "/" + path;
    }
    Connected connected = ConnectUnix(path, false, deadline);
    if (!connected.socket.Connected()) return {connected.failure, false};
    // Released because the display closes the descriptor itself; the Socket would close it a
    // second time.
    const int fd = connected.socket.Release();
    // libwayland reads and writes as on the blocking socket that it makes
    // itself; the probe reads only once poll says there is something.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    wl_display* display = wl_display_connect_to_fd(fd);  // takes the descriptor, even where it fails
    if (!display) return {};
    // Filled in by the listeners. It lives on this stack, so the display has to be disconnected
    // before the function returns.
    struct Seen {
        bool done = false;
        bool decorationManager = false;
    } seen;
    static const wl_registry_listener registryListener = {
        [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                static_cast<Seen*>(data)->decorationManager = true;
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    static const wl_callback_listener doneListener = {
        [](void* data, wl_callback*, uint32_t) { static_cast<Seen*>(data)->done = true; },
    };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &seen);
    // Requests are answered in order, so when this callback fires all globals present at the
    // registry request have been announced.
    wl_callback* sync = wl_display_sync(display);
    wl_callback_add_listener(sync, &doneListener, &seen);

    // wl_display_roundtrip, with a deadline.
    bool broken = false;
    while (!seen.done && !broken) {
        // Refused while events already read wait to be dispatched; those are handled first, and
        // the loop then tests `done` again.
        if (wl_display_prepare_read(display) != 0) {
            broken = wl_display_dispatch_pending(display) < 0;
            continue;
        }
        // EAGAIN only means that the socket has no room just now, so it is no reason to stop.
        if ((wl_display_flush(display) < 0 && errno != EAGAIN) || !WaitFor(wl_display_get_fd(display), POLLIN, deadline)) {
            // A prepared read must end in either a read or a cancel.
            wl_display_cancel_read(display);
            break;
        }
        broken = wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0;
    }
    // The proxies belong to the display, so they go before it does.
    wl_callback_destroy(sync);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    // Without `done` the decoration flag covers only the globals that came in time.
    return {seen.done ? Answer::answers : Answer::silent, seen.decorationManager};
}

namespace {

// ICE's minor opcodes, of its own protocol (major opcode 0).
constexpr char kIceError = 0;
constexpr char kIceConnectionSetup = 2;
constexpr char kIceAuthRequired = 3;
constexpr char kIceAuthReply = 4;
constexpr char kIceConnectionReply = 6;
constexpr char kIceProtocolSetup = 7;
constexpr char kIceProtocolReply = 8;
constexpr std::string_view kCookieName = "MIT-MAGIC-COOKIE-1";

// Little-endian, as our byte-order message said.
class IceMessage {
public:
    IceMessage(char minor, char a, char b) : bytes_{0, minor, a, b, 0, 0, 0, 0} {}
    IceMessage& Byte(char value) {
        bytes_ += value;
        return *this;
    }
    IceMessage& Pad(std::size_t to) {
        bytes_.resize((bytes_.size() + to - 1) / to * to, '\0');
        return *this;
    }
    IceMessage& Text(std::string_view value) {  // STRING: its length, then padded to 4
        Short(value.size());
        bytes_ += value;
        return Pad(4);
    }
    IceMessage& Short(std::size_t value) {
        bytes_ += static_cast<char>(value & 0xff);
        bytes_ += static_cast<char>(value >> 8 & 0xff);
        return *this;
    }
    IceMessage& Raw(std::string_view value) {
        bytes_ += value;
        return *this;
    }
    // Its length, in 8-byte units after the first 8.
    std::string Done() {
        Pad(8);
        const auto units = static_cast<std::uint32_t>((bytes_.size() - 8) / 8);
        std::memcpy(&bytes_[4], &units, 4);
        return bytes_;
    }

private:
    std::string bytes_;
};

const IceCookie* FindCookie(const std::vector<IceCookie>& cookies, std::string_view protocol,
                            std::string_view networkId) {
    for (const IceCookie& cookie : cookies)
        if (cookie.protocol == protocol && cookie.networkId == networkId) return &cookie;
    return nullptr;
}

// A message of ICE's own: its minor opcode, or -1 where none came in time
// or it is no ICE message.
int ReceiveIce(int fd, bool little, const Deadline& deadline) {
    char header[8];
    if (!Receive(fd, header, sizeof header, deadline) || header[0] != 0) return -1;
    std::string rest(static_cast<std::size_t>(ReadU32(header + 4, little)) * 8, '\0');
    if (rest.size() > 65536 || !Receive(fd, rest.data(), rest.size(), deadline)) return -1;
    return header[1];
}

// Sends `setup`, then answers a demand to authenticate with the cookie
// where there is one: what the manager finally said, or -1.
int SetUp(int fd, bool little, const std::string& setup, const IceCookie* cookie, const Deadline& deadline) {
    if (!Send(fd, setup, deadline)) return -1;
    for (int round = 0; round < 4; ++round) {
        const int answer = ReceiveIce(fd, little, deadline);
        if (answer != kIceAuthRequired || !cookie) return answer;
        const std::string reply = IceMessage(kIceAuthReply, 0, 0).Short(cookie->data.size()).Pad(8)
                                      .Raw(cookie->data).Done();
        if (!Send(fd, reply, deadline)) return -1;
    }
    return -1;
}

// Everything libSM waits for on a connection, up to its registering.
Answer IceAndXsmpSetup(int fd, bool little, const std::string& networkId, const std::vector<IceCookie>& cookies,
                       const Deadline& deadline) {
    const IceCookie* ice = FindCookie(cookies, "ICE", networkId);
    IceMessage connection(kIceConnectionSetup, 1, ice ? 1 : 0);
    connection.Byte(0).Pad(16).Text("Turlikon").Text("1.0");
    if (ice) connection.Text(kCookieName);
    const int connected = SetUp(fd, little, connection.Short(1).Short(0).Done(), ice, deadline);
    if (connected == kIceError || connected == kIceAuthRequired) return Answer::answers;  // refused
    if (connected != kIceConnectionReply) return Answer::silent;
    // libICE's MIT-MAGIC-COOKIE-1 takes the cookie of "ICE" for XSMP too, on
    // both sides: the file's "XSMP" entries were rejected.
    IceMessage protocol(kIceProtocolSetup, 1, 0);
    protocol.Byte(1).Byte(ice ? 1 : 0).Pad(16).Text("XSMP").Text("Turlikon").Text("1.0");
    if (ice) protocol.Text(kCookieName);
    const int set = SetUp(fd, little, protocol.Short(1).Short(0).Done(), ice, deadline);
    return set == kIceProtocolReply || set == kIceError || set == kIceAuthRequired ? Answer::answers
                                                                                 : Answer::silent;
}

}  // namespace

Answer HandedOverCompositor(int fd, std::chrono::milliseconds within) {
    const Deadline deadline(within);
    // wl_display (1).sync (opcode 0, 12 bytes) with the callback's new id 2.
    constexpr std::uint32_t kDisplay = 1, kCallback = 2;
    const std::uint32_t sync[3] = {kDisplay, 12u << 16 | 0, kCallback};
    if (!Send(fd, std::string_view(reinterpret_cast<const char*>(sync), sizeof sync), deadline)) return Answer::silent;
    // The callback's done, then the display's delete_id of it; an error of
    // the display's is an answer too. Only whole messages are read.
    for (bool done = false;;) {
        std::uint32_t header[2];
        if (!Receive(fd, reinterpret_cast<char*>(header), sizeof header, deadline)) return Answer::silent;
        const std::uint32_t size = header[1] >> 16, opcode = header[1] & 0xffff;
        if (size < 8 || size > 4096) return Answer::silent;
        std::string body(size - 8, '\0');
        if (!Receive(fd, body.data(), body.size(), deadline)) return Answer::silent;
        std::uint32_t first = 0;
        if (body.size() >= 4) std::memcpy(&first, body.data(), 4);
        if (header[0] == kCallback && opcode == 0) done = true;
        else if (header[0] == kDisplay && opcode == 0) return Answer::answers;  // error
        else if (header[0] == kDisplay && opcode == 1 && first == kCallback) return done ? Answer::answers : Answer::silent;
    }
}

std::vector<IceCookie> ParseIceAuthority(const std::string& file) {
    std::vector<IceCookie> cookies;
    std::size_t at = 0;
    const auto field = [&](std::string& into) {  // a big-endian length, then its bytes
        if (at + 2 > file.size()) return false;
        const std::size_t length = static_cast<unsigned char>(file[at]) << 8 | static_cast<unsigned char>(file[at + 1]);
        if (at + 2 + length > file.size()) return false;
        into = file.substr(at + 2, length);
        at += 2 + length;
        return true;
    };
    for (;;) {
        IceCookie cookie;
        std::string protocolData, name;
        if (!field(cookie.protocol) || !field(protocolData) || !field(cookie.networkId) || !field(name) ||
            !field(cookie.data))
            break;
        if (name == kCookieName) cookies.push_back(std::move(cookie));
    }
    return cookies;
}

Answer SessionManager(const std::string& address, const std::vector<IceCookie>& cookies,
                      std::chrono::milliseconds within) {
    const Deadline deadline(within);
    // "local/host:/tmp/.ICE-unix/123,unix/host:/tmp/.ICE-unix/123,tcp/host:port",
    // tried in order, as libICE does.
    Answer result = Answer::notProbed;
    std::size_t start = 0;
    while (start <= address.size()) {
        const std::size_t end = std::min(address.find(',', start), address.size());
        const std::string entry = address.substr(start, end - start);
        start = end + 1;
        const std::size_t slash = entry.find('/');
        const std::size_t colon = entry.find(':', slash == std::string::npos ? 0 : slash);
        if (slash == std::string::npos || colon == std::string::npos) continue;
        const std::string transport = entry.substr(0, slash);
        const std::string host = entry.substr(slash + 1, colon - slash - 1);
        std::string where = entry.substr(colon + 1);
        Connected manager{Socket(), Answer::notProbed};
        if (transport == "local" || transport == "unix") {
            const bool abstract = where.starts_with('@');
            if (abstract) where.erase(0, 1);
            manager = ConnectUnix(where, abstract, deadline);
            if (!manager.socket.Connected() && !abstract && manager.failure == Answer::gone)
                manager = ConnectUnix(where, true, deadline);
        } else if (transport == "tcp") {
            manager = ConnectTcp(host, where, deadline);
        }
        if (!manager.socket.Connected()) {
            if (manager.failure == Answer::silent) return Answer::silent;
            if (manager.failure == Answer::gone) result = Answer::gone;
            continue;
        }
        // Each side opens with its byte order: major opcode 0, ICE_ByteOrder 1.
        static constexpr char byteOrder[8] = {0, 1, 0, 0, 0, 0, 0, 0};
        char reply[8];
        const int fd = manager.socket.fd();
        const bool answered = Send(fd, std::string_view(byteOrder, sizeof byteOrder), deadline) &&
                              Receive(fd, reply, sizeof reply, deadline) && reply[0] == 0 && reply[1] == 1 &&
                              (reply[2] == 0 || reply[2] == 1);
        if (!answered) return Answer::silent;
        return IceAndXsmpSetup(fd, reply[2] == 0, entry, cookies, deadline);
    }
    return result;
}

Answer Bus(const std::string& address, std::chrono::milliseconds within) {
    const Deadline deadline(within);
    Connected bus = OpenBus(address, deadline);
    // A bus that refuses the login has answered too: OpenBus then returns the open connection.
    return bus.socket.Connected() ? Answer::answers : bus.failure;
}

// Puts both questions over one connection and within one deadline, so a slow bus leaves less time
// for the accessibility answer.
SessionBus SessionBusAndAccessibility(const std::string& address, std::chrono::milliseconds within) {
    const Deadline deadline(within);
    Connected bus = OpenBus(address, deadline);
    if (!bus.socket.Connected()) return {bus.failure, {Answer::notProbed, {}}};
    const int fd = bus.socket.fd();
    // Only the arrival of a reply matters here; what it says, even an error, is not read.
    if (!Send(fd, MethodCall(2, false, "/org/freedesktop/DBus", "org.freedesktop.DBus", "org.freedesktop.DBus", "GetId").Bytes(),
              deadline) ||
        !AwaitReply(fd, 2, deadline))
        return {Answer::silent, {Answer::notProbed, {}}};
    // Sent with the flag against starting services, so that asking does not itself launch the
    // accessibility bus.
    if (!Send(fd, MethodCall(3, true, "/org/a11y/bus", "org.a11y.Bus", "org.a11y.Bus", "GetAddress").Bytes(), deadline))
        return {Answer::answers, {Answer::silent, {}}};
    const std::optional<Reply> reply = AwaitReply(fd, 3, deadline);
    if (!reply) return {Answer::answers, {Answer::silent, {}}};
    // An error means that no address is to be had, which is an answer with an empty address. The
    // shortest body is 5 bytes: the length and the closing zero of an empty text.
    if (reply->error || reply->body.size() < 5) return {Answer::answers, {Answer::answers, {}}};
    const std::uint32_t length = ReadU32(reply->body.data(), reply->little);
    // The body has at least 5 bytes by now, so the subtraction cannot wrap round.
    if (length > reply->body.size() - 4) return {Answer::answers, {Answer::silent, {}}};
    return {Answer::answers, {Answer::answers, reply->body.substr(4, length)}};
}

namespace {

// The X authority file's cookie for a display, as Xlib and xcb find it: read
// here, before any thread, since the file's name comes from the
// environment. Local connections, and TCP ones to this machine's loopback,
// go by the machine's name.
struct XCookie {
    std::string name, data;
};
XCookie CookieFor(const peer_address::XDisplay& display) {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const bool loopback = display.local || display.host.empty() || display.host == "localhost" ||
                          display.host == "127.0.0.1" || display.host == host;
    if (!loopback) return {};  // another machine's: by its address, which only its lookup gives
    static char cookieName[] = "MIT-MAGIC-COOKIE-1";
    char* names[] = {cookieName};
    const int lengths[] = {static_cast<int>(sizeof cookieName - 1)};
    Xauth* found = XauGetBestAuthByAddr(FamilyLocal, static_cast<unsigned short>(std::strlen(host)), host,
                                        static_cast<unsigned short>(display.number.size()), display.number.c_str(), 1,
                                        names, lengths);
    if (!found) return {};
    XCookie cookie{std::string(found->name, found->name_length), std::string(found->data, found->data_length)};
    XauDisposeAuth(found);
    return cookie;
}

AccessibilityBus ReadRootWindowBus(Socket server, const XCookie& cookie, int screenNumber, const Deadline& deadline) {
    // xcb's own connection setup, which waits without a deadline: this runs
    // on a thread of its own (below), and reads nothing from the
    // environment, which the start may change once the deadline has passed.
    std::string authName = cookie.name, authData = cookie.data;
    xcb_auth_info_t auth{static_cast<int>(authName.size()), authName.data(), static_cast<int>(authData.size()),
                         authData.data()};
    const int fd = server.Release();
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);  // xcb's own reads block
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect_to_fd(fd, authName.empty() ? nullptr : &auth), &xcb_disconnect);  // the descriptor is its own now
    if (xcb_connection_has_error(connection.get())) return {Answer::gone, {}};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) return {Answer::answers, {}};
    static constexpr std::string_view name = "AT_SPI_BUS";
    const auto atom = AwaitXReply<xcb_intern_atom_reply_t>(
        connection.get(), xcb_intern_atom(connection.get(), 1, name.size(), name.data()).sequence, deadline);
    if (!atom) return {Answer::silent, {}};
    if (atom->atom == XCB_ATOM_NONE) return {Answer::answers, {}};
    const auto property = AwaitXReply<xcb_get_property_reply_t>(
        connection.get(),
        xcb_get_property(connection.get(), 0, screens.data->root, atom->atom, XCB_ATOM_STRING, 0, 128).sequence,
        deadline);
    if (!property) return {Answer::silent, {}};
    const auto* value = static_cast<const char*>(xcb_get_property_value(property.get()));
    return {Answer::answers, std::string(value, static_cast<std::size_t>(xcb_get_property_value_length(property.get())))};
}

}  // namespace

// The server answered the probe, but may stop before it answers xcb's own
// setup: the read runs on a thread of its own, waited for no longer than
// the deadline, and left to end by itself where it outlives it.
AccessibilityBus XAccessibilityBusAddress(const std::string& display, std::chrono::milliseconds within) {
    const Deadline deadline(within);
    const std::optional<peer_address::XDisplay> parsed = peer_address::ParseXDisplay(display);
    if (!parsed) return {Answer::notProbed, {}};
    Connected server = ConnectX(display, deadline);
    if (!server.socket.Connected()) return {server.failure, {}};
    const XCookie cookie = CookieFor(*parsed);
    const int screen = parsed->screen;
    auto socket = std::make_shared<Socket>(std::move(server.socket));
    return WithinDeadline<AccessibilityBus>(
        [socket, cookie, screen, deadline] { return ReadRootWindowBus(std::move(*socket), cookie, screen, deadline); },
        deadline, {Answer::silent, {}}, {Answer::notProbed, {}});
}

void AwaitLateLookups() {
    Running& running = RunningLookups();
    std::unique_lock held(running.lock);
    running.ended.wait(held, [&] { return running.count == 0; });
}

}  // namespace peer_probe
