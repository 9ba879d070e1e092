#include <QtTest>

#include <chrono>
#include <vector>

#include "dispatch.h"
#include "event_loop.h"
#include "exceptions.h"
#include "fake_count.h"
#include "fd_exhaustion.h"
#include "frame_period.h"
#include "function_handler.h"
#include "test_main.h"
#include "timer.h"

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
        static std::chrono::nanoseconds pace;
        const auto saved = FramePaceHook;
        FramePaceHook = [] { return pace; };
        pace = 60s;  // a frame that does not come while this test runs
        TickingTimer t;
        FakeExpirationCount fake;
        t.timer.SetEnabled(true);
        fake.due = 3;
        RunEventLoop(50ms);
        QCOMPARE(t.ticks, 0);
        pace = 10ms;
        TTimer::FramePaceChanged();
        QTRY_COMPARE(t.ticks, 3);  // at the new pace, long before the old one's frame
        t.timer.SetEnabled(false);
        FramePaceHook = saved;
    }

    // Hidden, the timer wakes every two seconds; back in sight, the ticks
    // of up to those two seconds are all delivered, not cut to the second
    // that a delivery at the pace of frames allows.
    void aPaceChangeDeliversWhatFellDueBeforeIt() {
        static std::chrono::nanoseconds pace;
        const auto saved = FramePaceHook;
        FramePaceHook = [] { return pace; };
        pace = NoFrames;
        FakeExpirationCount fake;
        TickingTimer t;
        t.timer.SetEnabled(true);
        fake.due = 1900;  // 1.9 s hidden, since its last wake
        pace = 16667us;
        TTimer::FramePaceChanged();
        TTimer::DeliverAllDue();  // as the window's return does, and any Stop
        QCOMPARE(t.ticks, 1900L);
        t.timer.SetEnabled(false);
        FramePaceHook = saved;
    }

    // On its own wake a frame-paced timer tells when a frame's ticks begin
    // and end, so that their repaints can wait for the last; a timer slower
    // than frames, and a delivery before a handler, say nothing.
    void aFrameWakeBracketsItsTicks() {
        static std::vector<std::pair<bool, long>> calls;
        static const long* ticks;
        const auto saved = FrameTicksHook;
        FrameTicksHook = [](bool starting) { calls.emplace_back(starting, *ticks); };
        calls.clear();
        FakeExpirationCount fake;
        TickingTimer t;
        ticks = &t.ticks;
        t.timer.SetEnabled(true);
        fake.due = 16;
        QTRY_VERIFY(calls.size() >= 2);
        QCOMPARE(calls[0], std::make_pair(true, 0L));
        QCOMPARE(calls[1], std::make_pair(false, 16L));
        const std::size_t seen = calls.size();
        fake.due = 3;
        TTimer::DeliverAllDue();  // as before a click's handler
        QCOMPARE(t.ticks, 19);
        QCOMPARE(calls.size(), seen);
        t.timer.SetEnabled(false);

        TickingTimer slow(200);
        ticks = &slow.ticks;
        slow.timer.SetEnabled(true);
        fake.due = 1;
        QTRY_COMPARE(slow.ticks, 1L);  // on its own wake, one interval on
        QCOMPARE(calls.size(), seen);
        slow.timer.SetEnabled(false);
        FrameTicksHook = saved;
    }

    // Where the compositor gives the frames: each delivers the ticks due and
    // says whether to ask for the next; the timer's own wake is put off by
    // every frame, and asks for one where frames stop; a timer slower than
    // frames is not paced by them.
    void framesFromTheCompositorPaceTheTicks() {
        static std::chrono::nanoseconds pace;
        static int asked;
        const auto savedPace = FramePaceHook;
        const auto savedWanted = FramesWantedHook;
        FramePaceHook = [] { return pace; };
        FramesWantedHook = [] { ++asked; };
        pace = 80ms;  // the timer's own wake, for frames that stop coming
        asked = 0;
        FakeExpirationCount fake;
        TickingTimer t;
        t.timer.SetEnabled(true);
        QCOMPARE(asked, 1);  // the first frame is asked for as the timer starts
        for (int frame = 0; frame < 6; ++frame) {
            RunEventLoop(30ms);  // frames sooner than the timer's own wake
            fake.due = 16;
            QVERIFY(TTimer::FrameShown());
        }
        QCOMPARE(t.ticks, 6 * 16);
        QCOMPARE(asked, 1);  // put off by every frame, it never woke
        QVERIFY(!TTimer::FrameShown());  // nothing due: nothing to show, no frame asked
        fake.due = 5;
        QTRY_COMPARE(t.ticks, 6 * 16 + 5);  // no more frames: its own wake delivers
        QTRY_COMPARE(asked, 2);             // and asks for a frame again
        t.timer.SetEnabled(false);

        TickingTimer slow(200);  // slower than frames: its interval paces it
        slow.timer.SetEnabled(true);
        fake.due = 1;
        QVERIFY(!TTimer::FrameShown());
        QCOMPARE(slow.ticks, 1);  // still delivered before the frame
        slow.timer.SetEnabled(false);
        FramePaceHook = savedPace;
        FramesWantedHook = savedWanted;
    }
};

TURLIKON_TEST_MAIN(TimerTest)
#include "tst_timer.moc"
