#include "timer_source.h"

#include <QSocketNotifier>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

#include "exceptions.h"

namespace {

TickSchedule::TimePoint Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return TickSchedule::TimePoint(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

timespec ToTimespec(std::chrono::nanoseconds t) {
    return {static_cast<time_t>(t.count() / 1000000000), static_cast<long>(t.count() % 1000000000)};
}

}  // namespace

TimerSource::TimerSource(std::chrono::milliseconds interval, std::function<void()> tick)
    : schedule_(Now(), interval), tick_(std::move(tick)) {
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0) throw EOutOfResources("Not enough timers available");
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, &TimerSource::Wake);
    Arm(interval);
}

TimerSource::~TimerSource() {
    notifier_.reset();
    close(fd_);
}

// The kernel repeats the first deadline every interval: the same grid as
// the schedule's, kept without a system call per tick.
void TimerSource::Arm(std::chrono::nanoseconds interval) {
    itimerspec grid{};
    grid.it_value = ToTimespec(schedule_.Deadline().time_since_epoch());
    grid.it_interval = ToTimespec(interval);
    timerfd_settime(fd_, TFD_TIMER_ABSTIME, &grid, nullptr);
}

void TimerSource::Wake() {
    // However many grid points passed since the last wake, one tick runs.
    std::uint64_t expirations = 0;
    if (read(fd_, &expirations, sizeof expirations) != sizeof expirations) return;
    const bool due = schedule_.Wake(Now());
    // The handler may disable the timer and so free this source: run a copy,
    // and touch nothing after it.
    if (due) {
        const auto tick = tick_;
        tick();
    }
}
