#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

#include "frame_pace.h"

class QSocketNotifier;

// Wakes the event loop every `period`, through a kernel timer that the loop
// watches, and calls `wake`. Throws EOutOfResources when the kernel gives no
// timer.
class WakeSource : public QObject, public Wake {
    Q_OBJECT

public:
    WakeSource(std::chrono::nanoseconds period, std::function<void()> wake);
    ~WakeSource() override;

    std::chrono::nanoseconds Period() const override { return period_; }
    void SetPeriod(std::chrono::nanoseconds period) override;

private:
    void Woken();

    int fd_ = -1;
    std::chrono::nanoseconds period_;
    std::function<void()> wake_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
