#include <QtTest>

#include "control_peer.h"
#include "qt_application.h"
#include "Unit1.h"
#include "application.h"
#include "draw_counter.h"
#include "event_loop.h"
#include "fake_count.h"
#include "frame_clock.h"
#include "function_handler.h"
#include "modal_box.h"
#include "test_main.h"

using namespace std::chrono_literals;

namespace {

QString Number() { return QString::fromStdString(Form1->Label1->Caption()); }

// The number on show after k ticks from the start of a run.
QString KthNumber(int k) { return k == 0 ? "0" : QString::number((k - 1) % 6 + 1); }

QPoint Middle(TControl* control) { return QtWidget(control)->rect().center(); }

}  // namespace

// The kernel's count of elapsed intervals is replaced by the test's own, so
// that "k intervals have passed" is exact.
class ExactDrawTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeExpirationCount> fake;
    std::unique_ptr<FunctionHandler> counting;
    int ticks = 0;

private slots:
    void initTestCase() { Application->Initialize(); }
    void init() {
        fake = std::make_unique<FakeExpirationCount>();
        Application->CreateForm<TForm1>(Form1);
        ticks = 0;
        counting = std::make_unique<FunctionHandler>([this, tick = Form1->Timer1->OnTimer()](TObject* sender) {
            ++ticks;
            tick(sender);
        });
        Form1->Timer1->SetOnTimer(counting->Event());
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(QtWidget(Form1)));
        QApplication::setActiveWindow(QtWidget(Form1));
    }
    void cleanup() {
        delete Form1;
        Form1 = nullptr;
        fake.reset();
    }

    void aStopShowsTheKthNumber_data() {
        QTest::addColumn<int>("k");
        for (const int k : {0, 1, 5, 6, 7, 16, 17}) QTest::newRow(qPrintable(QString("%1 intervals").arg(k))) << k;
    }
    void aStopShowsTheKthNumber() {
        QFETCH(int, k);
        QTest::mouseClick(QtWidget(Form1->Button2), Qt::LeftButton, {}, Middle(Form1->Button2));
        fake->due = k;
        QTest::mouseClick(QtWidget(Form1->Button1), Qt::LeftButton, {}, Middle(Form1->Button1));
        QCOMPARE(ticks, k);
        QCOMPARE(Number(), KthNumber(k));
        QCOMPARE(drawing::Counter, k % 6);
        QCOMPARE(QString::fromStdString(Form1->Label2->Caption()), "Wylosowano:");
    }

    // A machine too busy to wake for a while owes every tick of it, and pays
    // them all at the next frame. A gap of more than a second is a stopped
    // process: a second's worth is paid, and the rest dropped.
    // Late by a second past the frame's wake: a frame's ticks and a
    // second's (1,016 at 60 Hz).
    static int MostADelivery() { return 1000 + int(FramePeriod(QtWidget(Form1)->screen()) / 1ms); }
    void aLateWakeDeliversItsTicks_data() {
        QTest::addColumn<qulonglong>("due");
        QTest::addColumn<int>("delivered");  // -1: the most a delivery runs
        QTest::newRow("200 ms late") << 200ull << 200;
        QTest::newRow("a second late") << 1000ull << 1000;
        QTest::newRow("late by two seconds") << 2000ull << -1;
        QTest::newRow("stopped for a day") << 86'400'000ull << -1;
    }
    void aLateWakeDeliversItsTicks() {
        QFETCH(qulonglong, due);
        QFETCH(int, delivered);
        if (delivered < 0) delivered = MostADelivery();
        Form1->Button2->Click();
        fake->due = due;
        QTRY_COMPARE(ticks, delivered);
        QCOMPARE(Number(), KthNumber(delivered));
        Form1->Button1->Click();
        QCOMPARE(ticks, delivered);
        QCOMPARE(Number(), KthNumber(delivered));
    }

    // Nobody can see a hidden window: no frame wakes it, but the count goes
    // on, and a Stop while hidden, or once it is back, gets every tick.
    void aHiddenWindowSleepsAndAStopStillGetsEveryTick_data() {
        QTest::addColumn<bool>("shownAgain");
        QTest::newRow("a Stop while hidden") << false;
        QTest::newRow("a Stop once it is back") << true;
    }
    void aHiddenWindowSleepsAndAStopStillGetsEveryTick() {
        QFETCH(bool, shownAgain);
        Form1->Button2->Click();
        QtWidget(Form1)->hide();
        QTRY_COMPARE(QtApplication().frames.Pace(), NoFrames);
        RunEventLoop(100);  // the heading's news told, which looks at the count too
        ticks = 0;
        fake->due = 5;
        RunEventLoop(100);  // frames would have come six times
        QCOMPARE(ticks, 0);
        if (shownAgain) {
            Form1->Show();
            QVERIFY(QTest::qWaitForWindowExposed(QtWidget(Form1)));
            QCOMPARE(ticks, 5);  // at once, for the first paint to show
            QCOMPARE(Number(), KthNumber(5));
            QVERIFY(QtApplication().frames.Pace() != NoFrames);
        }
        fake->due += 7;
        Form1->Button1->Click();
        QCOMPARE(ticks, 12);
        QCOMPARE(Number(), KthNumber(12));
    }

    // Also when the first to look is a Stop.
    void aStopAfterADayStoppedAnswersWithASecondsWorth() {
        Form1->Button2->Click();
        fake->due = 86'400'000;
        QTest::mouseClick(QtWidget(Form1->Button1), Qt::LeftButton, {}, Middle(Form1->Button1));
        QCOMPARE(ticks, MostADelivery());
        QCOMPARE(Number(), KthNumber(MostADelivery()));
        QCOMPARE(QString::fromStdString(Form1->Label2->Caption()), "Wylosowano:");
    }

    // Whatever reaches a handler first sees every tick that fell due before
    // it, with no frame in between to deliver them.
    void everyKindOfEventSeesTheTicksDueBeforeIt_data() {
        QTest::addColumn<QString>("event");
        QTest::newRow("a click") << "click";
        QTest::newRow("a key press") << "key";
        QTest::newRow("a queued call") << "queued";
    }
    void everyKindOfEventSeesTheTicksDueBeforeIt() {
        QFETCH(QString, event);
        Form1->Button2->Click();
        RunEventLoop(40);  // the first frames have come and gone
        const int before = ticks;
        const QString shown = Number();
        fake->due = 5;
        if (event == "click") {
            QTest::mouseClick(QtWidget(Form1->Button1), Qt::LeftButton, {}, Middle(Form1->Button1));
        } else if (event == "key") {
            QtWidget(Form1->Button1)->setFocus();
            QTest::keyClick(QtWidget(Form1->Button1), Qt::Key_Space);
        } else {
            QMetaObject::invokeMethod(qApp, [] { Form1->Button1->Click(); }, Qt::QueuedConnection);
            QCoreApplication::sendPostedEvents();  // posted events only: no frame can come first
        }
        QCOMPARE(ticks, before + 5);
        QCOMPARE(Number(), KthNumber(before + 5));
        QVERIFY(Number() != shown);
        QVERIFY(!Form1->Timer1->Enabled());
    }

    // A tick's handler fails and its error box opens inside the delivery: one
    // box, no delivery inside it, and the draw goes on after it.
    void aFailingTickShowsOneBoxAndTheDrawGoesOn() {
        int calls = 0;
        MostOpenBoxes boxes;
        FunctionHandler failOnce([&, tick = Form1->Timer1->OnTimer()](TObject* sender) {
            if (++calls == 3) throw std::runtime_error("Błąd w obsłudze zdarzenia");
            tick(sender);
        });
        const TimerHandlerFor failing(Form1->Timer1, failOnce.Event());
        QTimer more;
        more.callOnTimeout([&] { fake->due += 4; });  // ticks keep falling due while the box is open
        more.start(5);
        ModalBoxCloser closer;
        Form1->Button2->Click();
        fake->due = 10;
        QTRY_VERIFY(closer.seen().shown);
        QTRY_VERIFY(calls > 20);  // the draw goes on
        more.stop();
        QCOMPARE(closer.seen().text, "Błąd w obsłudze zdarzenia");
        QCOMPARE(boxes.most(), 1);
        Form1->Button1->Click();
        QCOMPARE(Number(), KthNumber((calls - 1)));  // every tick but the failed one was shown
    }
};

TURLIKON_TEST_MAIN(ExactDrawTest)
#include "tst_exact_draw.moc"
