#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "frame_pace.h"
#include "notify_event.h"
#include "tick_clock.h"

class TimerScheduler;

// One periodic timer in the schedule, from its start to its destruction.
class ScheduledTicks {
public:
    ~ScheduledTicks();
    ScheduledTicks(const ScheduledTicks&) = delete;
    ScheduledTicks& operator=(const ScheduledTicks&) = delete;

private:
    friend class TimerScheduler;
    ScheduledTicks(std::chrono::milliseconds interval, TNotifyEvent tick, TObject* sender, std::uint64_t serial);

    std::chrono::milliseconds interval_;
    TNotifyEvent tick_;
    TObject* sender_;
    std::uint64_t serial_;  // never reused: a tick's handler may free this and start another
    TimerScheduler* scheduler_ = nullptr;
    std::unique_ptr<ExpirationCount> count_;
    std::unique_ptr<Wake> wake_;
};

// Delivers the ticks of every running periodic timer, in order, on the UI
// thread. The clock counts the intervals; an interval shorter than a
// display frame does not wake the program for each one, since no screen
// could show them: the ticks due are delivered once a frame, and before
// any other handler runs, so that a click sees every tick that fell due
// before it. Only after a gap of more than a second, as when the process
// was stopped, are ticks dropped: a second's worth is delivered.
class TimerScheduler : public FrameListener {
public:
    // Listens to `frames` from now on; the application owns both.
    explicit TimerScheduler(FramePace& frames);
    ~TimerScheduler();
    TimerScheduler(const TimerScheduler&) = delete;
    TimerScheduler& operator=(const TimerScheduler&) = delete;

    // Where the timers started from now on count their intervals: `clock`,
    // or the monotonic clock where nullptr. Tests count with their own.
    void InstallClock(TickClock* clock);

    // Dispatches `tick` from `sender` once for every `interval` that passes
    // from now until the result is destroyed. Throws EOutOfResources when
    // no kernel timer can be had.
    std::unique_ptr<ScheduledTicks> Start(std::chrono::milliseconds interval, TNotifyEvent tick, TObject* sender);

    // Delivers the ticks due on every running timer, unless a delivery is
    // already under way further up the stack.
    void DeliverAllDue();

    // Running timers wake at the new pace, after what fell due at the old.
    void FramePaceChanged() override;
    // Delivers the ticks due, and puts off the wake of every timer faster
    // than frames, whose pace the frames now set. True where one of those
    // delivered a tick; one that delivered none changed nothing to show.
    bool FrameGiven() override;

private:
    friend class ScheduledTicks;
    ScheduledTicks* Find(std::uint64_t serial) const;
    template <typename Each>
    void ForEachRunning(Each each);
    void OwnWake(std::uint64_t serial);
    std::uint64_t DeliverDue(ScheduledTicks& ticks);
    std::chrono::nanoseconds WakePeriod(std::chrono::milliseconds interval) const;
    bool FramePaced(const ScheduledTicks& ticks) const;
    std::uint64_t MostTicksADelivery(const ScheduledTicks& ticks) const;

    FramePace& frames_;
    SteadyTickClock steadyClock_;
    TickClock* clock_ = &steadyClock_;
    std::vector<ScheduledTicks*> running_;
    std::uint64_t lastSerial_ = 0;
    bool delivering_ = false;
};
