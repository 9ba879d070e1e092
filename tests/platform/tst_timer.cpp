#include <QtTest>

#include <chrono>
#include <vector>

#include "event_loop.h"
#include "exceptions.h"
#include "fd_exhaustion.h"
#include "tick_schedule.h"
#include "timer.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

TickSchedule::TimePoint At(std::chrono::microseconds t) { return TickSchedule::TimePoint(t); }

// A timer wired to a handler that notes when each tick came.
struct TickingTimer {
    TTimer timer{nullptr};
    std::vector<Clock::time_point> ticks;
    std::function<void()> extra;

    explicit TickingTimer(unsigned interval = 1) {
        timer.Loaded();
        timer.SetEnabled(false);
        timer.SetInterval(interval);
        timer.SetOnTimer([this](TObject*) {
            ticks.push_back(Clock::now());
            if (extra) extra();
        });
    }
};

// The most ticks a 1 ms timer may have given since `start`.
long MostTicksSince(Clock::time_point start) {
    return std::chrono::ceil<std::chrono::milliseconds>(Clock::now() - start).count();
}

}  // namespace

class TimerTest : public QObject {
    Q_OBJECT

private slots:
    void scheduleKeepsAFixedGrid_data() {
        QTest::addColumn<QList<int>>("wakesUs");    // when the loop woke, in microseconds
        QTest::addColumn<QList<int>>("ticked");     // whether each wake ran a tick
        QTest::addColumn<int>("deadlineUs");        // the deadline after the last wake
        QTest::newRow("on time") << QList<int>{1000, 2000, 3000} << QList<int>{1, 1, 1} << 4000;
        QTest::newRow("late wakes do not shift the grid")
            << QList<int>{1300, 2250, 3900} << QList<int>{1, 1, 1} << 4000;
        QTest::newRow("a busy spell drops its ticks, one tick after it")
            << QList<int>{1000, 7400, 8000} << QList<int>{1, 1, 1} << 9000;
        QTest::newRow("an early wake runs nothing") << QList<int>{1000, 1500, 2000} << QList<int>{1, 0, 1} << 3000;
        QTest::newRow("waking exactly on a later grid point")
            << QList<int>{3000} << QList<int>{1} << 4000;
    }
    void scheduleKeepsAFixedGrid() {
        QFETCH(QList<int>, wakesUs);
        QFETCH(QList<int>, ticked);
        QFETCH(int, deadlineUs);
        TickSchedule schedule(At(0us), 1ms);
        QCOMPARE(schedule.Deadline(), At(1000us));
        for (int i = 0; i < wakesUs.size(); ++i)
            QCOMPARE(int(schedule.Wake(At(std::chrono::microseconds(wakesUs[i])))), ticked[i]);
        QCOMPARE(schedule.Deadline(), At(std::chrono::microseconds(deadlineUs)));
    }

    void ticksOnTheUiThreadWhileEnabled() {
        TickingTimer t;
        Qt::HANDLE uiThread = QThread::currentThreadId();
        bool elsewhere = false;
        t.extra = [&] { elsewhere |= QThread::currentThreadId() != uiThread; };
        const auto start = Clock::now();
        t.timer.SetEnabled(true);
        RunEventLoop(1000ms);
        t.timer.SetEnabled(false);
        QVERIFY2(t.ticks.size() >= 500, qPrintable(QString::number(t.ticks.size())));
        QVERIFY(long(t.ticks.size()) <= MostTicksSince(start));
        QVERIFY(!elsewhere);
        const auto stopped = t.ticks.size();
        QTest::qWait(50);
        QCOMPARE(t.ticks.size(), stopped);
    }

    void enablingAgainAddsNoSecondTimer() {
        TickingTimer t;
        const int before = OpenFileDescriptors();
        const auto start = Clock::now();
        t.timer.SetEnabled(true);
        const int running = OpenFileDescriptors();
        QCOMPARE(running, before + 1);
        t.timer.SetEnabled(true);
        QCOMPARE(OpenFileDescriptors(), running);
        RunEventLoop(300ms);
        QVERIFY(long(t.ticks.size()) <= MostTicksSince(start));  // one timer's worth, not two
        t.timer.SetEnabled(false);
        QCOMPARE(OpenFileDescriptors(), before);
    }

    void aBusySpellGivesOneLateTickNotABurst() {
        TickingTimer t;
        t.extra = [&] {
            if (t.ticks.size() == 20) QTest::qSleep(50);  // blocks the loop, as a slow handler would
        };
        t.timer.SetEnabled(true);
        RunEventLoop(150ms);
        t.timer.SetEnabled(false);
        QVERIFY(t.ticks.size() >= 40);
        const auto busyEnd = t.ticks[19] + 50ms;
        const auto inWindow = std::count_if(t.ticks.begin() + 20, t.ticks.end(), [&](Clock::time_point tick) {
            return tick >= busyEnd && tick < busyEnd + 5ms;
        });
        // 5 ms after the spell hold about 5 grid points; a replay of the 50 missed would be far more.
        QVERIFY2(inWindow <= 8, qPrintable(QString::number(inWindow)));
    }

    void disablingFromItsOwnHandlerIsSafe() {
        TickingTimer t;
        t.extra = [&] { t.timer.SetEnabled(false); };
        t.timer.SetEnabled(true);
        QTRY_COMPARE(t.ticks.size(), 1u);
        QTest::qWait(20);
        QCOMPARE(t.ticks.size(), 1u);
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
        QTRY_VERIFY(!t.ticks.empty());
    }

    void nothingTicksWhileTheFormIsRead() {
        TTimer timer(nullptr);
        int ticks = 0;
        timer.SetInterval(1);
        timer.SetOnTimer([&](TObject*) { ++ticks; });  // enabled by default, but still loading
        QTest::qWait(20);
        QCOMPARE(ticks, 0);
        timer.Loaded();
        QTRY_VERIFY(ticks > 0);
    }
};

QTEST_MAIN(TimerTest)
#include "tst_timer.moc"
