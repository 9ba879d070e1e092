#include "wake_source.h"

#include <QSocketNotifier>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

#include "exceptions.h"

namespace {

timespec ToTimespec(std::chrono::nanoseconds t) {
    return {static_cast<time_t>(t.count() / 1000000000), static_cast<long>(t.count() % 1000000000)};
}

// Every period, the first one period from now.
void Arm(int fd, std::chrono::nanoseconds period) {
    const itimerspec every{ToTimespec(period), ToTimespec(period)};
    timerfd_settime(fd, 0, &every, nullptr);
}

// A periodic kernel timer.
int OpenTimer(std::chrono::nanoseconds period) {
    const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) throw EOutOfResources("Not enough timers available");
    Arm(fd, period);
    return fd;
}

// Expirations since the last read; none is an error (EAGAIN) that reads as 0.
std::uint64_t ReadExpirations(int fd) {
    std::uint64_t expirations = 0;
    return read(fd, &expirations, sizeof expirations) == sizeof expirations ? expirations : 0;
}

}  // namespace

WakeSource::WakeSource(std::chrono::nanoseconds period, std::function<void()> wake)
    : fd_(OpenTimer(period)), period_(period), wake_(std::move(wake)) {
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, &WakeSource::Woken);
}

WakeSource::~WakeSource() {
    notifier_.reset();
    close(fd_);
}

void WakeSource::SetPeriod(std::chrono::nanoseconds period) {
    period_ = period;
    Arm(fd_, period);
}

void WakeSource::Woken() {
    // Read first, whatever `wake` then does: the loop watches for a count
    // to read, and would wake again at once for one left unread.
    ReadExpirations(fd_);
    // `wake` may free this source: run a copy, and touch nothing after it.
    const auto wake = wake_;
    wake();
}
