#include <QtTest>

#include "control_peer.h"
#include "event_loop.h"
#include "fake_count.h"
#include "form.h"
#include "frame_clock.h"
#include "qt_application.h"
#include "function_handler.h"
#include "label.h"
#include "label_widget.h"
#include "test_main.h"
#include "timer.h"

namespace {

// Notes every paint of a label and the text it painted.
class PaintLog : public QObject {
public:
    explicit PaintLog(LabelWidget* label) : label_(label) { label->installEventFilter(this); }
    QStringList painted;
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted << label_->Text();
            regions << static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }

private:
    LabelWidget* label_;
};

}  // namespace

class LabelPaintingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm> form;
    TLabel* label = nullptr;
    std::unique_ptr<PaintLog> log;

private slots:
    void init() {
        form = std::make_unique<TForm>(nullptr);
        label = new TLabel(form.get());
        form->InsertControl(label);
        label->Loaded();
        label->SetCaption("0");
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(QtWidget(form.get())));
        RunEventLoop(50);
        log = std::make_unique<PaintLog>(static_cast<LabelWidget*>(QtWidget(label)));
    }
    void cleanup() {
        log.reset();
        form.reset();
    }

    // Once painted, a label that nothing changes is never painted again:
    // one whose caption came while it had a larger size (the one the form
    // description stores), and one that reaches past its form's edge.
    void aLabelAtRestIsNotPaintedAgain() {
        TLabel early(form.get());
        form->InsertControl(&early);
        early.SetBounds(40, 8, 188, 38);
        early.SetCaption("Turlikon");
        early.Loaded();
        TLabel outside(form.get());
        form->InsertControl(&outside);
        outside.SetBounds(QtWidget(form.get())->width() - 5, 0, 0, 0);
        outside.SetCaption("[About]");
        outside.Loaded();
        PaintLog earlyLog(static_cast<LabelWidget*>(QtWidget(&early)));
        PaintLog outsideLog(static_cast<LabelWidget*>(QtWidget(&outside)));
        QTRY_VERIFY(!earlyLog.painted.isEmpty() && !outsideLog.painted.isEmpty());
        RunEventLoop(100);
        earlyLog.painted.clear();
        outsideLog.painted.clear();
        log->painted.clear();
        RunEventLoop(200);
        QCOMPARE(earlyLog.painted.size(), 0);
        QCOMPARE(outsideLog.painted.size(), 0);
        QCOMPARE(log->painted.size(), 0);
    }

    void manyCaptionsInOneFrameMakeOnePaintOfTheLast() {
        for (int i = 1; i <= 1000; ++i) label->SetCaption(std::to_string(i % 6 + 1));
        QCOMPARE(label->Caption(), "5");
        RunEventLoop(100);
        QVERIFY2(log->painted.size() <= 2, qPrintable(log->painted.join(',')));
        QCOMPARE(log->painted.value(log->painted.size() - 1), "5");
    }

    void captionsAtOneKilohertzArePaintedAtTheFrameRate() {
        TTimer timer(nullptr);
        timer.Loaded();
        timer.SetInterval(1);
        int counter = 0;
        FunctionHandler step([&](TObject*) { label->SetCaption(std::to_string(counter = counter % 6 + 1)); });
        timer.SetOnTimer(step.Event());
        QElapsedTimer elapsed;
        elapsed.start();
        RunEventLoop(300);
        timer.SetEnabled(false);
        const double frames = elapsed.elapsed() / (1000.0 / 60);
        QVERIFY(counter != 0);
        QVERIFY2(log->painted.size() <= frames + 2,
                 qPrintable(QString("%1 paints in %2 frames").arg(log->painted.size()).arg(frames)));
        QVERIFY(log->painted.size() >= 3);  // but it does keep painting while the text changes
        // The last caption set is the one left on screen.
        QTRY_COMPARE(log->painted.value(log->painted.size() - 1), QString::number(counter));
    }

    void aLoneChangeIsPaintedWithoutWaiting() {
        RunEventLoop(40);  // longer than a frame since the last paint
        label->SetCaption("Wylosowano:");
        QCOMPARE(label->Width(), QtWidget(label)->fontMetrics().horizontalAdvance("Wylosowano:"));
        QCoreApplication::processEvents();  // no timer needed: one pass of the loop paints it
        QCOMPARE(log->painted, QStringList{"Wylosowano:"});
    }

    // Held for a frame's ticks: nothing is painted until the last, and then
    // the last text is painted at once, with no pass of the event loop.
    // Inside a modal box that a tick opens, the box's loop paints as usual.
    void aHeldFramePaintsItsLastTextWhenReleased() {
        RunEventLoop(40);
        QStringList painted;
        QtApplication().frames.RunOwnFrame([&] {
            for (const char* caption : {"1", "2", "3"}) label->SetCaption(caption);
            QCoreApplication::processEvents();
            painted = log->painted;
        });
        QCOMPARE(painted, QStringList{});
        QCOMPARE(log->painted, QStringList{"3"});
    }
    void aModalLoopInsideAHeldFramePaintsAsUsual() {
        RunEventLoop(40);
        QStringList paintedInTheBox;
        QtApplication().frames.RunOwnFrame([&] {
            label->SetCaption("1");
            // The box's own loop, which ends once "2" is painted, or after 5 s.
            QEventLoop box;
            QTimer::singleShot(0, [&] { label->SetCaption("2"); });  // as wide: no resize paints it
            QTimer::singleShot(5000, &box, &QEventLoop::quit);
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (log->painted.contains("2")) box.quit();
            });
            poll.start(5);
            box.exec();
            paintedInTheBox = log->painted;
        });
        QVERIFY2(paintedInTheBox.contains("2"), qPrintable(paintedInTheBox.join(',')));
    }

    // A paint asked for and never given, because the window went away
    // before it came, must not keep the label from asking again.
    void aPaintLostToHidingIsAskedForAgain() {
        RunEventLoop(40);
        label->SetCaption("1");
        QtWidget(form.get())->hide();
        QCoreApplication::processEvents();
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(QtWidget(form.get())));
        QTRY_COMPARE(log->painted.value(log->painted.size() - 1), "1");
        RunEventLoop(40);
        label->SetCaption("2");
        QTRY_COMPARE(log->painted.value(log->painted.size() - 1), "2");
    }

    // Run at fractional scales too (see CMakeLists.txt). What the window
    // holds after each change, where only the inks were repainted, must be
    // the whole drawing of the new text.
    void aDigitAfterADigitRepaintsOnlyTheirInks() {
        auto* widget = static_cast<LabelWidget*>(QtWidget(label));
        QFont font("Arial");
        font.setPixelSize(96);
        widget->setFont(font);
        label->SetCaption("8");  // the widest digit: no later one resizes the label
        for (const char* digit : {"1", "2", "3", "4", "5", "6", "8"}) {  // each drawn once
            RunEventLoop(40);
            label->SetCaption(digit);
        }
        RunEventLoop(40);
        const QRect whole = widget->rect();
        for (const char* digit : {"1", "2", "3", "4", "5", "6", "1", "4", "8"}) {
            log->regions.clear();
            label->SetCaption(digit);
            QTRY_COMPARE(log->painted.value(log->painted.size() - 1), digit);
            const QRect repainted = log->regions.value(0).boundingRect();
            QVERIFY2(repainted.width() * repainted.height() < whole.width() * whole.height() * 9 / 10,
                     qPrintable(QString("%1: repainted %2x%3 of %4x%5").arg(digit).arg(repainted.width())
                                    .arg(repainted.height()).arg(whole.width()).arg(whole.height())));
            const QImage onScreen = QtWidget(form.get())->screen()->grabWindow(QtWidget(form.get())->winId(), widget->x(),
                                                                         widget->y(), whole.width(), whole.height())
                                        .toImage().convertToFormat(QImage::Format_RGB32);
            const QImage drawn = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(onScreen.size(), drawn.size());
            QVERIFY2(onScreen == drawn, digit);
            RunEventLoop(40);
        }
    }

    // A tick's caption waits for the end of its frame; a paint of part of
    // the label meanwhile (an expose, say) paints only that part of the new
    // text, and the rest must still follow.
    void aPartialPaintInTheWaitLeavesNoStalePixel() {
        auto* widget = static_cast<LabelWidget*>(QtWidget(label));
        QFont font("Arial");
        font.setPixelSize(96);
        widget->setFont(font);
        label->SetCaption("8");  // the widest digit: "1" after it does not resize the label
        FakeExpirationCount fake;
        TTimer timer(nullptr);
        timer.Loaded();
        timer.SetInterval(1);
        FunctionHandler tick([&](TObject*) {
            widget->repaint();  // just painted, as a frame's paint may be late
            label->SetCaption("1");
            widget->repaint(QRect(0, 0, 4, 4));
            timer.SetEnabled(false);
        });
        timer.SetOnTimer(tick.Event());
        fake.due = 1;  // delivered on the timer's own wake, a frame's ticks
        QTRY_COMPARE(label->Caption(), "1");
        // Drawn whole by a label of its own: a grab of this one would be a
        // paint of its own too.
        TLabel fresh(nullptr);
        fresh.Loaded();
        QtWidget(&fresh)->setFont(font);
        fresh.SetCaption("1");
        const QImage drawn = QtWidget(&fresh)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect whole = widget->rect();
        QCOMPARE(QtWidget(&fresh)->size(), whole.size());
        const auto onScreen = [&] {
            return QtWidget(form.get())->screen()->grabWindow(QtWidget(form.get())->winId(), widget->x(), widget->y(),
                                                        whole.width(), whole.height())
                .toImage().convertToFormat(QImage::Format_RGB32);
        };
        QTRY_VERIFY_WITH_TIMEOUT(onScreen() == drawn, 1000);
    }

    // A change that no tick made (a Stop's, after the last tick's) is not
    // kept waiting for a frame: the final number shows at once.
    void aClicksChangeIsNotKeptWaiting() {
        FakeExpirationCount fake;
        TTimer timer(nullptr);
        timer.Loaded();
        timer.SetInterval(1);
        auto* widget = static_cast<LabelWidget*>(QtWidget(label));
        bool shownAtOnce = false;
        FunctionHandler tick([&](TObject*) {
            widget->repaint();
            label->SetCaption("1");
            timer.SetEnabled(false);
            // The next event, as a Stop's click.
            QTimer::singleShot(0, [&] {
                log->painted.clear();
                label->SetCaption("2");
                QCoreApplication::processEvents();  // one pass: no timer's wait in it
                shownAtOnce = log->painted == QStringList{"2"};
            });
        });
        timer.SetOnTimer(tick.Event());
        fake.due = 1;
        QTRY_COMPARE(label->Caption(), "2");
        QVERIFY2(shownAtOnce, qPrintable(log->painted.join(',')));
    }

    void aTextIsDrawnOnceAndCoversTheWholeLabel() {
        auto* widget = static_cast<LabelWidget*>(QtWidget(label));
        label->SetCaption("0 ");  // no descender below, a blank at the right: the edges are background
        widget->repaint();
        const qint64 drawn = widget->Image().cacheKey();
        const QImage first = widget->grab().toImage();
        widget->repaint();
        QCOMPARE(widget->Image().cacheKey(), drawn);  // the second paint reused the first drawing
        const QImage grabbed = widget->grab().toImage();
        QCOMPARE(grabbed, first);
        // The opaque label paints every pixel: its last row and column are its background.
        const QColor background = grabbed.pixelColor(grabbed.width() - 1, 0);
        for (int x = 0; x < grabbed.width(); ++x) QCOMPARE(grabbed.pixelColor(x, grabbed.height() - 1), background);
        for (int y = 0; y < grabbed.height(); ++y) QCOMPARE(grabbed.pixelColor(grabbed.width() - 1, y), background);
    }

    // Texts are kept once seen, up to a bound: past it, and back to an old
    // one, the label must still show and size the text it was given.
    void aLabelOfEverNewTextsShowsAndSizesEachOne() {
        const auto check = [&](const std::string& caption) {
            label->SetCaption(caption);
            const QString text = QString::fromStdString(caption);
            QCOMPARE(static_cast<LabelWidget*>(QtWidget(label))->Text(), text);
            QCOMPARE(label->Width(), QtWidget(label)->fontMetrics().horizontalAdvance(text));
        };
        for (int i = 0; i < 300; ++i) {
            check(std::string(i % 7 + 1, 'W') + std::to_string(i));
            if (i % 50 == 0) RunEventLoop(20);  // paints some of them too
        }
        check("0");
        check("W0");
        RunEventLoop(40);
        QCOMPARE(log->painted.value(log->painted.size() - 1), "W0");
    }
};

TURLIKON_TEST_MAIN(LabelPaintingTest)
#include "tst_label_painting.moc"
#include "function_handler.h"
