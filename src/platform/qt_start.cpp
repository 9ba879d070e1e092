#include "qt_start.h"

#include <QApplication>
#include <QList>
#include <QRegularExpression>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace {

std::string program;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// A closed 0, 1 or 2 would be taken by the next file opened, such as the
// display's socket, and Qt's warnings would then be written into it.
void OpenStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) == -1) std::_Exit(EXIT_FAILURE);
}

// Qt segfaults on a scale factor that is not a positive number.
void CheckScaleFactor() {
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) return;
    const QByteArray text = qgetenv("QT_SCALE_FACTOR");
    bool ok = false;
    const double factor = text.toDouble(&ok);
    if (ok && std::isfinite(factor) && factor > 0) return;
    std::fprintf(stderr, "%s: ignoring QT_SCALE_FACTOR=%s: not a positive number\n", program.c_str(), text.constData());
    qunsetenv("QT_SCALE_FACTOR");
}

// Qt runs two threads beside ours, the X event reader and D-Bus's, and its
// accessibility bridge waits for ever for a D-Bus thread that could not be
// made: find out first whether two can be had at once.
void CheckThreads() {
    pthread_t threads[2];
    int made = 0;
    int error = 0;
    for (pthread_t& thread : threads) {
        error = pthread_create(&thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr);
        if (error != 0) break;
        ++made;
    }
    for (int i = 0; i < made; ++i) pthread_join(threads[i], nullptr);
    if (error != 0) Fail(std::string("cannot create a thread: ") + std::strerror(error));
}

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
// Until the window is up; Qt's own threads write here too.
std::mutex heldLock;
QList<HeldMessage> held;
QtMessageHandler passOn = nullptr;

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
        if (const auto match = failed.match(message.text); match.hasMatch())
            return "cannot connect to the window system '" + match.captured(1).toStdString() + "'";
    }
    return "cannot start: " + fatal.section(u'\n', 0, 0).toStdString();
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) Fail(Why(text));
    const std::lock_guard lock(heldLock);
    held.append({type, context.category, text});
}

}  // namespace

std::unique_ptr<QApplication> StartQt(int& argc, char** argv, const std::string& name) {
    program = name;
    OpenStandardDescriptors();
    // A message written to a pipe whose reader has gone must not end the
    // program: the write fails, and the program goes on.
    std::signal(SIGPIPE, SIG_IGN);
    CheckScaleFactor();
    CheckThreads();
    passOn = qInstallMessageHandler(Hold);
    return std::make_unique<QApplication>(argc, argv);
}

void StartupFinished() {
    if (!passOn) return;
    qInstallMessageHandler(passOn);
    const std::lock_guard lock(heldLock);
    for (const HeldMessage& message : std::exchange(held, {}))
        passOn(message.type,
               QMessageLogContext(nullptr, 0, nullptr, message.category.isNull() ? nullptr : message.category.constData()),
               message.text);
    passOn = nullptr;
}
