#include "timer.h"

#include <algorithm>
#include <vector>

#include "dispatch.h"
#include "frame_period.h"
#include "property_value.h"
#include "timer_source.h"

namespace {

std::vector<TTimer*> running;
bool delivering = false;

bool Running(const TTimer* timer) { return std::find(running.begin(), running.end(), timer) != running.end(); }

// Each running timer, on a copy of the list: a tick's handler may stop,
// start or free timers on the way, and one no longer running is skipped.
template <typename Each>
void ForEachRunning(Each each) {
    for (TTimer* timer : std::vector<TTimer*>(running))
        if (Running(timer)) each(timer);
}

}  // namespace

TTimer::TTimer(TComponent* Owner) : TNonVisualComponent(Owner) {}

TTimer::~TTimer() { std::erase(running, this); }

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    try {
        UpdateTimer();
    } catch (...) {
        // A timer that could not start must not read as running, or the next
        // Start would take it for one and never try again.
        enabled_ = false;
        throw;
    }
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

void TTimer::UpdateTimer() {
    ++run_;
    std::erase(running, this);
    wake_.reset();
    count_.reset();
    // Nothing runs while the form is still being read.
    if (Loading() || !enabled_ || interval_ == 0 || !onTimer_) return;
    const std::chrono::nanoseconds interval = std::chrono::milliseconds(interval_);
    auto count = MakeExpirationCount(interval);
    wake_ = std::make_unique<WakeSource>(WakePeriod(), [this] {
        // The ticks may free this timer: only what is known before them is
        // used after.
        const bool paced = FramePaced();
        if (paced && FrameTicksHook) FrameTicksHook(true);
        DeliverDue();
        if (paced && FrameTicksHook) FrameTicksHook(false);
        // Where the compositor paces the frames, this wake means a frame is
        // late: ask again.
        if (paced && FramesWantedHook) FramesWantedHook();
    });
    count_ = std::move(count);
    running.push_back(this);
    BeforeHandlerHook = &TTimer::DeliverAllDue;
    if (FramePaced() && FramesWantedHook) FramesWantedHook();
}

bool TTimer::FramePaced() const { return wake_ && wake_->Period() > std::chrono::milliseconds(interval_); }

// Once a frame of the screen the ticks are shown on, or once an interval
// where that is longer. With no frames to show, every two seconds: the
// count goes on, and a delivery takes every tick of a second past its wake.
std::chrono::nanoseconds TTimer::WakePeriod() const {
    const std::chrono::nanoseconds pace = FramePaceHook();
    return std::max<std::chrono::nanoseconds>(std::chrono::milliseconds(interval_),
                                              pace == NoFrames ? std::chrono::seconds(2) : pace);
}

void TTimer::FramePaceChanged() {
    ForEachRunning([](TTimer* timer) {
        const std::chrono::nanoseconds period = timer->WakePeriod();
        if (!timer->wake_ || timer->wake_->Period() == period) return;
        // What fell due at the old pace is delivered by its rules first: a
        // window back in sight after two seconds hidden has two seconds of
        // ticks due, which at the pace of frames would read as a stop.
        timer->DeliverDue();
        if (Running(timer) && timer->wake_) timer->wake_->SetPeriod(period);
    });
}

bool TTimer::FrameShown() {
    if (delivering) return false;
    bool ticked = false;
    ForEachRunning([&ticked](TTimer* timer) {
        // Before the ticks: a tick's handler may free its timer.
        const bool paced = timer->FramePaced();
        if (paced) timer->wake_->SetPeriod(timer->wake_->Period());
        if (timer->DeliverDue() > 0 && paced) ticked = true;
    });
    return ticked;
}

void TTimer::DeliverAllDue() {
    // Every tick's own dispatch comes through here: nothing to do then.
    if (delivering) return;
    ForEachRunning([](TTimer* timer) { timer->DeliverDue(); });
}

// Never re-entered: a tick whose handler opens a modal box leaves the ticks
// that fall due meanwhile to the next delivery after it.
std::uint64_t TTimer::DeliverDue() {
    if (delivering || !count_) return 0;
    delivering = true;
    const std::uint64_t run = run_;
    const std::uint64_t due = std::min(count_->Take(), MostTicksADelivery());
    for (std::uint64_t left = due; left > 0 && run_ == run; --left) Dispatch(onTimer_, this);
    delivering = false;
    return due;
}

// A loop that was late, even by a loaded machine's standards, is late by well
// under a second past its wake, and every tick it missed is delivered. A
// longer gap means the process was stopped (Ctrl-Z, a debugger, a frozen
// cgroup, a paused machine): a second's worth past the wake is delivered and
// the rest dropped, as a message-driven timer drops what it cannot deliver,
// so that the window answers at once after a stop of any length.
std::uint64_t TTimer::MostTicksADelivery() const {
    const std::chrono::nanoseconds most = std::chrono::seconds(1) + (wake_ ? wake_->Period() : WakePeriod());
    return std::max<std::uint64_t>(1, most / std::chrono::milliseconds(interval_));
}
