#pragma once

#include <functional>
#include <utility>

#include "notify_event.h"
#include "timer.h"

// Events are methods of objects; this object's method runs a function, for
// tests and benchmarks that count or wrap a form's own handler. It must
// outlive every event made from it.
class FunctionHandler : public TObject {
public:
    explicit FunctionHandler(std::function<void(TObject* Sender)> body) : body_(std::move(body)) {}
    TNotifyEvent Event() { return {this, &FunctionHandler::Call}; }

private:
    void Call(TObject* Sender) { body_(Sender); }
    std::function<void(TObject*)> body_;
};

// A timer's handler for one scope, and the old one back when the scope ends,
// however it ends: a check that fails half way must leave the timer no
// handler whose function is gone, for the next test's ticks to call.
// Declare it after the handler that it installs.
class TimerHandlerFor {
public:
    TimerHandlerFor(TTimer* timer, TNotifyEvent handler) : timer_(timer), old_(timer->OnTimer()) {
        timer_->SetOnTimer(handler);
    }
    ~TimerHandlerFor() { timer_->SetOnTimer(old_); }
    TimerHandlerFor(const TimerHandlerFor&) = delete;
    TimerHandlerFor& operator=(const TimerHandlerFor&) = delete;

private:
    TTimer* timer_;
    TNotifyEvent old_;
};
