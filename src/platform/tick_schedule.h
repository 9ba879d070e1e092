#pragma once

#include <chrono>

// When a periodic timer is due. Deadlines lie on a fixed grid,
// start + k * interval, so waking late never shifts the later ticks; the grid
// points that passed while the program was busy are skipped, not made up for.
class TickSchedule {
public:
    using Duration = std::chrono::nanoseconds;
    using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

    TickSchedule(TimePoint start, Duration interval) : next_(start + interval), interval_(interval) {}

    TimePoint Deadline() const { return next_; }

    // Woken at `now`: whether a tick is due, and in any case the next deadline
    // moves to the first grid point after `now`.
    bool Wake(TimePoint now) {
        if (now < next_) return false;
        next_ += ((now - next_) / interval_ + 1) * interval_;
        return true;
    }

private:
    TimePoint next_;
    Duration interval_;
};
