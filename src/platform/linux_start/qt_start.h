#pragma once

#include <memory>
#include <string>

#include "command_line.h"

class QApplication;

struct QtStarted {
    std::unique_ptr<QApplication> application;
    QtChoices chosen;
    // A Wayland compositor answered that draws no frames (GNOME's): on
    // Wayland, the program's windows are framed by the program.
    bool compositorLeavesFrames = false;
};

// Starts the program, in this order: the standard descriptors; the signals;
// the command line (see command_line.h), which Qt's own options stay on for
// Qt to read; the limits; the environment; the window system and the
// session's peers, each asked first whether it answers; then Qt.
// Whatever keeps Qt from starting (no display, no window-system plugin, no
// thread, too few descriptors, a display that does not answer) ends the
// process with one line on standard error, "<program>: <why>", and status
// 1: never Qt's abort, and never a hang, each known cause of one being ruled
// out before Qt starts. A peer Qt would wait for that can be done without is
// left out, with a line that says so. Messages of a start that works are
// passed on as Qt would have printed them, once the window is up.
QtStarted StartQt(int& argc, char** argv, const std::string& program, const std::string& version);

// Sets what the program's Qt is started with, where the user has not: Qt's
// own event loop, and repaints down the display's socket. Whoever starts a
// QApplication of their own for the program's code, as tests do, calls this
// first.
void PrepareQtEnvironment();

// A window is up: the start's watch and its bound on memory end, and Qt's
// messages go out as they come from now on. Once is enough; again, nothing.
void StartupFinished();
