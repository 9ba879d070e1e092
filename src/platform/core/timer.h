#pragma once

#include <memory>

#include "component.h"

class ScheduledTicks;

// Calls OnTimer once for every Interval milliseconds that pass while it is
// Enabled, in order, on the UI thread, as the scheduler delivers them (see
// timer_scheduler.h). Its handler may free it, or its owner, or change any
// of its properties.
class TTimer : public TNonVisualComponent {
public:
    static constexpr const char* ClassName = "TTimer";

    explicit TTimer(TComponent* Owner);
    ~TTimer() override;

    // Each setter throws EOutOfResources when the timer would run and no
    // kernel timer can be had; it is then disabled, and the next
    // SetEnabled(true) tries again.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned milliseconds);
    TNotifyEvent OnTimer() const { return onTimer_; }
    void SetOnTimer(TNotifyEvent handler);

    void ReadProperty(const PropertyValue& value) override;
    void Loaded() override;

private:
    void UpdateTimer();

    bool enabled_ = true;
    unsigned interval_ = 1000;
    TNotifyEvent onTimer_;
    std::unique_ptr<ScheduledTicks> ticks_;
};
