#include "start_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// No configuration file that a library reads at start comes near this;
// a larger one is a mistake, and read whole it would take the memory.
constexpr off_t kMostLibraryFile = off_t{16} << 20;

// Unset and empty come out alike, as an empty string, so callers test only for empty.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Home() { return Env("HOME"); }

// With HOME=/home/u and no XDG_CONFIG_HOME this gives /home/u/.config; with neither set it is
// empty, and callers then add no path.
std::string ConfigHome() {
    const std::string config = Env("XDG_CONFIG_HOME");
    return !config.empty() ? config : Home().empty() ? "" : Home() + "/.config";
}

std::string DataHome() {
    const std::string data = Env("XDG_DATA_HOME");
    return !data.empty() ? data : Home().empty() ? "" : Home() + "/.local/share";
}

bool OnPlasma() {
    // The added colons let the search match whole entries, first and last included: "X:KDE"
    // becomes ":X:KDE:".
    const std::string desktops = ":" + Env("XDG_CURRENT_DESKTOP") + ":";
    return desktops.find(":KDE:") != std::string::npos && !Env("KDE_SESSION_VERSION").empty();
}

// Which library reads each, and when.
struct LibraryFile {
    std::string path;
    const char* reader;
};

std::vector<LibraryFile> LibraryFiles() {
    std::vector<LibraryFile> files;
    const auto add = [&](const std::string& path, const char* reader) {
        if (!path.empty() && !path.starts_with('/')) return;  // relative to nothing known
        if (!path.empty()) files.push_back({path, reader});
    };
    const std::string home = Home();
    const std::string config = ConfigHome();
    const std::string authority = Env("XAUTHORITY");
    add(!authority.empty() ? authority : home.empty() ? "" : home + "/.Xauthority", "the X connection (XAUTHORITY)");
    if (!home.empty()) add(home + "/.Xdefaults", "Xlib");
    if (!config.empty()) add(config + "/fontconfig/fonts.conf", "fontconfig");
    if (!home.empty()) add(home + "/.fonts.conf", "fontconfig");
    if (!config.empty()) add(config + "/QtProject/qtlogging.ini", "Qt's logging");
    if (OnPlasma() && !config.empty()) add(config + "/kdeglobals", "Qt's Plasma theme");
    if (!config.empty()) add(config + "/gtk-3.0/settings.ini", "Qt's GTK theme");
    std::string cursors = Env("XCURSOR_THEME");
    // A name with a slash would lead out of the icons directory, so "default" stands in for it.
    if (cursors.empty() || cursors.find('/') != std::string::npos) cursors = "default";
    if (!DataHome().empty()) add(DataHome() + "/icons/" + cursors + "/index.theme", "the cursor theme");
    if (!home.empty()) add(home + "/.icons/" + cursors + "/index.theme", "the cursor theme");
    return files;
}

}  // namespace

std::optional<std::string> ReadStartFile(const std::string& path, std::size_t most) {
    // Known to be a regular file before it is opened: opening a device, even
    // without blocking, may do what the device does (rewind a tape, hang up
    // a modem line). A link is followed to what it names, as users link
    // their settings from elsewhere.
    struct stat before {};
    if (lstat(path.c_str(), &before) != 0) return std::nullopt;
    if (S_ISLNK(before.st_mode) && stat(path.c_str(), &before) != 0) return std::nullopt;
    if (!S_ISREG(before.st_mode)) return std::nullopt;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat about {};
    std::optional<std::string> text;
    // The same file: not one put in its place since.
    if (fstat(fd, &about) == 0 && S_ISREG(about.st_mode) && about.st_dev == before.st_dev &&
        about.st_ino == before.st_ino) {
        text.emplace();
        char chunk[4096];
        while (text->size() < most) {
            const ssize_t got = read(fd, chunk, std::min(sizeof chunk, most - text->size()));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            text->append(chunk, static_cast<std::size_t>(got));
        }
    }
    close(fd);
    return text;
}

std::string UnreadableLibraryFile() {
    for (const LibraryFile& file : LibraryFiles()) {
        struct stat about {};
        // The null device is how one says "none", and ends at once.
        if (file.path == "/dev/null" || stat(file.path.c_str(), &about) != 0) continue;
        if (!S_ISREG(about.st_mode))
            return "cannot start: " + file.path + ", which " + file.reader +
                   " reads, is not a regular file: the start would wait on it";
        // Exactly 16 MiB still passes. The shift by 20 turns bytes into whole MiB, rounded down.
        if (about.st_size > kMostLibraryFile)
            return "cannot start: " + file.path + ", which " + file.reader + " reads, is " +
                   std::to_string(about.st_size >> 20) + " MiB: no such file is larger than " +
                   std::to_string(kMostLibraryFile >> 20) + " MiB";
    }
    return {};
}
