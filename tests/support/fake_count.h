#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "application.h"
#include "tick_clock.h"
#include "timer_scheduler.h"

// Counts the intervals of the timers enabled while it lives in place of
// the monotonic clock: `due` intervals have passed, as the test says.
class FakeExpirationCount : private TickClock {
public:
    FakeExpirationCount() { Application->Timers().InstallClock(this); }
    ~FakeExpirationCount() {
        *self_ = nullptr;  // the counts already made count nothing more
        Application->Timers().InstallClock(nullptr);
    }
    FakeExpirationCount(const FakeExpirationCount&) = delete;
    FakeExpirationCount& operator=(const FakeExpirationCount&) = delete;

    std::uint64_t due = 0;
    // Intervals that pass between any two looks, however soon: a draw whose
    // number changes at every frame, however late the frame.
    std::uint64_t everyRead = 0;

private:
    // A count may outlive the clock that made it: it then counts nothing.
    struct Count : ExpirationCount {
        explicit Count(std::shared_ptr<FakeExpirationCount*> owner) : owner_(std::move(owner)) {}
        std::uint64_t Take() override {
            FakeExpirationCount* clock = *owner_;
            return clock ? std::exchange(clock->due, 0) + clock->everyRead : 0;
        }
        std::shared_ptr<FakeExpirationCount*> owner_;
    };
    std::unique_ptr<ExpirationCount> StartCount(std::chrono::nanoseconds) override {
        return std::make_unique<Count>(self_);
    }

    std::shared_ptr<FakeExpirationCount*> self_ = std::make_shared<FakeExpirationCount*>(this);
};
