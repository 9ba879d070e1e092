/*
 * Tests TimerScheduler without real time or real frames. A fixture joins a fake pace, which hands
 * out wakes and frames, and a fake clock, which counts passed intervals, to one scheduler whose
 * tick handler counts its calls. A test moves the clock by hand, then lets the scheduler look by a
 * wake, a given frame, a change of pace or DeliverAllDue, and compares the ticks. Moving the clock
 * alone delivers nothing; ticks come at the next look.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "exceptions.h"
#include "function_handler.h"
#include "timer_scheduler.h"

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

namespace {

constexpr nanoseconds kFrame = 16'666'667ns;  // 60 Hz

// The platform's frames and wakes, as the test says: a wake comes only when
// the test wakes it.
class FakePace final : public FramePace {
public:
    nanoseconds pace = kFrame;
    bool compositor = false;
    bool noTimers = false;
    int framesWanted = 0;
    int ownFrames = 0;
    bool inOwnFrame = false;

    // Lists itself in pace.wakes for as long as it lives, so the list holds just the live wakes,
    // and a test can read their number and periods from it. It keeps a reference to the pace,
    // which must outlive it.
    struct FakeWake final : Wake {
        FakeWake(FakePace& p, nanoseconds n, std::function<void()> w) : pace(p), period(n), wake(std::move(w)) {
            pace.wakes.push_back(this);
        }
        ~FakeWake() override { std::erase(pace.wakes, this); }
        nanoseconds Period() const override { return period; }
        void SetPeriod(nanoseconds n) override { period = n; }
        FakePace& pace;
        nanoseconds period;
        std::function<void()> wake;
    };
    std::vector<FakeWake*> wakes;

    nanoseconds Pace() const override { return pace; }
    bool CompositorGivesFrames() const override { return compositor; }
    // Counts requests only while the compositor gives frames, so framesWanted stays 0 in the tests
    // of the program's own frames.
    void WantFrame() override {
        if (compositor) ++framesWanted;
    }
    void Listen(FrameListener* listener) override { listeners.push_back(listener); }
    // The flag is up only while the work runs, so a tick handler can tell whether it was called
    // inside an own frame.
    void RunOwnFrame(const std::function<void()>& work) override {
        ++ownFrames;
        inOwnFrame = true;
        work();
        inOwnFrame = false;
    }
    std::unique_ptr<Wake> StartWake(nanoseconds period, std::function<void()> wake) override {
        // Throws before a wake is made, so a failed start leaves nothing in wakes.
        if (noTimers) throw EOutOfResources("Not enough timers available");
        return std::make_unique<FakeWake>(*this, period, std::move(wake));
    }

    void SetPace(nanoseconds newPace) {
        // The new pace is stored before the listeners hear of it, so a listener that asks Pace()
        // gets the new value.
        pace = newPace;
        for (FrameListener* listener : listeners) listener->FramePaceChanged();
    }
    // Each wake as its timer fires; a wake may free its own or another.
    void WakeAll() {
        // Walks a copy, since a wake may add or remove entries in the list. Each pointer is looked
        // up in the live list before use, so a wake freed by an earlier one is skipped and not
        // dereferenced.
        const std::vector<FakeWake*> now = wakes;
        for (FakeWake* wake : now)
            if (std::find(wakes.begin(), wakes.end(), wake) != wakes.end()) {
                // The function is copied out because the call may destroy the FakeWake that holds
                // it, and a std::function must not be destroyed while it runs.
                const auto call = wake->wake;
                call();
            }
    }
    bool GiveFrame() {
        bool wanted = false;
        // The |= does not short-circuit, so each listener gets the frame even after one has
        // already asked for the next.
        for (FrameListener* listener : listeners) wanted |= listener->FrameGiven();
        return wanted;
    }

private:
    std::vector<FrameListener*> listeners;
};

// Time passes when the test says.
class FakeClock final : public TickClock {
public:
    nanoseconds now{0};

    std::unique_ptr<ExpirationCount> StartCount(nanoseconds interval) override {
        return std::make_unique<Count>(*this, interval);
    }

private:
    struct Count final : ExpirationCount {
        Count(FakeClock& c, nanoseconds i) : clock(c), interval(i), start(c.now) {}
        // Gives the whole intervals passed since the last call. It counts from the start and
        // subtracts what was taken, so a part of an interval is not lost between calls: at 1 ms, a
        // look at 250 ms gives 250, one at 253 ms gives 3, and another at the same time gives 0.
        std::uint64_t Take() override {
            const auto whole = static_cast<std::uint64_t>((clock.now - start) / interval);
            return whole - std::exchange(taken, whole);
        }
        FakeClock& clock;
        nanoseconds interval;
        nanoseconds start;
        std::uint64_t taken = 0;
    };
};

// The pace and the clock are declared before the scheduler, so they are built before it and
// destroyed after it. A timer held in a test's local variable goes before all of them.
struct Scheduler {
    FakePace pace;
    FakeClock clock;
    TimerScheduler scheduler{pace};
    long ticks = 0;
    // Runs after the count has gone up, so a handler set here sees its own tick included in ticks.
    std::function<void()> extra;
    FunctionHandler onTick{[this](TObject*) {
        ++ticks;
        if (extra) extra();
    }};

    // The fake clock goes in before a timer starts, so that its intervals are counted in the
    // test's time.
    Scheduler() { scheduler.InstallClock(&clock); }
    std::unique_ptr<ScheduledTicks> Start(std::chrono::milliseconds interval = 1ms) {
        return scheduler.Start(interval, onTick.Event(), nullptr);
    }
};

}  // namespace

TEST_CASE_FIXTURE(Scheduler, "every interval that passes is delivered once, however late the look") {
    const auto timer = Start();
    clock.now += 250ms;
    pace.WakeAll();
    CHECK(ticks == 250);
    clock.now += 3ms;
    scheduler.DeliverAllDue();  // as before a click's handler
    CHECK(ticks == 253);
    scheduler.DeliverAllDue();
    CHECK(ticks == 253);
}

TEST_CASE_FIXTURE(Scheduler, "a timer wakes once a frame, or once an interval where that is longer") {
    struct Row {
        const char* what;
        std::chrono::milliseconds interval;
        nanoseconds pace;
        bool compositor;
        nanoseconds wake;
    };
    // The wake period is the longer of the interval and what the pace allows: one frame, four
    // frames (about 67 ms) as a fallback beside the compositor, or 2 s where there are no frames.
    // The timer dies at the end of each pass, so each row again finds a single wake.
    for (const Row& row : {Row{"faster than frames", 1ms, kFrame, false, kFrame},
                           Row{"the compositor's frames; the own wake only where they stop", 1ms, kFrame, true, kFrame * 4},
                           Row{"nobody sees the frames", 1ms, NoFrames, false, 2s},
                           Row{"slower than frames", 100ms, kFrame, false, 100ms}}) {
        CAPTURE(row.what);
        pace.pace = row.pace;
        pace.compositor = row.compositor;
        const auto timer = Start(row.interval);
        REQUIRE(pace.wakes.size() == 1);
        CHECK(pace.wakes.front()->Period() == row.wake);
    }
}

TEST_CASE_FIXTURE(Scheduler, "a change of pace delivers what fell due at the old pace, then wakes at the new") {
    pace.pace = NoFrames;
    const auto timer = Start();
    clock.now += 2s;  // hidden for two seconds: every tick of them is owed
    pace.SetPace(kFrame);
    CHECK(ticks == 2000);
    CHECK(pace.wakes.front()->Period() == kFrame);
    clock.now += 5ms;
    // The 5 ms since the last change are delivered within the call, before a 2 s wake could hold
    // them back: 2000 + 5 = 2005.
    pace.SetPace(NoFrames);
    CHECK(ticks == 2005);
    CHECK(pace.wakes.front()->Period() == 2s);
}

TEST_CASE_FIXTURE(Scheduler, "after a stop of the process, a second's worth past the wake is delivered and the rest dropped") {
    const auto timer = Start();
    clock.now += 60s;
    pace.WakeAll();
    // The limit is one second plus the wake period: 1016.67 ms / 1 ms is 1016 in whole ticks, out
    // of the 60000 that passed.
    CHECK(ticks == (1s + kFrame) / 1ms);
    clock.now += 5ms;
    scheduler.DeliverAllDue();
    // Just the 5 new ticks come, 1021 in all, so the dropped ones are gone and not merely put off.
    CHECK(ticks == (1s + kFrame) / 1ms + 5);
}

TEST_CASE_FIXTURE(Scheduler, "a tick's handler may free its timer, or start another, which counts from then") {
    auto timer = Start();
    std::unique_ptr<ScheduledTicks> other;
    extra = [&] {
        if (ticks == 3) {
            timer.reset();
            other = Start();
        }
    };
    clock.now += 10ms;
    scheduler.DeliverAllDue();
    CHECK(ticks == 3);  // the freed timer's other 7 went with it
    CHECK(pace.wakes.size() == 1);
    clock.now += 4ms;
    scheduler.DeliverAllDue();
    // The other timer was started at 10 ms, so it owes 4 ticks at 14 ms and none for the time
    // before: 3 + 4 = 7.
    CHECK(ticks == 7);
}

TEST_CASE_FIXTURE(Scheduler, "a delivery is never re-entered: a handler that opens a modal loop leaves the rest to the next") {
    const auto timer = Start();
    int nested = 0;
    // Each tick lets 1 ms more fall due and then tries both ways in, DeliverAllDue and a given
    // frame. Either would raise ticks here if delivery could nest.
    extra = [&] {
        const long before = ticks;
        clock.now += 1ms;
        scheduler.DeliverAllDue();
        pace.GiveFrame();
        if (ticks != before) ++nested;
    };
    clock.now += 2ms;
    scheduler.DeliverAllDue();
    CHECK(nested == 0);
    CHECK(ticks == 2);
    scheduler.DeliverAllDue();
    CHECK(ticks == 4);  // the 2 ms that passed in the handlers
}

// Each subcase runs the test from the top with a new fixture, so the counts of one do not reach
// the other.
TEST_CASE_FIXTURE(Scheduler, "a frame-paced timer's own wake is a frame; where the compositor gives frames, it asks for them") {
    SUBCASE("the program's own frames") {
        bool inFrame = false;
        extra = [&] { inFrame = pace.inOwnFrame; };
        const auto timer = Start();
        clock.now += 17ms;
        pace.WakeAll();
        CHECK(pace.ownFrames == 1);
        CHECK(inFrame);
        CHECK(pace.framesWanted == 0);
    }
    SUBCASE("the compositor's frames") {
        pace.compositor = true;
        const auto timer = Start();
        CHECK(pace.framesWanted == 1);
        clock.now += 17ms;
        CHECK(pace.GiveFrame());  // ticks delivered: the next frame is wanted
        CHECK(ticks == 17);
        CHECK_FALSE(pace.GiveFrame());  // nothing changed for it to show
        // 80 ms is longer than the fallback wake of four frames, about 67 ms. That wake asks for a
        // frame, the second request after the one made at the start, and runs no frame of its own.
        clock.now += 80ms;  // the frames stopped: the own wake asks again
        pace.WakeAll();
        CHECK(pace.ownFrames == 0);
        CHECK(pace.framesWanted == 2);
    }
}

TEST_CASE_FIXTURE(Scheduler, "a timer slower than frames is no frame of its own") {
    const auto timer = Start(100ms);
    clock.now += 100ms;
    pace.WakeAll();
    CHECK(ticks == 1);
    CHECK(pace.ownFrames == 0);
    // The wake has already delivered the tick, and a timer this slow does not keep frames coming.
    CHECK_FALSE(pace.GiveFrame());
}

TEST_CASE_FIXTURE(Scheduler, "with no timer to be had, nothing starts") {
    pace.noTimers = true;
    CHECK_THROWS_AS(Start(), EOutOfResources);
    pace.noTimers = false;
    // A timer left half started would owe 5 ticks by now; none may come.
    clock.now += 5ms;
    scheduler.DeliverAllDue();
    CHECK(ticks == 0);
}
