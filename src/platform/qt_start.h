#pragma once

#include <memory>
#include <string>

#include "command_line.h"

class QApplication;

// Starts Qt's application object on `argc` and `argv`, which Qt takes its own
// options off. Whatever keeps it from starting (no display, no window-system
// plugin, no thread, too few descriptors, a display that does not answer)
// ends the process with one line on standard error, "<program>: <why>", and
// status 1: never Qt's abort, and never a hang, each known cause of one being
// ruled out before Qt starts. A peer Qt would wait for that can be done
// without is left out, with a line that says so.
// Messages of a start that works are passed on as Qt would have printed
// them, once the window is up.
std::unique_ptr<QApplication> StartQt(int& argc, char** argv, const std::string& program, const QtChoices& chosen);

// Sets what the program's Qt is started with, where the user has not: Qt's
// own event loop, and repaints down the display's socket. Whoever starts a
// QApplication of their own for the program's code, as tests do, calls this
// first.
void PrepareQtEnvironment();

// A window is up: Qt's messages go out as they come from now on.
void StartupFinished();
