#include "qt_start.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <optional>
#include <pthread.h>
#include <sys/resource.h>
#include <system_error>
#include <unistd.h>

#include "session_peers.h"
#include "start_files.h"
#include "start_watch.h"
#include "window_system.h"

namespace {

std::string program;

void PrintNote(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), what.c_str());
    std::fflush(stderr);
}

[[noreturn]] void Fail(const std::string& why) {
    PrintNote(why);
    std::_Exit(EXIT_FAILURE);
}

// A closed 0, 1 or 2 would be taken by the next file opened, such as a
// probe's socket or the display's, and messages would then be written into
// it. Each is held open the way it is never used, so that it stays as
// closed as it was to its users: a write to a closed standard output still
// fails (EBADF), and --version reports it.
void OpenStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY) == -1) std::_Exit(EXIT_FAILURE);
}

// A factor outside these gives no usable window: below a quarter the large
// number is under 24 pixels high; above 16 this window is taller than an 8K
// screen. Qt itself crashes on one that is not positive, and on 1e9 it shows
// nothing and says nothing.
constexpr double kLeastScale = 0.25;
constexpr double kMostScale = 16;

bool UsableScale(const QByteArray& text) {
    bool ok = false;
    const double factor = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(factor) && factor >= kLeastScale && factor <= kMostScale;
}

// QT_SCREEN_SCALE_FACTORS is a list, "2;1.5" or "HDMI-1=2;eDP-1=1.5".
bool UsableScales(const QByteArray& text) {
    for (const QByteArray& item : text.split(';')) {
        if (item.isEmpty()) continue;
        const qsizetype equals = item.lastIndexOf('=');
        if (!UsableScale(equals < 0 ? item : item.mid(equals + 1))) return false;
    }
    return true;
}

void CheckScaleFactors() {
    const auto check = [](const char* name, bool (*usable)(const QByteArray&)) {
        if (!qEnvironmentVariableIsSet(name)) return;
        const QByteArray text = qgetenv(name);
        if (usable(text)) return;
        std::fprintf(stderr, "%s: ignoring %s=%s: not a scale factor from %g to %g\n", program.c_str(), name,
                     text.constData(), kLeastScale, kMostScale);
        qunsetenv(name);
    };
    check("QT_SCALE_FACTOR", &UsableScale);
    check("QT_SCREEN_SCALE_FACTORS", &UsableScales);
}

// Qt runs two threads beside ours, the X event reader and D-Bus's, and its
// accessibility bridge waits for ever for a D-Bus thread that could not be
// made: find out first whether two can be had at once. Each waits until
// both have been tried, since one that had already ended would no longer
// count against the limit.
void CheckThreads() {
    std::mutex gate;
    pthread_t threads[2];
    int made = 0;
    int error = 0;
    {
        const std::lock_guard closed(gate);
        for (pthread_t& thread : threads) {
            error = pthread_create(
                &thread, nullptr,
                [](void* gate) -> void* {
                    const std::lock_guard passed(*static_cast<std::mutex*>(gate));
                    return nullptr;
                },
                &gate);
            if (error != 0) break;
            ++made;
        }
    }
    for (int i = 0; i < made; ++i) pthread_join(threads[i], nullptr);
    if (error != 0) Fail(std::string("cannot create a thread: ") + std::strerror(error));
}

// What the program needs of the address space and of descriptors, with room
// to spare: it peaks at 303 MiB of address space (the same with a screen
// reader, a platform theme or a session bus) and 11 descriptors. Below
// these Qt fails at random places: a bad_alloc, a crash, or a helper thread
// that cannot be made, on which the painting waits for ever, leaving a black
// window that never answers.
constexpr rlim_t kLeastAddressSpace = rlim_t{512} << 20;
constexpr rlim_t kLeastDescriptors = 64;

// Counted in /proc, without a system call for each possible one; where
// /proc is not there, tried up to `limit`.
rlim_t OpenDescriptors(rlim_t limit) {
    rlim_t open = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(fds))
            if (entry->d_name[0] != '.') ++open;
        closedir(fds);
        return open - 1;  // the listing's own
    }
    for (rlim_t fd = 0; fd < std::min(limit, rlim_t{1} << 16); ++fd)
        if (fcntl(static_cast<int>(fd), F_GETFD) != -1) ++open;
    return open;
}

