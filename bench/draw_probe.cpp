/*
 * Measures a running draw by two separate spans. Tick adds to a count that is set against the time
 * from Starting and Started to Stopping and Stopped, while paints, wake-ups and CPU are
 * differences between Begin and End, so a warm-up can be left out of them. Paints arrive through
 * an event filter on the watched object. Print combines both spans, so it comes last, after
 * Stopped.
 */
#include "draw_probe.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double OwnCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ProcessCpuSeconds(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The second field, the process name in parentheses, may itself hold spaces or parentheses.
    // Splitting starts two characters past the last ')', at field 3, which is why the loop counts
    // from 3.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) { stime = std::stol(field); break; }
    }
    // Both fields are in clock ticks: at 100 a second, a sum of 250 gives 2.5 s.
    return double(utime + stime) / sysconf(_SC_CLK_TCK);
}

}  // namespace

DrawProbe::DrawProbe(int xServerPid) : xServerPid_(xServerPid) {}

void DrawProbe::Watch(QObject* numberDisplay) { numberDisplay->installEventFilter(this); }

void DrawProbe::Starting() { starting_ = Clock::now(); }
void DrawProbe::Started() { started_ = Clock::now(); }
void DrawProbe::Tick() { ++ticks_; }

// The true count lies between the milliseconds since each end of the start.
double DrawProbe::SinceStartMs(Clock::time_point t) const {
    return std::chrono::duration<double, std::milli>(t - starting_).count();
}

bool DrawProbe::eventFilter(QObject*, QEvent* event) {
    if (measuring_ && event->type() == QEvent::Paint) {
        ++paints_;
        // How far the number painted lags the count a timer firing every
        // millisecond would have reached by now.
        oldestMs_ = std::max(oldestMs_, SinceStartMs(Clock::now()) - ticks_);
    }
    // The event goes on to the watched object, which still paints itself.
    return false;
}

// ticks_ is not reset here: it is compared with the time since starting_, so ticks of the warm-up
// must stay in it.
void DrawProbe::Begin() {
    paints_ = 0;
    oldestMs_ = 0;
    begin_ = Clock::now();
    cpuBegin_ = OwnCpuSeconds();
    // A pid of 0 means no X server to measure, and its share then prints as 0.
    xBegin_ = xServerPid_ ? ProcessCpuSeconds(xServerPid_) : 0;
    wakesBegin_ = MainThreadWakeups();
    measuring_ = true;
}

void DrawProbe::End() {
    measuring_ = false;
    end_ = Clock::now();
    cpuEnd_ = OwnCpuSeconds();
    xEnd_ = xServerPid_ ? ProcessCpuSeconds(xServerPid_) : 0;
    wakesEnd_ = MainThreadWakeups();
}

void DrawProbe::Stopping() { stopping_ = Clock::now(); }
void DrawProbe::Stopped() { stopped_ = Clock::now(); }

void DrawProbe::Print() const {
    const double wall = std::chrono::duration<double>(end_ - begin_).count();
    // Whole milliseconds that surely passed, and that at most passed, from
    // the timer's start to the last look at its count: a count between the
    // two is the count of a timer that fired every millisecond.
    const long fewest = long(std::chrono::duration<double, std::milli>(stopping_ - started_).count());
    const long most = long(std::chrono::duration<double, std::milli>(stopped_ - starting_).count());
    const long lost = std::max(0L, fewest - ticks_);
    const long extra = std::max(0L, ticks_ - most);
    // With fewest 1000 and most 1002, 990 ticks give 10 lost and 99.00 percent, 1001 ticks give
    // 100, and 1012 give 10 extra and about 101.00.
    const double share = lost ? 100.0 * ticks_ / fewest : extra ? 100.0 * ticks_ / most : 100.0;
    std::printf("seconds=%.2f\nticks=%ld\nelapsed_ms_fewest=%ld\nelapsed_ms_most=%ld\nticks_share_percent=%.2f\n"
                "lost_ticks=%ld\nextra_ticks=%ld\nrepaints_per_second=%.1f\noldest_repaint_ms=%.2f\n"
                "wakeups_per_second=%.1f\nrefresh_hz=%.1f\ncpu_percent=%.2f\nx_cpu_percent=%.2f\nresident_kb=%ld\n",
                wall, ticks_, fewest, most, share, lost, extra, paints_ / wall, oldestMs_, (wakesEnd_ - wakesBegin_) / wall,
                RefreshRate(), 100 * (cpuEnd_ - cpuBegin_) / wall, 100 * (xEnd_ - xBegin_) / wall, ResidentKilobytes());
    std::fflush(stdout);
}

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    // statm counts in pages: with 4096-byte pages, each is 4 kB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long MainThreadWakeups() {
    // On Linux the main thread's id equals the process id.
    std::ifstream status("/proc/self/task/" + std::to_string(getpid()) + "/status");
    std::string line;
    // Matching only at position 0 keeps out the nonvoluntary_ctxt_switches line, which contains
    // the same words.
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
    return 0;
}

double RefreshRate() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->refreshRate() > 0 ? screen->refreshRate() : 60;
}

void RunFor(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
