#include "timer_scheduler.h"

#include <algorithm>

#include "dispatch.h"


ScheduledTicks::ScheduledTicks(std::chrono::milliseconds interval, TNotifyEvent tick, TObject* sender,
                               std::uint64_t serial)
    : interval_(interval), tick_(tick), sender_(sender), serial_(serial) {}

ScheduledTicks::~ScheduledTicks() {
    if (scheduler_) std::erase(scheduler_->running_, this);
}

TimerScheduler::TimerScheduler(FramePace& frames) : frames_(frames) { frames_.Listen(this); }

// A timer that outlives its scheduler no longer runs.
TimerScheduler::~TimerScheduler() {
    for (ScheduledTicks* ticks : running_) ticks->scheduler_ = nullptr;
}

void TimerScheduler::InstallClock(TickClock* clock) { clock_ = clock ? clock : &steadyClock_; }

std::unique_ptr<ScheduledTicks> TimerScheduler::Start(std::chrono::milliseconds interval, TNotifyEvent tick,
                                                      TObject* sender) {
    std::unique_ptr<ScheduledTicks> ticks(new ScheduledTicks(interval, tick, sender, ++lastSerial_));
    ticks->count_ = clock_->StartCount(interval);
    ticks->wake_ = frames_.StartWake(WakePeriod(interval), [this, serial = ticks->serial_] { OwnWake(serial); });
    ticks->scheduler_ = this;
    running_.push_back(ticks.get());
    if (FramePaced(*ticks)) frames_.WantFrame();
    return ticks;
}

ScheduledTicks* TimerScheduler::Find(std::uint64_t serial) const {
    const auto found = std::find_if(running_.begin(), running_.end(),
                                    [serial](const ScheduledTicks* ticks) { return ticks->serial_ == serial; });
    return found == running_.end() ? nullptr : *found;
}

// Each running timer, by serial: a tick's handler may stop, start or free
// timers on the way, and one no longer running is skipped.
template <typename Each>
void TimerScheduler::ForEachRunning(Each each) {
    std::vector<std::uint64_t> serials;
    for (const ScheduledTicks* ticks : running_) serials.push_back(ticks->serial_);
    for (const std::uint64_t serial : serials)
        if (ScheduledTicks* ticks = Find(serial)) each(*ticks);
}

// A timer faster than frames, on its own wake, is the frame: its ticks'
// repaints wait for the last. Where the compositor gives the frames, this
// wake means one is late: it is asked for again.
void TimerScheduler::OwnWake(std::uint64_t serial) {
    ScheduledTicks* ticks = Find(serial);
    if (!ticks) return;
    const bool paced = FramePaced(*ticks);
    if (paced && !frames_.CompositorGivesFrames()) frames_.RunOwnFrame([this, ticks] { DeliverDue(*ticks); });
    else DeliverDue(*ticks);
    if (paced) frames_.WantFrame();
}

// Once a frame of the screen the ticks are shown on, or once an interval
// where that is longer. With no frames to show, every two seconds: the count
// goes on, and a delivery takes every tick of a second past its wake. Where
// the compositor gives the frames, the timer's own wake comes only where
// they have stopped for longer than a slow compositor takes for one (weston
// nested in X gives one every 24 ms at 60 Hz).
std::chrono::nanoseconds TimerScheduler::WakePeriod(std::chrono::milliseconds interval) const {
    const std::chrono::nanoseconds pace = frames_.Pace();
    const std::chrono::nanoseconds frameWake =
        pace == NoFrames ? std::chrono::seconds(2) : frames_.CompositorGivesFrames() ? pace * 4 : pace;
    return std::max<std::chrono::nanoseconds>(interval, frameWake);
}

bool TimerScheduler::FramePaced(const ScheduledTicks& ticks) const {
    return ticks.wake_ && ticks.wake_->Period() > ticks.interval_;
}

void TimerScheduler::FramePaceChanged() {
    ForEachRunning([this](ScheduledTicks& ticks) {
        const std::chrono::nanoseconds period = WakePeriod(ticks.interval_);
        if (ticks.wake_->Period() == period) return;
        // What fell due at the old pace is delivered by its rules first: a
        // window back in sight after two seconds hidden has two seconds of
        // ticks due, which at the pace of frames would read as a stop.
        const std::uint64_t serial = ticks.serial_;
        DeliverDue(ticks);
        if (ScheduledTicks* still = Find(serial)) still->wake_->SetPeriod(period);
    });
}

bool TimerScheduler::FrameGiven() {
    if (delivering_) return false;
    bool ticked = false;
    ForEachRunning([this, &ticked](ScheduledTicks& ticks) {
        // Before the ticks: a tick's handler may free its timer.
        const bool paced = FramePaced(ticks);
        if (paced) ticks.wake_->SetPeriod(ticks.wake_->Period());
        if (DeliverDue(ticks) > 0 && paced) ticked = true;
    });
    return ticked;
}

void TimerScheduler::DeliverAllDue() {
    // Every tick's own dispatch comes through here: nothing to do then.
    if (delivering_) return;
    ForEachRunning([this](ScheduledTicks& ticks) { DeliverDue(ticks); });
}

// Never re-entered: a tick whose handler opens a modal box leaves the ticks
// that fall due meanwhile to the next delivery after it. Each tick goes to
// the timer it fell due on, for as long as that runs: a handler may free it,
// or stop it and start it anew, which counts from then.
std::uint64_t TimerScheduler::DeliverDue(ScheduledTicks& ticks) {
    if (delivering_) return 0;
    delivering_ = true;
    const std::uint64_t serial = ticks.serial_;
    const TNotifyEvent tick = ticks.tick_;
    TObject* const sender = ticks.sender_;
    const std::uint64_t due = std::min(ticks.count_->Take(), MostTicksADelivery(ticks));
    for (std::uint64_t left = due; left > 0 && Find(serial); --left) Dispatch(tick, sender);
    delivering_ = false;
    return due;
}

// A loop that was late, even by a loaded machine's standards, is late by well
// under a second past its wake, and every tick it missed is delivered. A
// longer gap means the process was stopped (Ctrl-Z, a debugger, a frozen
// cgroup, a paused machine): a second's worth past the wake is delivered and
// the rest dropped, as a message-driven timer drops what it cannot deliver,
// so that the window answers at once after a stop of any length.
std::uint64_t TimerScheduler::MostTicksADelivery(const ScheduledTicks& ticks) const {
    const std::chrono::nanoseconds most = std::chrono::seconds(1) + ticks.wake_->Period();
    return std::max<std::uint64_t>(1, most / ticks.interval_);
}