void CheckLimits() {
    rlimit space{};
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY && space.rlim_cur < kLeastAddressSpace) {
        space.rlim_cur = std::min(kLeastAddressSpace, space.rlim_max);
        if (space.rlim_cur < kLeastAddressSpace || setrlimit(RLIMIT_AS, &space) != 0)
            Fail("too little memory: the address space is limited to " + std::to_string(space.rlim_max >> 20) +
                 " MiB, and the program needs " + std::to_string(kLeastAddressSpace >> 20));
    }
    // Besides those open already: a parent may have left the program some.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return;
    const rlim_t wanted = OpenDescriptors(files.rlim_cur) + kLeastDescriptors;
    if (files.rlim_cur >= wanted) return;
    files.rlim_cur = std::min(wanted, files.rlim_max);
    if (files.rlim_cur < wanted || setrlimit(RLIMIT_NOFILE, &files) != 0)
        Fail("too few file descriptors: the limit is " + std::to_string(files.rlim_max) + ", and the program needs " +
             std::to_string(kLeastDescriptors) + " besides those open");
}

// A peer that answers its first exchange and then stops, or a file that a
// library reads and that never ends, would keep the start waiting in
// silence: after this long of its own running, it ends, saying where it
// was. A healthy start takes well under a second, and about 3 s more where
// the probes leave out silent peers (they are asked side by side).
constexpr std::chrono::seconds kMostStart{30};

void WatchTheStart() {
    try {
        start_watch::Begin(kMostStart, [](const char* step) {
            Fail("cannot start: no window after " + std::to_string(kMostStart.count()) + " s, while " + step);
        });
    } catch (const std::system_error& error) {
        Fail(std::string("cannot create a thread: ") + std::strerror(error.code().value()));
    }
}

// A file that a library reads and that never ends (fontconfig reads each
// of its files whole before it parses it) would fill the memory, and the
// machine would swap before the window came. While the program starts, its
// address space is bounded far above its measured peak (303 MiB): past the
// bound an allocation fails, and the start goes on without what it could
// not read, or ends with "out of memory". The bound is lifted once the
// window is up, back to what it was. AddressSanitizer reserves terabytes
// of address space for itself: there nothing is bounded.
constexpr rlim_t kMostStartAddressSpace = rlim_t{4} << 30;
std::optional<rlimit> unboundedSpace;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

void BoundTheStartsMemory() {
    rlimit space{};
    if (kSanitized || getrlimit(RLIMIT_AS, &space) != 0) return;
    if (space.rlim_cur != RLIM_INFINITY && space.rlim_cur <= kMostStartAddressSpace) return;
    const rlimit was = space;
    space.rlim_cur = kMostStartAddressSpace;
    if (setrlimit(RLIMIT_AS, &space) == 0) unboundedSpace = was;
}

void LiftTheStartsBound() {
    if (unboundedSpace) setrlimit(RLIMIT_AS, &*unboundedSpace);
    unboundedSpace.reset();
}

// An exception that nothing catches, outside any handler: out of memory in
// Qt or ours, most likely. One line and status 1, not an abort.
[[noreturn]] void Terminate() {
    std::string why = "cannot go on";
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
            why = "out of memory";
        } catch (const std::exception& error) {
            why += std::string(": ") + error.what();
        } catch (...) {
        }
    }
    Fail(why);
}

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
// Until the window is up; Qt's own threads write here too.
std::mutex heldLock;
QList<HeldMessage> held;
bool startupFinished = false;  // under heldLock
// Set once, before Qt's threads start, and never again: read without a lock.
QtMessageHandler passOn = nullptr;

// Why a window-system plugin that is there did not load, from the dynamic
// loader itself (too little memory, a library missing): Qt says it only with
// its plugin debugging on. Empty where it loads, or is not found by its name.
std::string LoadError(const QString& plugin) {
    for (const QString& dir : QCoreApplication::libraryPaths()) {
        const QString path = dir + "/platforms/libq" + plugin + ".so";
        if (!QFileInfo::exists(path)) continue;
        if (void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL)) {
            dlclose(handle);
            return {};
        }
        const char* why = dlerror();
        return why ? why : "";
    }
    return {};
}

