/*
 * Runs the draw's handlers against a fake window that records captions and the timer's state.
 * Button2Click starts the draw, Timer1Timer shows the next number, and Button1Click stops the
 * draw. The position in the cycle lives in the global Counter, not in the window, so it outlasts a
 * window, and FormCreate has to clear it before each run. Counter holds 0 to 5 between ticks while
 * the label shows 1 to 6.
 */
#include <doctest/doctest.h>

#include <stdexcept>
#include <string>

#include "draw_counter.h"
#include "window_operations.h"

using drawing::Counter;
using drawing::DrawLabel;

namespace {

// Stands in for the window: keeps what the draw wrote, as the screen would.
class FakeWindow final : public drawing::WindowOperations {
public:
    // Starting values that FormCreate must leave alone; the first test compares against them.
    std::string number = "0";
    std::string heading = "Turlikon";
    bool timerEnabled = false;
    bool failToEnableTimer = false;

    void SetLabelCaption(DrawLabel label, const std::string& text) override {
        (label == DrawLabel::Number ? number : heading) = text;
    }
    void SetTimerEnabled(bool enabled) override {
        // Throws before the state changes, so a failed start leaves the timer off. Disabling never
        // fails.
        if (enabled && failToEnableTimer) throw std::runtime_error("Not enough timers available");
        timerEnabled = enabled;
    }
    std::string IntToStr(std::int32_t value) const override { return std::to_string(value); }

    // A tick can only come while the timer runs.
    void tick(int times = 1) {
        // REQUIRE ends the test case, so a test that ticks a stopped timer fails here and not at a
        // later comparison.
        REQUIRE(timerEnabled);
        for (int i = 0; i < times; ++i) drawing::Timer1Timer(*this);
    }
};

// A window just created.
struct Created {
    FakeWindow window;
    Created() {
        Counter = 41;  // whatever an earlier run left: FormCreate must clear it
        drawing::FormCreate(window);
    }
};

}  // namespace

TEST_CASE_FIXTURE(Created, "FormCreate resets only the counter") {
    CHECK(Counter == 0);
    CHECK(window.number == "0");
    CHECK(window.heading == "Turlikon");
    CHECK(!window.timerEnabled);
}

TEST_CASE_FIXTURE(Created, "ticks cycle from 1 to 6") {
    struct Row {
        const char* what;
        int ticks;
        const char* shown;
        int counter;
    };
    // A tick adds one and shows the sum, and at 6 Counter goes back to 0 while the label keeps 6.
    // 1000 ticks are 166 full cycles of 6 and 4 more, so both end at 4.
    for (const Row& row : {Row{"first tick shows 1", 1, "1", 1}, Row{"fifth tick shows 5", 5, "5", 5},
                           Row{"sixth tick shows 6, counter wraps", 6, "6", 0},
                           Row{"seventh tick starts over at 1", 7, "1", 1}, Row{"a thousand ticks", 1000, "4", 4}}) {
        CAPTURE(row.what);
        // The fixture is built once for the whole test case, so each row needs a new window and a
        // FormCreate; otherwise Counter would go on from the row before.
        window = FakeWindow{};
        drawing::FormCreate(window);
        drawing::Button2Click(window);
        window.tick(row.ticks);
        CHECK(window.number == row.shown);
        CHECK(Counter == row.counter);
    }
}

TEST_CASE_FIXTURE(Created, "zero is never shown") {
    drawing::Button2Click(window);
    // Ten full cycles: tick i, counted from 0, must show i % 6 + 1, so a 0 at a wrap would fail at
    // once.
    for (int i = 0; i < 60; ++i) {
        window.tick();
        CAPTURE(window.number);
        CHECK(std::stoi(window.number) == i % 6 + 1);
    }
}

TEST_CASE_FIXTURE(Created, "Start shows the drawing heading and keeps the number") {
    drawing::Button2Click(window);
    CHECK(window.timerEnabled);
    // The leading blank belongs to the caption.
    CHECK(window.heading == " Losowanie...");
    CHECK(window.number == "0");
    CHECK(Counter == 0);
}

TEST_CASE_FIXTURE(Created, "Stop before any Start") {
    drawing::Button1Click(window);
    CHECK(!window.timerEnabled);
    CHECK(window.heading == "Wylosowano:");
    CHECK(window.number == "0");
    CHECK(Counter == 0);
}

TEST_CASE_FIXTURE(Created, "Start while drawing goes on with the cycle") {
    drawing::Button2Click(window);
    window.tick(3);
    // Overwritten by hand to prove that a second Start writes the heading again, even with the
    // timer already running.
    window.heading = "stale";
    drawing::Button2Click(window);
    CHECK(window.timerEnabled);
    CHECK(window.heading == " Losowanie...");
    CHECK(Counter == 3);
    window.tick();
    CHECK(window.number == "4");
}

TEST_CASE_FIXTURE(Created, "Stop while stopped changes nothing") {
    drawing::Button2Click(window);
    window.tick(2);
    drawing::Button1Click(window);
    drawing::Button1Click(window);
    CHECK(!window.timerEnabled);
    CHECK(window.heading == "Wylosowano:");
    CHECK(window.number == "2");
    CHECK(Counter == 2);
}

TEST_CASE_FIXTURE(Created, "a draw resumes after Stop from where it stopped") {
    struct Row {
        const char* what;
        int ticks;
        int counterWhenStopped;
        const char* nextShown;
    };
    // After the sixth tick the label says 6 but Counter is 0, so the next tick shows 1. After the
    // fourth both are 4, and the next shows 5.
    for (const Row& row : {Row{"stopped at 4 resumes with 5", 4, 4, "5"}, Row{"stopped at 6 resumes with 1", 6, 0, "1"}}) {
        CAPTURE(row.what);
        window = FakeWindow{};
        drawing::FormCreate(window);
        drawing::Button2Click(window);
        window.tick(row.ticks);
        drawing::Button1Click(window);
        CHECK(window.heading == "Wylosowano:");
        CHECK(window.number == std::to_string(row.ticks));  // the result stays on show
        CHECK(Counter == row.counterWhenStopped);
        drawing::Button2Click(window);
        window.tick();
        CHECK(window.number == row.nextShown);
    }
}

TEST_CASE_FIXTURE(Created, "Start without a timer leaves the heading") {
    // Stop comes first to put a known heading in place. The timer must then be enabled before the
    // heading is written, or a failed Start would announce a draw that is not running.
    drawing::Button1Click(window);
    window.failToEnableTimer = true;
    CHECK_THROWS_AS(drawing::Button2Click(window), std::runtime_error);
    CHECK(window.heading == "Wylosowano:");
    CHECK(!window.timerEnabled);
}
