#include <QtTest>

#include "settled_text.h"

using namespace std::chrono_literals;

namespace {

SettledText::TimePoint At(std::chrono::milliseconds t) { return SettledText::TimePoint(t); }

}  // namespace

class SettledTextTest : public QObject {
    Q_OBJECT

private slots:
    // Changes every millisecond for `changes` ms, then looks at each frame
    // for a while: what would assistive technologies be told?
    void toldOnceWhenItStops_data() {
        QTest::addColumn<int>("changes");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("a lone change") << 1 << QStringList{"1"};
        QTest::newRow("a draw of 300 ticks: its result, once") << 300 << QStringList{"6"};
        QTest::newRow("a draw of 4 ticks") << 4 << QStringList{"4"};
    }
    void toldOnceWhenItStops() {
        QFETCH(int, changes);
        QFETCH(QStringList, told);
        SettledText settled(33ms);
        settled.Shown("0");
        QStringList heard;
        for (int t = 1; t <= changes + 200; ++t) {
            if (t <= changes) settled.Changed(QString::number((t - 1) % 6 + 1), At(std::chrono::milliseconds(t)));
            if (t % 16 == 0)
                if (const auto text = settled.Check(At(std::chrono::milliseconds(t)))) heard << *text;
        }
        QCOMPARE(heard, told);
    }

    void notBeforeItHasStoodTheSettlingTime() {
        SettledText settled(33ms);
        settled.Shown("Turlikon");
        settled.Changed("Wylosowano:", At(100ms));
        QCOMPARE(settled.WaitFrom(At(100ms)), std::optional<std::chrono::nanoseconds>(33ms));
        QCOMPARE(settled.Check(At(132ms)), std::nullopt);
        QCOMPARE(settled.Check(At(133ms)), std::optional<QString>("Wylosowano:"));
        QCOMPARE(settled.WaitFrom(At(133ms)), std::nullopt);
        QCOMPARE(settled.Check(At(500ms)), std::nullopt);  // told already
    }

    // A busy loop can paint a change later than it would have settled: the
    // look is then due at once, never at a negative time (which Qt's timers
    // refuse, and the text would go untold).
    void aLookOverdueIsDueAtOnce() {
        SettledText settled(33ms);
        settled.Shown("Losowanie...");
        settled.Changed("Wylosowano:", At(100ms));
        QCOMPARE(settled.WaitFrom(At(180ms)), std::optional<std::chrono::nanoseconds>(0ns));
        QCOMPARE(settled.Check(At(180ms)), std::optional<QString>("Wylosowano:"));
    }

    void aChangeBackToWhatWasToldIsNoNews() {
        SettledText settled(33ms);
        settled.Shown("4");
        settled.Changed("5", At(0ms));
        settled.Changed("4", At(1ms));
        QCOMPARE(settled.WaitFrom(At(1ms)), std::nullopt);
        QCOMPARE(settled.Check(At(100ms)), std::nullopt);
    }
};

QTEST_APPLESS_MAIN(SettledTextTest)
#include "tst_settled_text.moc"
