#pragma once

#include <functional>
#include <utility>

#include "notify_event.h"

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
