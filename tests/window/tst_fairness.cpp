#include <QtTest>

#include <atomic>
#include <random>
#include <thread>

#include "Unit1.h"
#include "application.h"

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
class FairnessTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Application->Initialize(); }

    void stopsAtRandomMomentsGiveEveryNumberAlike() {
        Application->CreateForm<TForm1>(Form1);
        QVERIFY(Form1);
        constexpr int kStops = 1200;
        QMap<QString, int> counts;
        QStringList results;
        std::atomic<int> done{0};
        std::thread presser([&] {
            std::mt19937 random(20261220);
            std::uniform_int_distribution<int> pause(1000, 8000);  // microseconds
            for (int i = 0; i < kStops; ++i) {
                std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
                QMetaObject::invokeMethod(qApp, [&] {
                    Form1->Button1->Click();
                    results << QString::fromStdString(Form1->Label1->Caption());
                    Form1->Button2->Click();
                    ++done;
                });
            }
        });
        Form1->Button2->Click();
        while (done < kStops) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        presser.join();
        Form1->Button1->Click();

        if (results.first() == "0") results.removeFirst();
        for (const QString& result : results) ++counts[result];
        QCOMPARE(counts.keys(), QStringList({"1", "2", "3", "4", "5", "6"}));
        const double expected = results.size() / 6.0;
        double chiSquare = 0;
        for (const int count : counts) chiSquare += (count - expected) * (count - expected) / expected;
        QVERIFY2(chiSquare < 35.9, qPrintable(QString::number(chiSquare)));
        delete Form1;
    }
};

QTEST_MAIN(FairnessTest)
#include "tst_fairness.moc"
