#pragma once

#include <cstdint>
#include <memory>

#include "timer_source.h"

// Puts a count of the test's own in place of the kernel's for the timers
// enabled while it lives: `due` intervals have passed, as the test says.
class FakeExpirationCount {
public:
    FakeExpirationCount() {
        instance_ = this;
        saved_ = MakeExpirationCount;
        MakeExpirationCount = [](std::chrono::nanoseconds) -> std::unique_ptr<ExpirationCount> {
            return std::make_unique<Count>();
        };
    }
    ~FakeExpirationCount() {
        MakeExpirationCount = saved_;
        instance_ = nullptr;
    }
    FakeExpirationCount(const FakeExpirationCount&) = delete;
    FakeExpirationCount& operator=(const FakeExpirationCount&) = delete;

    std::uint64_t due = 0;
    // Intervals that pass between any two looks, however soon: a draw whose
    // number changes at every frame, however late the frame.
    std::uint64_t everyRead = 0;

private:
    struct Count : ExpirationCount {
        std::uint64_t Take() override {
            return instance_ ? std::exchange(instance_->due, 0) + instance_->everyRead : 0;
        }
    };
    static inline FakeExpirationCount* instance_ = nullptr;
    std::unique_ptr<ExpirationCount> (*saved_)(std::chrono::nanoseconds) = nullptr;
};
