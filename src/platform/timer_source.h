#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "tick_schedule.h"

class QSocketNotifier;

// A kernel timer (timerfd) watched by the event loop: wakes on the grid of
// its TickSchedule and calls `tick` once per wake, however late the wake was.
class TimerSource : public QObject {
public:
    // Throws EOutOfResources when the kernel gives no timer.
    TimerSource(std::chrono::milliseconds interval, std::function<void()> tick);
    ~TimerSource() override;

private:
    void Wake();
    void Arm(std::chrono::nanoseconds interval);

    int fd_ = -1;
    TickSchedule schedule_;
    std::function<void()> tick_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