// Qt says why it failed in the warnings before its fatal message; the fatal
// message itself only advises reinstalling.
std::string Why(const QString& fatal) {
    static const QRegularExpression display(QStringLiteral("could not connect to display ?(.*)$"));
    static const QRegularExpression missing(QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    static const QRegularExpression failed(QStringLiteral("Could not load the Qt platform plugin \"([^\"]*)\""));
    const std::lock_guard lock(heldLock);
    for (const HeldMessage& message : held) {
        if (const auto match = display.match(message.text); match.hasMatch())
            return match.captured(1).isEmpty() ? "cannot open display: DISPLAY is not set"
                                                : "cannot open display " + match.captured(1).toStdString();
        if (const auto match = missing.match(message.text); match.hasMatch())
            return "no window-system plugin '" + match.captured(1).toStdString() + "'";
        if (const auto match = failed.match(message.text); match.hasMatch()) {
            const std::string plugin = match.captured(1).toStdString();
            if (const std::string why = LoadError(match.captured(1)); !why.empty())
                return "cannot load the window-system plugin '" + plugin + "': " + why;
            return "cannot connect to the window system '" + plugin + "'";
        }
    }
    return "cannot start: " + fatal.section(u'\n', 0, 0).toStdString();
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) Fail(Why(text));
    // Qt ends the process itself right after this one (its X11 plugin with
    // exit, its Wayland plugin with _exit), before the window is up: said
    // now, or never.
    if (text.contains(QLatin1String("connection broke"))) {
        passOn(type, context, text);
        return;
    }
    const std::lock_guard lock(heldLock);
    // A message of Qt's threads under way as the start finished.
    if (startupFinished) {
        passOn(type, context, text);
        return;
    }
    held.append({type, context.category, text});
}

}  // namespace

void PrepareQtEnvironment() {
    // Qt's own event loop, not GLib's: each wake-up costs less.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    // Repaints are a few small rectangles a frame: sent down the socket they
    // cost the X server one wake-up. Through shared memory each would first
    // wait for the server to finish the last one, a round trip of three more.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
}

QtStarted StartQt(int& argc, char** argv, const std::string& name, const std::string& version) {
    program = name;
    // First, so that nothing the start opens (a probe's socket, the
    // display's) takes 0, 1 or 2.
    OpenStandardDescriptors();
    // A message written to a pipe whose reader has gone, --help's included,
    // must not end the program: the write fails, and that is reported.
    std::signal(SIGPIPE, SIG_IGN);
    std::set_terminate(&Terminate);
    QtStarted started;
    started.chosen = ProcessCommandLine(argc, argv, name, version);
    CheckLimits();
    BoundTheStartsMemory();
    WatchTheStart();
    CheckThreads();
    PrepareQtEnvironment();
    CheckScaleFactors();
    if (const std::string why = UnreadableLibraryFile(); !why.empty()) Fail(why);
    start_watch::Step("asking the session's peers");
    // Asked side by side with the window system's. The environment is
    // changed only once every probe has answered: a lookup of a host name
    // reads it, and glibc's setenv is not safe beside a getenv.
    SessionPeers sessionPeers;
    const WindowSystemChoice windowSystem = ChooseWindowSystem(started.chosen.platform, started.chosen.display);
    if (windowSystem.cannotStart) Fail(windowSystem.note);
    started.compositorLeavesFrames = windowSystem.compositorLeavesFrames;
    if (!windowSystem.note.empty()) PrintNote(windowSystem.note);
    std::string cannotStart;
    const std::vector<std::string> notes = sessionPeers.LeaveOutSilent(windowSystem.x11Display, cannotStart);
    if (!cannotStart.empty()) Fail(cannotStart);
    for (const std::string& note : notes) PrintNote(note);
    if (!windowSystem.qtPlatform.empty()) qputenv("QT_QPA_PLATFORM", windowSystem.qtPlatform.c_str());
    passOn = qInstallMessageHandler(HoldMessage);
    start_watch::Step("starting Qt on the window system");
    started.application = std::make_unique<QApplication>(argc, argv);
    start_watch::Step("building and showing the window");
    // Qt's X11 backing store has no image format below 16 bits a pixel: it
    // paints nothing there, and warns at every paint.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->depth() < 16)
            Fail("the display's depth is " + std::to_string(screen->depth()) +
                 " bits a pixel; the window needs 16 or more");
    return started;
}

void StartupFinished() {
    start_watch::End();
    LiftTheStartsBound();
    if (!passOn) return;
    const std::lock_guard lock(heldLock);
    if (std::exchange(startupFinished, true)) return;
    qInstallMessageHandler(passOn);
    for (const HeldMessage& message : std::exchange(held, {}))
        passOn(message.type,
               QMessageLogContext(nullptr, 0, nullptr, message.category.isNull() ? nullptr : message.category.constData()),
               message.text);
}
