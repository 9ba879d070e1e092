#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

// How many intervals of a periodic timer have passed since the last look.
class ExpirationCount {
public:
    virtual ~ExpirationCount() = default;
    virtual std::uint64_t Take() = 0;
};

// Where the timers' intervals are counted.
class TickClock {
public:
    virtual std::unique_ptr<ExpirationCount> StartCount(std::chrono::nanoseconds interval) = 0;

protected:
    ~TickClock() = default;
};

// The monotonic clock, from when each count starts: no interval is lost
// however late the program looks, and a look costs no system call.
class SteadyTickClock final : public TickClock {
public:
    std::unique_ptr<ExpirationCount> StartCount(std::chrono::nanoseconds interval) override;
};
