#pragma once

#include <memory>
#include <string>

class QApplication;

// Starts Qt's application object on `argc` and `argv`, which Qt takes its own
// options off. Whatever keeps it from starting (no display, no window-system
// plugin, no thread, too few descriptors, a start-up that hangs) ends the
// process with one line on standard error, "<program>: <why>", and status 1:
// never Qt's abort, never a hang. Messages of a start that works are passed
// on as Qt would have printed them, once the window is up.
std::unique_ptr<QApplication> StartQt(int& argc, char** argv, const std::string& program);

// A window is up: the start-up did not hang.
void StartupFinished();
