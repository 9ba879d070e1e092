#pragma once

#include <memory>

#include "component.h"

class TimerSource;

// Calls OnTimer every Interval milliseconds while Enabled, on the UI thread.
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
    const TNotifyEvent& OnTimer() const { return onTimer_; }
    void SetOnTimer(TNotifyEvent handler);

    void ReadProperty(const PropertyValue& value) override;
    void Loaded() override;

private:
    void UpdateTimer();
    void Timer();

    bool enabled_ = true;
    unsigned interval_ = 1000;
    TNotifyEvent onTimer_;
    std::unique_ptr<TimerSource> source_;
};
