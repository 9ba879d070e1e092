/*
 * Runs Qt Test checks on the platform layer: the start-up readers for palette, files and manifest,
 * window placement, error and message boxes, event dispatch, timers and labels. The global
 * Application is initialized once before the first check and then shared, so the box and timer
 * checks rely on it. Functions ending in _data fill a table, and the function of the same name
 * runs once for each row. Boxes and timers run through an event loop or a faked tick count, while
 * file checks work in temporary folders of their own.
 */
#include <QtTest>

#include <QStyle>

#include <limits>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <stdexcept>

#include "control_peer.h"
#include "application.h"
#include "executable_resources.h"
#include "button.h"
#include "control.h"
#include "desktop_palette.h"
#include "dispatch.h"
#include "exceptions.h"
#include "fake_count.h"
#include "form.h"
#include "function_handler.h"
#include "label.h"
#include "label_widget.h"
#include "modal_box.h"
#include "placement.h"
#include "start_files.h"
#include "sysutils.h"
#include "test_main.h"
#include "timer.h"
#include "timer_scheduler.h"

namespace {

// A handler that replaces the very event it was called through, then goes on
// with its own data, which must still be there.
struct SelfReplacing : TObject {
    // Set by the test to overwrite the event under test, so the same handler serves both a
    // button's OnClick and a timer's OnTimer.
    std::function<void(TNotifyEvent)> replace;
    TNotifyEvent replacement;
    std::vector<std::string> log;
    // Reads its members after the event that called it has been overwritten. If the caller kept
    // the running target only inside that event, replacing it would pull the data away in
    // mid-call.
    void Handle(TObject*) {
        replace(replacement);
        log.push_back("first, and it goes on after replacing itself");
    }
    void Next(TObject*) { log.push_back("next"); }
};

}  // namespace

class PlatformBasicsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Application->Initialize(); }

    // What a Plasma colour scheme's file gives the palette, and what of it
    // is left to the palette the program started with.
    void aPlasmaSchemeFileGivesThePalette_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("windowText");
        QTest::addColumn<QColor>("button");
        QTest::newRow("Breeze Dark") << QByteArray("[Colors:Window]\nBackgroundNormal=32,35,38\nForegroundNormal=252,252,252\n"
                                                   "[Colors:Button]\nBackgroundNormal=41,44,48\n")
                                     << QColor(32, 35, 38) << QColor(252, 252, 252) << QColor(41, 44, 48);
        // The file names the window background only, so the other two colours must come from the
        // starting palette. Blanks around the numbers and a fourth channel must not make the entry
        // invalid.
        QTest::newRow("with an alpha, and blanks")
            << QByteArray("[Colors:Window]\nBackgroundNormal= 239, 240, 241, 255\n") << QColor(239, 240, 241)
            << QColor(1, 2, 3) << QColor(4, 5, 6);
        QTest::newRow("no colour groups") << QByteArray("[General]\nColorScheme=BreezeDark\n") << QColor(7, 8, 9)
                                          << QColor(1, 2, 3) << QColor(4, 5, 6);
        // 256 is one above the largest channel value. The whole colour is dropped for the starting
        // one, 7,8,9, and not clamped to 255,0,0.
        QTest::newRow("a channel out of range") << QByteArray("[Colors:Window]\nBackgroundNormal=256,0,0\n")
                                                << QColor(7, 8, 9) << QColor(1, 2, 3) << QColor(4, 5, 6);
        QTest::newRow("too few channels") << QByteArray("[Colors:Window]\nBackgroundNormal=10,20\n") << QColor(7, 8, 9)
                                          << QColor(1, 2, 3) << QColor(4, 5, 6);
        // In hexadecimal this is 32,35,38, the same window colour as in the first row, yet only
        // the comma-separated form counts, so the fallback is expected.
        QTest::newRow("not numbers") << QByteArray("[Colors:Window]\nBackgroundNormal=#202326\n") << QColor(7, 8, 9)
                                     << QColor(1, 2, 3) << QColor(4, 5, 6);
    }
    void aPlasmaSchemeFileGivesThePalette() {
        QFETCH(QByteArray, file);
        QFETCH(QColor, window);
        QFETCH(QColor, windowText);
        QFETCH(QColor, button);
        QTemporaryDir folder;
        QFile kdeglobals(folder.filePath("kdeglobals"));
        QVERIFY(kdeglobals.open(QIODevice::WriteOnly));
        kdeglobals.write(file);
        // Closing flushes the buffered bytes. KdePalette gets only the path and opens the file for
        // itself, so an unflushed write could look like an empty scheme.
        kdeglobals.close();
        QPalette started;
        // Three different colours, so that a fallback taken from the wrong role fails the
        // comparison.
        started.setColor(QPalette::Window, QColor(7, 8, 9));
        started.setColor(QPalette::WindowText, QColor(1, 2, 3));
        started.setColor(QPalette::Button, QColor(4, 5, 6));
        const QPalette palette = KdePalette(kdeglobals.fileName(), started);
        QCOMPARE(palette.color(QPalette::Window), window);
        QCOMPARE(palette.color(QPalette::WindowText), windowText);
        QCOMPARE(palette.color(QPalette::Button), button);
    }

    // A file the start reads may be anything at that path: only a regular
    // file is read, never waited on, and never read past the bound.
    void aStartFileIsReadOnlyIfRegularAndCut() {
        QTemporaryDir folder;
        const std::string dir = folder.path().toStdString();
        QFile small(folder.filePath("small"));
        QVERIFY(small.open(QIODevice::WriteOnly));
        small.write("IBUS_ADDRESS=unix:path=/x\n");
        small.close();
        QFile large(folder.filePath("large"));
        QVERIFY(large.open(QIODevice::WriteOnly));
        large.write(QByteArray(100000, 'x'));
        large.close();
        QCOMPARE(mkfifo((dir + "/fifo").c_str(), 0600), 0);
        // The text is 26 bytes, well under the bound of 1000, so it comes back whole, newline
        // included.
        QCOMPARE(ReadStartFile(dir + "/small", 1000), std::optional<std::string>("IBUS_ADDRESS=unix:path=/x\n"));
        // A file over the bound is cut to it, not refused: 100000 bytes on disk give exactly 4097.
        QCOMPARE(ReadStartFile(dir + "/large", 4097)->size(), std::size_t{4097});
        QCOMPARE(ReadStartFile(dir + "/fifo", 1000), std::nullopt);  // nobody writes it: read, it would never end
        // A character device whose reads never reach an end. It yields no value at all, not 1000
        // zero bytes.
        QCOMPARE(ReadStartFile("/dev/zero", 1000), std::nullopt);
        QCOMPARE(ReadStartFile(dir, 1000), std::nullopt);
        QCOMPARE(ReadStartFile(dir + "/missing", 1000), std::nullopt);
        // Settings linked from elsewhere are read; a link to a FIFO is not.
        QCOMPARE(symlink((dir + "/small").c_str(), (dir + "/linked").c_str()), 0);
        // The type that counts is that of the link's target: refusing links altogether would fail
        // the check before this one, and looking at the link alone would miss the FIFO.
        QCOMPARE(symlink((dir + "/fifo").c_str(), (dir + "/linked-fifo").c_str()), 0);
        QCOMPARE(ReadStartFile(dir + "/linked", 1000), std::optional<std::string>("IBUS_ADDRESS=unix:path=/x\n"));
        QCOMPARE(ReadStartFile(dir + "/linked-fifo", 1000), std::nullopt);
        // What is not a regular file is not even opened: opening a device
        // may do what the device does. inotify sees every open.
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        // Added after the reads above, so their opens are not in the queue and only the next calls
        // can put an event there.
        QVERIFY(inotify_add_watch(watch, (dir + "/fifo").c_str(), IN_OPEN) >= 0);
        QVERIFY(inotify_add_watch(watch, (dir + "/small").c_str(), IN_OPEN) >= 0);
        QCOMPARE(ReadStartFile(dir + "/fifo", 1000), std::nullopt);
        QCOMPARE(ReadStartFile(dir + "/linked-fifo", 1000), std::nullopt);
        // The kernel writes inotify_event records into this buffer, hence the alignment.
        alignas(inotify_event) char events[4096];
        // The descriptor is non-blocking, so an empty queue makes read return -1 at once. A
        // blocking one would hang here in just the case the test hopes for.
        QCOMPARE(read(watch, events, sizeof events), ssize_t{-1});  // none
        // Without this counter-check, a watch that reports nothing would pass the check above as
        // well.
        QVERIFY(ReadStartFile(dir + "/small", 1000));
        QVERIFY(read(watch, events, sizeof events) > 0);  // and the watch does see an open
        close(watch);
        // The scheme's file as a FIFO: the palette the program started with.
        QPalette started;
        started.setColor(QPalette::Window, QColor(7, 8, 9));
        QCOMPARE(KdePalette(folder.filePath("fifo"), started).color(QPalette::Window), QColor(7, 8, 9));
    }

    void keepsTheWholeFrameOnTheScreen_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("placed");
        const QRect area(0, 0, 640, 480);
        QTest::newRow("fits: stays as designed") << QRect(233, 236, 172, 200) << area << QPoint(233, 236);
        // The frame's bottom would be at 236 + 305 = 541, below 480, so the top moves up to 480 -
        // 305 = 175. The left edge fits and stays.
        QTest::newRow("too low: up as little as needed") << QRect(233, 236, 172, 305) << area << QPoint(233, 175);
        // Each axis is corrected by itself: 640 - 172 = 468 across and 480 - 305 = 175 down.
        QTest::newRow("too far right and low") << QRect(600, 400, 172, 305) << area << QPoint(468, 175);
        QTest::newRow("above and left of the area") << QRect(-50, -10, 172, 305) << area << QPoint(0, 0);
        QTest::newRow("an area below a top panel") << QRect(233, 10, 172, 305) << QRect(0, 32, 640, 448) << QPoint(233, 32);
        // Aligning the bottom edges would put the top at 480 - 600 = -120, off the screen, so the
        // top edge takes precedence over the bottom one.
        QTest::newRow("taller than the area: its top edge") << QRect(233, 236, 172, 600) << area << QPoint(233, 0);
        // The area does not start at zero here: a frame too large both ways lands on the area's
        // own corner, not on 0,0.
        QTest::newRow("larger than the area: its top left") << QRect(233, 236, 700, 600) << QRect(10, 20, 640, 480)
                                                            << QPoint(10, 20);
    }
    void keepsTheWholeFrameOnTheScreen() {
        QFETCH(QRect, frame);
        QFETCH(QRect, area);
        QFETCH(QPoint, placed);
        QCOMPARE(KeepOnScreen(frame, area), placed);
    }

    void manifestRequest_data() {
        const QByteArray good = R"(<?xml version="1.0"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="win32" name="App" version="1.0.0.0" processorArchitecture="*"/>
  <dependency><dependentAssembly>
    <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
      publicKeyToken="6595b64144ccf1df" language="*" processorArchitecture="*"/>
  </dependentAssembly></dependency>
</assembly>)";
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<bool>("themed");
        QTest::newRow("common controls 6") << good << true;
        QTest::newRow("no manifest") << QByteArray() << false;
        // The copy matters, since replace edits a QByteArray in place and the later rows start
        // from the intact text. Only the version differs from the accepted manifest.
        QTest::newRow("common controls 5")
            << QByteArray(good).replace(R"(version="6.0.0.0")", R"(version="5.82.0.0")") << false;
        QTest::newRow("another public key")
            << QByteArray(good).replace("6595b64144ccf1df", "0000000000000000") << false;
        // The request turns into an XML comment, so its words are still in the bytes. A plain text
        // search would wrongly find it; the manifest has to be parsed as XML.
        QTest::newRow("the app's own identity only")
            << QByteArray(good).replace("<dependency>", "<!--").replace("</dependency>", "-->") << false;
        // The cut falls inside the closing dependency tag, after the complete Common-Controls
        // identity. A matching element is not enough: a document that breaks off counts as no
        // request.
        QTest::newRow("truncated") << good.left(good.size() - 20) << false;
    }
    void manifestRequest() {
        QFETCH(QByteArray, manifest);
        QFETCH(bool, themed);
        QCOMPARE(RequestsCommonControls6(manifest), themed);
    }

    void errorInAHandlerShowsTheStandardErrorBox() {
        // Has to exist before the failing dispatch: the box is modal, and nobody is there to press
        // its button.
        ModalBoxCloser closer;
        bool after = false;
        FunctionHandler failing([](TObject*) { throw std::runtime_error("Coś poszło nie tak"); });
        FunctionHandler next([&](TObject*) { after = true; });
        Dispatch(failing.Event(), nullptr);
        // The exception must end inside Dispatch. If it escaped the call above, this line would
        // not run and the next handler would not be reached.
        Dispatch(next.Event(), nullptr);
        QVERIFY(closer.seen().shown);
        QCOMPARE(closer.seen().title, "tst_platform_basics");
        QCOMPARE(closer.seen().text, "Coś poszło nie tak");
        QCOMPARE(closer.seen().icon, QMessageBox::Critical);
        QCOMPARE(closer.seen().buttons, 1);
        QVERIFY(after);
    }

    // Events keep coming while an error box is open, and their handlers fail too.
    void oneErrorBoxAtATime() {
        int calls = 0;
        FunctionHandler failing([&](TObject*) {
            ++calls;
            throw std::runtime_error("Zawsze źle");
        });
        const TNotifyEvent fail = failing.Event();
        QTimer more;  // fires inside the first box's loop
        more.callOnTimeout([&] { Dispatch(fail, nullptr); });
        MostOpenBoxes boxes;
        QElapsedTimer since;
        QTimer closer;
        closer.callOnTimeout([&] {
            // Holds the first box open until 150 ms have passed and the handler has failed 20
            // times, but for no more than a second, so that a stalled run still ends.
            if ((since.elapsed() < 150 || calls < 20) && since.elapsed() < 1000) return;
            // Stops the source of failures before closing anything; otherwise new errors could
            // keep opening boxes and the closing would have no end.
            more.stop();
            // Closes one box per 5 ms tick. Once no modal widget is left, this timer stops itself,
            // and that is what the wait below looks for.
            if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Return);
            else closer.stop();
        });
        since.start();
        closer.start(5);
        more.start(2);
        // Queued, not called directly, so the box opens from within the event loop that
        // QTRY_VERIFY runs.
        QTimer::singleShot(0, [&] { Dispatch(fail, nullptr); });
        QTRY_VERIFY(!closer.isActive());
        // Shows that failures did pile up behind the box. With a single call, a maximum of one box
        // would prove nothing.
        QVERIFY(calls >= 20);
        QCOMPARE(boxes.most(), 1);
    }

    void aHandlerMayReplaceItsOwnEvent() {
        TForm form(nullptr);
        auto* button = new TButton(&form);
        form.InsertControl(button);
        for (const bool cleared : {true, false}) {
            SelfReplacing handler;
            handler.replace = [&](TNotifyEvent event) { button->OnClick = event; };
            handler.replacement = cleared ? TNotifyEvent() : TNotifyEvent(&handler, &SelfReplacing::Next);
            button->OnClick = {&handler, &SelfReplacing::Handle};
            // The first click runs Handle, which swaps the event; the second meets the
            // replacement. An empty replacement leaves the log at one entry, while Next brings it
            // to two.
            QTest::mouseClick(QtWidget(button), Qt::LeftButton);
            QTest::mouseClick(QtWidget(button), Qt::LeftButton);
            QCOMPARE(handler.log.size(), cleared ? 1u : 2u);
            QCOMPARE(handler.log.back(), cleared ? "first, and it goes on after replacing itself" : "next");
        }

        FakeExpirationCount fake;
        TTimer timer(nullptr);
        timer.Loaded();
        timer.SetInterval(1);
        SelfReplacing ticks;
        ticks.replace = [&](TNotifyEvent event) { timer.SetOnTimer(event); };
        ticks.replacement = {&ticks, &SelfReplacing::Next};
        timer.SetOnTimer({&ticks, &SelfReplacing::Handle});
        // Three ticks are due, but the first one sets a new OnTimer, so the other two are dropped
        // and the log holds one entry. The two ticks faked afterwards both go to Next, which makes
        // three.
        fake.due = 3;
        Application->Timers().DeliverAllDue();
        // A new OnTimer starts the timer afresh, as setting it does on the
        // desktop we stand in for: the rest of the old count goes.
        QCOMPARE(ticks.log.size(), 1u);
        fake.due = 2;
        Application->Timers().DeliverAllDue();
        QCOMPARE(ticks.log, (std::vector<std::string>{"first, and it goes on after replacing itself", "next", "next"}));
    }

    void messageBoxShowsOneOkButton() {
        ModalBoxCloser closer;
        QCOMPARE(Application->MessageBox("Tekst \u00A9", "Tytuł", MB_ICONINFORMATION), IDOK);
        QCOMPARE(closer.seen().title, "Tytuł");
        QCOMPARE(closer.seen().text, "Tekst \u00A9");
        QCOMPARE(closer.seen().icon, QMessageBox::Information);
        QCOMPARE(closer.seen().buttons, 1);
        QVERIFY(closer.seen().modal);
        // A flag beyond the icon must raise an Exception, not be ignored and answered with a plain
        // OK box.
        QVERIFY_THROWS_EXCEPTION(Exception, Application->MessageBox("?", "?", MB_ICONINFORMATION | 0x4));
    }

    void labelFitsItsTextAndKeepsItsLeftEdge() {
        TForm form(nullptr);
        auto* label = new TLabel(&form);
        form.InsertControl(label);
        label->Loaded();
        // Starts at one pixel by one, so the sizes checked later can only have come from the
        // caption.
        label->SetBounds(40, 8, 1, 1);
        label->SetCaption("Wylosowano:");
        const int wide = label->Width();
        label->SetCaption(" Losowanie...");
        // The second caption is the narrower one, so the label must shrink to its text as well as
        // grow.
        QVERIFY(label->Width() < wide);
        QCOMPARE(label->Left(), 40);
        QCOMPARE(label->Width(), QtWidget(label)->fontMetrics().horizontalAdvance(" Losowanie..."));
        QCOMPARE(label->Height(), QtWidget(label)->fontMetrics().height());
        QCOMPARE(QtWidget(label)->focusPolicy(), Qt::NoFocus);
    }

    void polishLettersHaveGlyphs() {
        TForm form(nullptr);
        auto* label = new TLabel(&form);
        form.InsertControl(label);
        const QString polish = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";
        label->SetCaption(polish.toStdString());
        const QFontMetrics metrics(QtWidget(label)->font());
        // Asks the label's own font about each letter; the message names the letter that has no
        // glyph. Each is a single UTF-16 unit, so going by QChar splits none of them.
        for (const QChar letter : polish) QVERIFY2(metrics.inFont(letter), qPrintable(QString(letter)));
        // The caption goes in as UTF-8 and must come out of the widget as the same text.
        QCOMPARE(static_cast<LabelWidget*>(QtWidget(label))->Text(), polish);
    }
};

TURLIKON_TEST_MAIN(PlatformBasicsTest)
#include "tst_platform_basics.moc"
