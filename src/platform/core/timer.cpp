#include "timer.h"

#include <chrono>
#include <cstdint>

#include "application.h"
#include "property_value.h"
#include "timer_scheduler.h"

TTimer::TTimer(TComponent* Owner) : TNonVisualComponent(Owner) {}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    onTimer_ = handler;
    UpdateTimer();
}

void TTimer::ReadProperty(const PropertyValue& value) {
    if (value.Name() == "Enabled") SetEnabled(value.Boolean());
    else if (value.Name() == "Interval") SetInterval(static_cast<unsigned>(value.Integer(0, INT32_MAX)));
    else if (value.Name() == "OnTimer") SetOnTimer(value.Handler());
    else TNonVisualComponent::ReadProperty(value);
}

void TTimer::Loaded() {
    TNonVisualComponent::Loaded();
    UpdateTimer();
}

// Any change starts the count anew. Nothing runs while the form is still
// being read.
void TTimer::UpdateTimer() {
    ticks_.reset();
    if (Loading() || !enabled_ || interval_ == 0 || !onTimer_) return;
    try {
        ticks_ = Application->Timers().Start(std::chrono::milliseconds(interval_), onTimer_, this);
    } catch (...) {
        // A timer that could not start must not read as running, or the next
        // Start would take it for one and never try again.
        enabled_ = false;
        throw;
    }
}
