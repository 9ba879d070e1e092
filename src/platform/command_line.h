#pragma once

#include <string>

// Reads the program's own options before Qt starts, so that --help and
// --version work without a display. Qt's own options (-platform, -style,
// -display …) are let through for Qt to read. --help and --version print to
// standard output and end the process with status 0; anything else that is
// not known ends it with a message and status 2, as GNU programs do.
// Returns whether the command line chooses a style (-style) for Qt.
bool ProcessCommandLine(int argc, char** argv, const std::string& program, const std::string& version);
