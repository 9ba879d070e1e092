#include <QtTest>

#include <atomic>
#include <random>
#include <thread>

#include "Unit1.h"
#include "application.h"
#include "function_handler.h"
#include "test_main.h"

// Stops at moments that know nothing of the timer, as a hand's presses do,
// must give each number about equally often. The bound is generous
// (p < 1e-6): it catches gross bias, such as ticks handled in batches, not
// chance.
//
// The display starts at "0", and only a tick changes it, to 1 to 6. So a
// Stop before the very first tick of the run, which a loaded machine can
// bring about, shows "0"; after that no Stop can, since Start leaves the
// number as it was. A "0" is therefore allowed as the first result only, and
// the fairness is that of the results 1 to 6.
//
// Ticks come in batches, once a frame; a Stop must still see every tick due
// before it. So the Stops that come right after a frame's batch must be as
// fair as the rest, not stuck on the number that batch left.
namespace {

double ChiSquare(const QStringList& results) {
    QMap<QString, int> counts;
    for (const char* n : {"1", "2", "3", "4", "5", "6"}) counts[n] = 0;
    for (const QString& result : results) ++counts[result];
    const double expected = results.size() / 6.0;
    double chiSquare = 0;
    for (const int count : counts) chiSquare += (count - expected) * (count - expected) / expected;
    return chiSquare;
}

}  // namespace

class FairnessTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Application->Initialize(); }

    void stopsAtRandomMomentsGiveEveryNumberAlike() {
        Application->CreateForm<TForm1>(Form1);
        QVERIFY(Form1);
        using Clock = std::chrono::steady_clock;
        Clock::time_point lastBatch;  // the last tick delivered by a frame, not by a click
        bool inClick = false;
        FunctionHandler noteBatches([&, tick = Form1->Timer1->OnTimer()](TObject* sender) {
            if (!inClick) lastBatch = Clock::now();
            tick(sender);
        });
        Form1->Timer1->SetOnTimer(noteBatches.Event());
        QStringList results;
        QStringList afterABatch;
        // Stop, note the number and Start again, `stops` times, each after a
        // pause drawn from [shortest, longest] microseconds.
        const auto press = [&](int stops, int shortest, int longest) {
            std::atomic<int> done{0};
            std::thread presser([&] {
                std::mt19937 random(20261220 + shortest);
                std::uniform_int_distribution<int> pause(shortest, longest);
                for (int i = 0; i < stops; ++i) {
                    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
                    QMetaObject::invokeMethod(qApp, [&] {
                        const bool rightAfterABatch = Clock::now() - lastBatch < std::chrono::milliseconds(4);
                        inClick = true;
                        Form1->Button1->Click();
                        results << QString::fromStdString(Form1->Label1->Caption());
                        if (rightAfterABatch) afterABatch << results.last();
                        Form1->Button2->Click();
                        inClick = false;
                        ++done;
                    });
                }
            });
            while (done < stops) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            presser.join();
        };
        Form1->Button2->Click();
        press(1200, 1000, 8000);  // quicker than a frame: clicks alone deliver the ticks
        press(360, 17000, 30000);  // slower: a frame's batch comes before each Stop
        Form1->Button1->Click();

        if (results.first() == "0") results.removeFirst();
        QMap<QString, int> counts;
        for (const QString& result : results) ++counts[result];
        QCOMPARE(counts.keys(), QStringList({"1", "2", "3", "4", "5", "6"}));
        const double chiSquare = ChiSquare(results);
        QVERIFY2(chiSquare < 35.9, qPrintable(QString::number(chiSquare)));
        // About one slow Stop in four lands within 4 ms of a 60 Hz frame's batch.
        QVERIFY2(afterABatch.size() >= 50, qPrintable(QString::number(afterABatch.size())));
        const double afterABatchChiSquare = ChiSquare(afterABatch);
        QVERIFY2(afterABatchChiSquare < 35.9,
                 qPrintable(QString("%1 over %2 Stops").arg(afterABatchChiSquare).arg(afterABatch.size())));
        delete Form1;
    }
};

TURLIKON_TEST_MAIN(FairnessTest)
#include "tst_fairness.moc"
