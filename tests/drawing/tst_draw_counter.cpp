/*
 * Runs the draw's handlers under Qt Test against a fake window that records captions and the
 * timer's state. Qt Test calls init() before each test function and each data row, and finds the
 * tests as private slots through the moc output included at the end. One test object serves them
 * all, and the draw's position is in the global Counter, so init() has to renew both. Button2Click
 * starts the draw, Timer1Timer advances it and Button1Click stops it.
 */
#include <QtTest>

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
    std::string number = "0";
    std::string heading = "Turlikon";
    bool timerEnabled = false;
    // Makes the next enabling throw. The new window assigned in init() clears it again, so it does
    // not reach another test.
    bool failToEnableTimer = false;

    void SetLabelCaption(DrawLabel label, const std::string& text) override {
        (label == DrawLabel::Number ? number : heading) = text;
    }
    void SetTimerEnabled(bool enabled) override {
        if (enabled && failToEnableTimer) throw std::runtime_error("Not enough timers available");
        timerEnabled = enabled;
    }
    std::string IntToStr(std::int32_t value) const override { return std::to_string(value); }

    // A tick can only come while the timer runs.
    void tick(int times = 1) {
        // A failed QVERIFY records the failure and returns from the function it stands in, here
        // tick() and not the test that called it.
        QVERIFY(timerEnabled);
        for (int i = 0; i < times; ++i) drawing::Timer1Timer(*this);
    }
};

}  // namespace

class DrawCounterTest : public QObject {
    Q_OBJECT

    FakeWindow window;

private slots:
    void init() {
        // Goes before FormCreate, so the values that FormCreate must not touch are known ones.
        window = FakeWindow{};
        Counter = 41;  // whatever an earlier run left: FormCreate must clear it
        drawing::FormCreate(window);
    }

    void formCreateResetsOnlyTheCounter() {
        QCOMPARE(Counter, 0);
        QCOMPARE(window.number, "0");
        QCOMPARE(window.heading, "Turlikon");
        QVERIFY(!window.timerEnabled);
    }

    // Qt Test pairs this with the slot of the same name without _data and runs that slot once a
    // row. The column names and types must match the QFETCH lines there.
    void ticksCycleFromOneToSix_data() {
        QTest::addColumn<int>("ticks");
        // A string literal streamed into a row is stored as a QString, so the column has that type
        // and the std::string from the window is converted before the comparison.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("counter");
        QTest::newRow("first tick shows 1") << 1 << "1" << 1;
        QTest::newRow("fifth tick shows 5") << 5 << "5" << 5;
        QTest::newRow("sixth tick shows 6, counter wraps") << 6 << "6" << 0;
        QTest::newRow("seventh tick starts over at 1") << 7 << "1" << 1;
        // 1000 = 166 * 6 + 4, so the cycle stands at 4.
        QTest::newRow("a thousand ticks") << 1000 << "4" << 4;
    }
    void ticksCycleFromOneToSix() {
        QFETCH(int, ticks);
        QFETCH(QString, shown);
        QFETCH(int, counter);
        drawing::Button2Click(window);
        window.tick(ticks);
        QCOMPARE(QString::fromStdString(window.number), shown);
        QCOMPARE(Counter, counter);
    }

    void zeroIsNeverShown() {
        drawing::Button2Click(window);
        for (int i = 0; i < 60; ++i) {
            window.tick();
            const int shown = std::stoi(window.number);
            // The range is checked before the exact value, so a 0 or a 7 is reported with the text
            // that was on show.
            QVERIFY2(shown >= 1 && shown <= 6, window.number.c_str());
            // Tick i, counted from 0, shows i % 6 + 1: i = 5 gives 6 and i = 6 gives 1 again.
            QCOMPARE(shown, i % 6 + 1);
        }
    }

    void startShowsDrawingHeadingAndKeepsTheNumber() {
        drawing::Button2Click(window);
        QVERIFY(window.timerEnabled);
        QCOMPARE(window.heading, " Losowanie...");
        // Start alone draws nothing; the old number stays until the first tick.
        QCOMPARE(window.number, "0");
        QCOMPARE(Counter, 0);
    }

    void stopBeforeAnyStart() {
        drawing::Button1Click(window);
        QVERIFY(!window.timerEnabled);
        QCOMPARE(window.heading, "Wylosowano:");
        QCOMPARE(window.number, "0");
        QCOMPARE(Counter, 0);
    }

    void startWhileDrawingGoesOnWithTheCycle() {
        drawing::Button2Click(window);
        window.tick(3);
        // Without this the heading would already be right, and the check below could not tell
        // whether the second Start wrote it.
        window.heading = "stale";
        drawing::Button2Click(window);
        QVERIFY(window.timerEnabled);
        QCOMPARE(window.heading, " Losowanie...");
        QCOMPARE(Counter, 3);
        window.tick();
        QCOMPARE(window.number, "4");
    }

    void stopWhileStoppedChangesNothing() {
        drawing::Button2Click(window);
        window.tick(2);
        drawing::Button1Click(window);
        // The second Stop finds the timer off and must leave the number and Counter at 2.
        drawing::Button1Click(window);
        QVERIFY(!window.timerEnabled);
        QCOMPARE(window.heading, "Wylosowano:");
        QCOMPARE(window.number, "2");
        QCOMPARE(Counter, 2);
    }

    void resumeAfterStop_data() {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("counterWhenStopped");
        QTest::addColumn<QString>("nextShown");
        QTest::newRow("stopped at 4 resumes with 5") << 4 << 4 << "5";
        // At the sixth tick Counter wraps to 0 while the window still shows 6, so the number on
        // show cannot stand in for Counter.
        QTest::newRow("stopped at 6 resumes with 1") << 6 << 0 << "1";
    }
    void resumeAfterStop() {
        QFETCH(int, ticks);
        QFETCH(int, counterWhenStopped);
        QFETCH(QString, nextShown);
        drawing::Button2Click(window);
        window.tick(ticks);
        drawing::Button1Click(window);
        QCOMPARE(window.heading, "Wylosowano:");
        QCOMPARE(window.number, std::to_string(ticks));  // the result stays on show
        QCOMPARE(Counter, counterWhenStopped);
        drawing::Button2Click(window);
        window.tick();
        QCOMPARE(QString::fromStdString(window.number), nextShown);
    }

    void startWithoutATimerLeavesTheHeading() {
        // Puts the stopped heading in place first. As enabling the timer throws, that heading
        // survives only if Start enables the timer before it writes its own.
        drawing::Button1Click(window);
        window.failToEnableTimer = true;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, drawing::Button2Click(window));
        QCOMPARE(window.heading, "Wylosowano:");
        QVERIFY(!window.timerEnabled);
    }
};

// Runs the tests without an application object; these need none, as the window is a plain fake.
QTEST_APPLESS_MAIN(DrawCounterTest)
#include "tst_draw_counter.moc"
