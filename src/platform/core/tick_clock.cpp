/*
 * Counts the whole intervals passed on the steady clock, each look returning those not yet
 * reported.
 */
#include "tick_clock.h"

#include <utility>

namespace {

// The intervals whole since the start, less those already taken.
class SteadyCount : public ExpirationCount {
public:
    explicit SteadyCount(std::chrono::nanoseconds interval)
        : interval_(interval), start_(std::chrono::steady_clock::now()) {}
    // Divides the time since the fixed start, so remainders carry over: at 10 ms, looks after 25
    // and 31 ms return 2 and 1.
    std::uint64_t Take() override {
        const auto whole = static_cast<std::uint64_t>((std::chrono::steady_clock::now() - start_) / interval_);
        return whole - std::exchange(taken_, whole);
    }

private:
    std::chrono::nanoseconds interval_;
    std::chrono::steady_clock::time_point start_;
    std::uint64_t taken_ = 0;
};

}  // namespace

std::unique_ptr<ExpirationCount> SteadyTickClock::StartCount(std::chrono::nanoseconds interval) {
    return std::make_unique<SteadyCount>(interval);
}
