#include "draw_probe.h"

#include <QEvent>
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
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) { stime = std::stol(field); break; }
    }
    return double(utime + stime) / sysconf(_SC_CLK_TCK);
}

}  // namespace

DrawProbe::DrawProbe(int xServerPid) : xServerPid_(xServerPid) {}

void DrawProbe::Watch(QObject* numberDisplay) { numberDisplay->installEventFilter(this); }

void DrawProbe::Tick() {
    if (measuring_) ticks_.push_back(Clock::now());
}

bool DrawProbe::eventFilter(QObject*, QEvent* event) {
    if (measuring_ && event->type() == QEvent::Paint) ++paints_;
    return false;
}

void DrawProbe::Begin() {
    ticks_.clear();
    ticks_.reserve(200000);
    paints_ = 0;
    begin_ = Clock::now();
    cpuBegin_ = OwnCpuSeconds();
    xBegin_ = xServerPid_ ? ProcessCpuSeconds(xServerPid_) : 0;
    measuring_ = true;
}

void DrawProbe::End() {
    measuring_ = false;
    end_ = Clock::now();
    cpuEnd_ = OwnCpuSeconds();
    xEnd_ = xServerPid_ ? ProcessCpuSeconds(xServerPid_) : 0;
}

void DrawProbe::Print() const {
    const double wall = std::chrono::duration<double>(end_ - begin_).count();
    std::vector<double> intervals;
    for (std::size_t i = 1; i < ticks_.size(); ++i)
        intervals.push_back(std::chrono::duration<double, std::milli>(ticks_[i] - ticks_[i - 1]).count());
    const long late = std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms >= 1.5; });
    std::sort(intervals.begin(), intervals.end());
    const auto at = [&](double q) { return intervals.empty() ? 0.0 : intervals[std::size_t(q * (intervals.size() - 1))]; };
    std::printf("seconds=%.2f\nticks=%zu\nticks_per_second=%.1f\ninterval_p50_ms=%.3f\ninterval_p99_ms=%.3f\n"
                "interval_max_ms=%.3f\nlate_ticks=%ld\nrepaints_per_second=%.1f\ncpu_percent=%.2f\nx_cpu_percent=%.2f\n"
                "resident_kb=%ld\n",
                wall, ticks_.size(), ticks_.size() / wall, at(0.5), at(0.99), intervals.empty() ? 0 : intervals.back(), late,
                paints_ / wall, 100 * (cpuEnd_ - cpuBegin_) / wall, 100 * (xEnd_ - xBegin_) / wall, ResidentKilobytes());
    std::fflush(stdout);
}

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void RunFor(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
