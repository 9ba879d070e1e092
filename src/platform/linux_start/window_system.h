#pragma once

#include <string>

// Which window system Qt starts on, where the user has not chosen one
// (-platform, QT_QPA_PLATFORM). A Wayland compositor that offers no
// server-side decorations (GNOME's) leaves the frame to the client, and Qt's
// own frame has no room for the title of a window this narrow, offers a
// maximise button that a fixed-size window must not have, and cannot put the
// window where it was designed. Where that compositor's Xwayland is there,
// the program goes through it instead, framed and placed by the desktop.
// A compositor that decorates (KDE's) keeps the program a Wayland client.
//
// Qt waits for the compositor and the X server without a deadline, so each
// that Qt is to meet is first asked for an answer within one. One that is
// connected but silent (stopped, hung, hanging up) is left for the other
// window system where that is there and the user chose neither; otherwise
// the program cannot start.
struct WindowSystemChoice {
    std::string note;  // one line for standard error, or empty
    bool cannotStart = false;
    std::string x11Display;  // the X server that Qt connects to, where it goes to X11
    std::string qtPlatform;  // QT_QPA_PLATFORM to set, or empty to leave it as it is
    bool compositorLeavesFrames = false;  // the compositor answered, and offers no server-side decorations
};
// Reads the environment, and changes none of it: the caller sets
// `qtPlatform` once no other thread of the start reads the environment.
WindowSystemChoice ChooseWindowSystem(const std::string& chosenPlatform, const std::string& chosenDisplay);
