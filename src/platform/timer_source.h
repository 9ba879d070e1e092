#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;

// How many intervals of a periodic timer have passed since the last look.
class ExpirationCount {
public:
    virtual ~ExpirationCount() = default;
    virtual std::uint64_t Take() = 0;
};

// Counted on the monotonic clock from when it is made, so no interval is
// lost however late the program looks.
std::unique_ptr<ExpirationCount> ClockExpirationCount(std::chrono::nanoseconds interval);

// Where timers get their count; tests put a count of their own here.
extern std::unique_ptr<ExpirationCount> (*MakeExpirationCount)(std::chrono::nanoseconds interval);

// Wakes the event loop every `period`, through a kernel timer that the loop
// watches, and calls `wake`. Throws EOutOfResources when the kernel gives no
// timer.
class WakeSource : public QObject {
    Q_OBJECT

public:
    WakeSource(std::chrono::nanoseconds period, std::function<void()> wake);
    ~WakeSource() override;

    std::chrono::nanoseconds Period() const { return period_; }
    // From now on, the next wake one new period from now.
    void SetPeriod(std::chrono::nanoseconds period);

private:
    void Wake();

    int fd_ = -1;
    std::chrono::nanoseconds period_;
    std::function<void()> wake_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
