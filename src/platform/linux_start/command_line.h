#pragma once

#include <optional>
#include <string>

// Where the user asked for the first window's frame to go (-geometry, in
// X's form): offsets from the screen's left and top edges, or from its right
// and bottom edges where so marked.
struct RequestedPosition {
    int x = 0;
    int y = 0;
    bool fromRight = false;
    bool fromBottom = false;
};

// Reads the program's own options before Qt starts, so that --help and
// --version work without a display. Qt's own options (-platform, -style,
// -display …) are let through for Qt to read. --help and --version print to
// standard output and end the process with status 0; anything else that is
// not known ends it with a message and status 2, as GNU programs do.
// A position given with -geometry (or -qwindowgeometry) is taken off the
// command line, for the first window placed.
// Returns what the command line chooses for Qt.
struct QtChoices {
    bool style = false;    // -style
    bool theme = false;    // -platformtheme
    std::string platform;  // -platform, empty where not given
    std::string display;   // -display, empty where not given
    std::optional<RequestedPosition> position;  // -geometry
};
QtChoices ProcessCommandLine(int& argc, char** argv, const std::string& program, const std::string& version);
