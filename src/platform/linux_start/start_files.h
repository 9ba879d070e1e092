#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The files that the start reads, or that Qt, Xlib and fontconfig read
// for it, as they may be on a user's machine: a FIFO that nobody writes, a
// device that never ends, a file of gigabytes left by accident. Each would
// hang the start or fill the memory before the window comes.

// A file the program reads itself: opened only once it is known to be a
// regular file (or a link to one), without blocking, and cut at `most`
// bytes. nullopt where it is not there, or not a regular file.
std::optional<std::string> ReadStartFile(const std::string& path, std::size_t most);

// What the user's own files that the libraries read at start hold that
// no start can get past: the first such file, with why, as a line for
// standard error; empty where every one is a regular file of a sane size,
// or not there at all. The system's own files are the system's matter.
std::string UnreadableLibraryFile();
