#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "component.h"

class ExpirationCount;
class WakeSource;

// Calls OnTimer once for every Interval milliseconds that pass while it is
// Enabled, in order, on the UI thread. The clock counts the intervals; an
// interval shorter than a display frame does not wake the program for each
// one, since no screen could show them: the ticks due are delivered once a
// frame, and before any other handler runs, so that a click sees every tick
// that fell due before it. Only after a gap of more than a second, as when
// the process was stopped, are ticks dropped: a second's worth is delivered.
class TTimer : public TNonVisualComponent {
public:
    static constexpr const char* ClassName = "TTimer";

    explicit TTimer(TComponent* Owner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    // Throws EOutOfResources when no timer can be had; it then stays disabled.
    void SetEnabled(bool enabled);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned milliseconds);
    TNotifyEvent OnTimer() const { return onTimer_; }
    void SetOnTimer(TNotifyEvent handler);

    void ReadProperty(const PropertyValue& value) override;
    void Loaded() override;

    // Delivers the ticks due on every running timer, unless a delivery is
    // already under way further up the stack.
    static void DeliverAllDue();
    // The frame pace changed (see FramePaceHook): running timers wake at
    // the new one.
    static void FramePaceChanged();
    // The compositor gives a frame: delivers the ticks due, and puts off the
    // wake of every timer faster than frames, whose pace the frames now set.
    // Returns whether one of those delivered a tick, so that the caller asks
    // for the next frame; one that delivered none changed nothing to show.
    static bool FrameShown();

private:
    void UpdateTimer();
    std::chrono::nanoseconds WakePeriod() const;
    std::uint64_t DeliverDue();
    bool FramePaced() const;
    std::uint64_t MostTicksADelivery() const;

    bool enabled_ = true;
    unsigned interval_ = 1000;
    TNotifyEvent onTimer_;
    std::unique_ptr<ExpirationCount> count_;
    std::unique_ptr<WakeSource> wake_;
    std::uint64_t run_ = 0;  // which run of the timer the count belongs to
};
