#include <QtTest>

#include <chrono>
#include <vector>

#include "qt_application.h"
#include "dispatch.h"
#include "event_loop.h"
#include "exceptions.h"
#include "fake_count.h"
#include "fd_exhaustion.h"
#include "fake_frames.h"
#include "function_handler.h"
#include "component.h"
#include "test_main.h"
#include "timer.h"
#include "timer_scheduler.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// A timer wired to a handler that notes each tick.
struct TickingTimer {
    TTimer timer{nullptr};
    long ticks = 0;
    std::function<void()> extra;
    FunctionHandler onTimer{[this](TObject*) {
        ++ticks;
        if (extra) extra();
    }};

    explicit TickingTimer(unsigned interval = 1) {
        timer.Loaded();
        timer.SetEnabled(false);
        timer.SetInterval(interval);
        timer.SetOnTimer(onTimer.Event());
    }
};

long Milliseconds(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

// Any handler, dispatched as a click would be.
void AnEvent() {
    FunctionHandler nothing([](TObject*) {});
    Dispatch(nothing.Event(), nullptr);
}

}  // namespace

class TimerTest : public QObject {
    Q_OBJECT

private slots:
    // However busy the machine, the kernel counts every interval: after any
    // event, the ticks are exactly the whole milliseconds since enabling.
    void countsEveryIntervalExactly() {
        TickingTimer t;
        const Qt::HANDLE uiThread = QThread::currentThreadId();
        bool elsewhere = false;
        t.extra = [&] { elsewhere |= QThread::currentThreadId() != uiThread; };
        const auto beforeEnabling = Clock::now();
        t.timer.SetEnabled(true);
        const auto afterEnabling = Clock::now();
        RunEventLoop(200ms);
        QTest::qSleep(30);  // a busy spell: its ticks are owed, not lost
        const auto beforeLooking = Clock::now();
        AnEvent();
        const auto afterLooking = Clock::now();
        QVERIFY2(t.ticks >= Milliseconds(beforeLooking - afterEnabling) &&
                     t.ticks <= Milliseconds(afterLooking - beforeEnabling),
                 qPrintable(QString("%1 ticks in %2 ms").arg(t.ticks).arg(Milliseconds(afterLooking - beforeEnabling))));
        QVERIFY(!elsewhere);
        t.timer.SetEnabled(false);
        const long stopped = t.ticks;
        RunEventLoop(50ms);
        AnEvent();
        QCOMPARE(t.ticks, stopped);
    }

