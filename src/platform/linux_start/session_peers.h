#pragma once

#include <memory>
#include <string>
#include <vector>

// The session's services that Qt meets as it starts, each of which it waits
// for without a deadline: the session manager (libSM), the session bus and
// the accessibility bus (the accessibility bridge, while the form is read;
// on X11, also the one that the X server's root window names), and ibus
// where it is the input method. Each is asked for an answer first;
// one that is there but does not answer in time is left out of this run, as
// if it were not there, and a line for standard error says so. Where there
// is no session bus at all, libdbus is kept from starting one (through
// dbus-launch: a dbus-daemon that would outlive the program, and a file in
// the user's home).
//
// The peers are asked side by side, each on a thread of its own, while the
// window system is chosen: the start waits one probe's deadline for all of
// them, not one for each.
class SessionPeers {
public:
    // Reads where each peer is, and begins asking them.
    SessionPeers();
    ~SessionPeers();
    SessionPeers(const SessionPeers&) = delete;
    SessionPeers& operator=(const SessionPeers&) = delete;

    // Waits for the answers, and leaves out what did not answer.
    // `x11Display` is the X server that Qt connects to, or empty where it
    // goes elsewhere. Where that server, asked for its root window, does
    // not answer, `cannotStart` says so: Qt could not start on it either.
    std::vector<std::string> LeaveOutSilent(const std::string& x11Display, std::string& cannotStart);

private:
    struct Asked;
    std::unique_ptr<Asked> asked_;
};