    // Ticks shorter than a frame are delivered once a frame, not once each.
    void shortIntervalsAreDeliveredInFrames() {
        TickingTimer t;
        int deliveries = 0;
        long inThisDelivery = 0;
        t.extra = [&] {
            if (++inThisDelivery == 1) ++deliveries;
        };
        t.timer.SetEnabled(true);
        const auto start = Clock::now();
        while (Clock::now() - start < 300ms) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            inThisDelivery = 0;
        }
        t.timer.SetEnabled(false);
        QVERIFY(t.ticks > 0);
        // 300 ms hold 18 frames at 60 Hz; one wake per tick would be 300.
        QVERIFY2(deliveries <= 25, qPrintable(QString("%1 deliveries of %2 ticks").arg(deliveries).arg(t.ticks)));
    }

    void enablingAgainAddsNoSecondTimer() {
        TickingTimer t;
        const int before = OpenFileDescriptors();
        const auto beforeEnabling = Clock::now();
        t.timer.SetEnabled(true);
        const int running = OpenFileDescriptors();
        QVERIFY(running > before);
        t.timer.SetEnabled(true);
        QCOMPARE(OpenFileDescriptors(), running);
        RunEventLoop(100ms);
        AnEvent();
        QVERIFY(t.ticks <= Milliseconds(Clock::now() - beforeEnabling));  // one timer's worth, not two
        t.timer.SetEnabled(false);
        QCOMPARE(OpenFileDescriptors(), before);
    }

    void disablingFromItsOwnHandlerIsSafe() {
        TickingTimer t;
        FakeExpirationCount fake;
        t.extra = [&] { t.timer.SetEnabled(false); };
        t.timer.SetEnabled(true);
        fake.due = 5;
        AnEvent();
        QCOMPARE(t.ticks, 1);  // the rest of that count went with the timer
        RunEventLoop(30ms);
        QCOMPARE(t.ticks, 1);
    }

    // A tick's handler may free its timer or the timer's owner, or change
    // any of the timer's properties, with ticks still due: the rest of the
    // count goes with the timer it belonged to.
    void aTickMayFreeOrChangeItsOwnTimer_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<long>("afterTwoDeliveries");  // of five ticks due each
        QTest::newRow("frees the timer") << QString("frees the timer") << 1L;
        QTest::newRow("frees the owner") << QString("frees the owner") << 1L;
        QTest::newRow("disables it") << QString("disables it") << 1L;
        QTest::newRow("sets another interval") << QString("sets another interval") << 1L + 5;
        QTest::newRow("sets another handler") << QString("sets another handler") << 1L;
        QTest::newRow("disables and enables it") << QString("disables and enables it") << 2L;
    }
    void aTickMayFreeOrChangeItsOwnTimer() {
        QFETCH(QString, what);
        QFETCH(long, afterTwoDeliveries);
        FakeExpirationCount fake;
        auto* owner = new TComponent(nullptr);
        auto* timer = new TTimer(owner);
        long ticks = 0;
        FunctionHandler other([](TObject*) {});
        FunctionHandler onTimer([&](TObject*) {
            ++ticks;
            if (what == "frees the timer") delete timer;
            else if (what == "frees the owner") delete owner;
            else if (what == "disables it") timer->SetEnabled(false);
            else if (what == "sets another interval") timer->SetInterval(2);
            else if (what == "sets another handler") timer->SetOnTimer(other.Event());
            else {
                timer->SetEnabled(false);
                timer->SetEnabled(true);
            }
        });
        timer->Loaded();
        timer->SetInterval(1);
        timer->SetOnTimer(onTimer.Event());
        fake.due = 5;
        AnEvent();
        QCOMPARE(ticks, 1L);
        fake.due = 5;
        AnEvent();  // a timer still running counts anew from its change
        QCOMPARE(ticks, afterTwoDeliveries);
        if (what != "frees the owner") delete owner;
    }

    // A tick whose handler opens a modal box: the ticks that fall due while
    // it is open wait for the delivery after it, in order, never inside it.
    void aDeliveryIsNeverReenteredFromAModalLoop() {
        FakeExpirationCount fake;
        TickingTimer t;
        long inTheBox = -1;
        t.extra = [&] {
            if (t.ticks != 1) return;
            fake.due = 5;  // falling due as the box opens
            const long before = t.ticks;
            RunEventLoop(60ms);  // the box's own loop: the timer's wakes come in it
            AnEvent();           // and a click in the box
            inTheBox = t.ticks - before;
        };
        t.timer.SetEnabled(true);
        fake.due = 1;
        QTRY_COMPARE(t.ticks, 6L);
        QCOMPARE(inTheBox, 0L);
        t.timer.SetEnabled(false);
    }

    // A setter that needs a new kernel timer and gets none leaves the timer
    // disabled, as SetEnabled does: the next enabling tries again.
    void aSetterWithNoTimerToGiveLeavesItDisabled_data() {
        QTest::addColumn<QString>("setter");
        QTest::newRow("Interval") << QString("Interval");
        QTest::newRow("OnTimer") << QString("OnTimer");
    }
    void aSetterWithNoTimerToGiveLeavesItDisabled() {
        QFETCH(QString, setter);
        TTimer timer(nullptr);
        long ticks = 0;
        FunctionHandler onTimer([&](TObject*) { ++ticks; });
        timer.Loaded();  // enabled, but with nothing to run it does not run
        timer.SetInterval(setter == "Interval" ? 0 : 1);
        if (setter == "Interval") timer.SetOnTimer(onTimer.Event());
        {
            FileDescriptorExhaustion exhaustion;
            QVERIFY(exhaustion.exhausted());
            QVERIFY_THROWS_EXCEPTION(EOutOfResources, setter == "Interval" ? timer.SetInterval(1)
                                                                            : timer.SetOnTimer(onTimer.Event()));
            QVERIFY(!timer.Enabled());
        }
        timer.SetEnabled(true);
        QTRY_VERIFY(ticks > 0);
    }

    void noTimerLeftMeansAnErrorAndStayingDisabled() {
        TickingTimer t;
        {
            FileDescriptorExhaustion exhaustion;
            QVERIFY(exhaustion.exhausted());
            try {
                t.timer.SetEnabled(true);
                QFAIL("enabled without a timer");
            } catch (const EOutOfResources& error) {
                QCOMPARE(error.Message(), "Not enough timers available");
            }
            QVERIFY(!t.timer.Enabled());
        }
        t.timer.SetEnabled(true);  // the next try, with descriptors free again, works
        QTRY_VERIFY(t.ticks > 0);
    }

    void nothingTicksWhileTheFormIsRead() {
        TTimer timer(nullptr);
        int ticks = 0;
        timer.SetInterval(1);
        FunctionHandler count([&](TObject*) { ++ticks; });
        timer.SetOnTimer(count.Event());  // enabled by default, but still loading
        QTest::qWait(20);
        AnEvent();
        QCOMPARE(ticks, 0);
        timer.Loaded();
        QTRY_VERIFY(ticks > 0);
    }

    // A long interval wakes for itself, once per interval.
    void aLongIntervalTicksOnItsOwn() {
        TickingTimer t(40);
        t.timer.SetEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(t.ticks >= 2, 2000);
        t.timer.SetEnabled(false);
    }

    // The window moved to a screen of another refresh rate: a running timer
    // wakes at the new screen's pace from then on, not at its first one's.
    void aRunningTimerFollowsTheFramePace() {
        FakeFrames frames(60s);  // a frame that does not come while this test runs
        TickingTimer t;
        FakeExpirationCount fake;
        t.timer.SetEnabled(true);
        frames.SetPace(10ms);
        fake.due = 3;  // after the change: only a wake at the new pace delivers them
        QTRY_COMPARE_WITH_TIMEOUT(t.ticks, 3L, 2000);  // long before the old one's frame
        t.timer.SetEnabled(false);
    }

    // Hidden, the timer wakes every two seconds; back in sight, the ticks
    // of up to those two seconds are all delivered, not cut to the second
    // that a delivery at the pace of frames allows.
    void aPaceChangeDeliversWhatFellDueBeforeIt() {
        FakeFrames frames(NoFrames);
        FakeExpirationCount fake;
        TickingTimer t;
        t.timer.SetEnabled(true);
        fake.due = 1900;  // 1.9 s hidden, since its last wake
        frames.SetPace(16667us);
        QCOMPARE(t.ticks, 1900L);
        t.timer.SetEnabled(false);
    }

    // The ticks of a long gap are cut to a second's worth past the wake, and
    // a frame-paced timer hidden wakes every two seconds, not every frame.
    void aDeliveryTakesAtMostASecondPastItsWake_data() {
        QTest::addColumn<std::chrono::nanoseconds>("pace");
        QTest::addColumn<long>("most");
        QTest::newRow("in sight, 60 Hz") << std::chrono::nanoseconds(16667us) << 1016L;
        QTest::newRow("in sight, 10 Hz") << std::chrono::nanoseconds(100ms) << 1100L;
        QTest::newRow("hidden") << NoFrames << 3000L;
    }
    void aDeliveryTakesAtMostASecondPastItsWake() {
        QFETCH(std::chrono::nanoseconds, pace);
        QFETCH(long, most);
        FakeFrames frames(pace);
        FakeExpirationCount fake;
        TickingTimer t;
        t.timer.SetEnabled(true);
        fake.due = 100000;  // 100 s stopped
        Application->Timers().DeliverAllDue();
        QCOMPARE(t.ticks, most);
        fake.due = 5;
        Application->Timers().DeliverAllDue();
        QCOMPARE(t.ticks, most + 5);  // and the rest is dropped, not owed
        t.timer.SetEnabled(false);
    }

    // On its own wake a frame-paced timer's ticks are a frame: the repaints
    // they ask for wait for the last, and are then made at once. A timer
    // slower than frames, and a delivery before a handler, hold nothing.
    void aFrameWakeHoldsItsTicksRepaints() {
        struct Paint : HeldPaint {
            Paint() : HeldPaint(QtApplication().frames) {}
            const long* ticks = nullptr;
            std::vector<long> paintedAfter;
            void PaintHeld() override { paintedAfter.push_back(*ticks); }
        } paint;
        FakeFrames frames(16667us);
        FakeExpirationCount fake;
        std::vector<bool> held;
        TickingTimer t;
        paint.ticks = &t.ticks;
        t.extra = [&] {
            held.push_back(QtApplication().frames.HoldsPaints());
            if (held.back()) QtApplication().frames.HoldPaint(&paint);
        };
        t.timer.SetEnabled(true);
        fake.due = 16;
        QTRY_COMPARE(t.ticks, 16L);
        QCOMPARE(held, std::vector<bool>(16, true));
        QCOMPARE(paint.paintedAfter, std::vector<long>{16});  // once, after the last
        held.clear();
        fake.due = 3;
        Application->Timers().DeliverAllDue();  // as before a click's handler
        QCOMPARE(held, std::vector<bool>(3, false));
        t.timer.SetEnabled(false);

        TickingTimer slow(200);
        slow.extra = [&] { held.push_back(QtApplication().frames.HoldsPaints()); };
        held.clear();
        slow.timer.SetEnabled(true);
        fake.due = 1;
        QTRY_COMPARE(slow.ticks, 1L);  // on its own wake, one interval on
        QCOMPARE(held, std::vector<bool>{false});
        slow.timer.SetEnabled(false);
    }

    // Where the compositor gives the frames: each delivers the ticks due and
    // says whether to ask for the next; the timer's own wake is put off by
    // every frame, and asks for one where frames stop; a timer slower than
    // frames is not paced by them, and the compositor's frames hold nothing.
    void framesFromTheCompositorPaceTheTicks() {
        FakeFrames frames(20ms, true);  // the timer's own wake is four frames: 80 ms
        FakeExpirationCount fake;
        TickingTimer t;
        bool held = false;
        t.extra = [&] { held |= QtApplication().frames.HoldsPaints(); };
        t.timer.SetEnabled(true);
        QCOMPARE(frames.FramesWanted(), 1);  // the first frame is asked for as the timer starts
        for (int frame = 0; frame < 6; ++frame) {
            RunEventLoop(30ms);  // frames sooner than the timer's own wake
            fake.due = 16;
            QVERIFY(frames.GiveFrame());
        }
        QCOMPARE(t.ticks, 6 * 16);
        QCOMPARE(frames.FramesWanted(), 1);  // put off by every frame, it never woke
        QVERIFY(!frames.GiveFrame());        // nothing due: nothing to show, no frame asked
        fake.due = 5;
        QTRY_COMPARE(t.ticks, 6 * 16 + 5);  // no more frames: its own wake delivers
        QTRY_COMPARE(frames.FramesWanted(), 2);  // and asks for a frame again
        QVERIFY(!held);
        t.timer.SetEnabled(false);

        TickingTimer slow(200);  // slower than frames: its interval paces it
        slow.timer.SetEnabled(true);
        fake.due = 1;
        QVERIFY(!frames.GiveFrame());
        QCOMPARE(slow.ticks, 1);  // still delivered before the frame
        slow.timer.SetEnabled(false);
    }
};

TURLIKON_TEST_MAIN(TimerTest)
#include "tst_timer.moc"
