/*
 * Drives a real TForm1 window through Qt mouse and key events and checks its layout, colours,
 * focus, draw, message boxes and error handling. A fresh form is put in Form1 and shown before
 * each test and each data row, and deleted after it, so heading, number and timer state do not
 * carry over. The draw counter and the application's palette outlive the form: creating the form
 * resets the one, and the test that changes the other puts it back. Tests that expect a message
 * box create a ModalBoxCloser before the action that opens it and read what it saw afterwards.
 */
#include <QtTest>

#include <QAbstractEventDispatcher>
#include <QPushButton>

#include "control_peer.h"
#include "Unit1.h"
#include "application.h"
#include "desktop_palette.h"
#include "draw_counter.h"
#include "event_loop.h"
#include "fd_exhaustion.h"
#include "function_handler.h"
#include "label_widget.h"
#include "modal_box.h"
#include "test_main.h"

namespace {

QString Text(TLabel* label) { return QString::fromStdString(label->Caption()); }

// In the widget's own coordinates, which is what QTest::mouseClick takes, so the control's place
// in the window does not matter.
QPoint Middle(TControl* control) { return QtWidget(control)->rect().center(); }

// Relative luminance and contrast ratio, as WCAG 2 reckons them.
double Luminance(QColor c) {
    // Undoes the sRGB curve for one channel in the range 0 to 1, as redF() and its siblings give
    // it. The weights below apply to linear light only.
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}
// The order of the arguments does not matter, and the result is at least 1: equal colours give 1,
// black and white (1 + 0.05) / (0 + 0.05) = 21.
double Contrast(QColor a, QColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Reads the bottom right pixel of the rendered label, which must be free of glyphs for this to be
// the background. The grabbed image is in device pixels, so the label's own width and height index
// that corner at a scale factor of 1.
QColor Background(TLabel* label) {
    return QtWidget(label)->grab().toImage().pixelColor(label->Width() - 1, label->Height() - 1);
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    void clickStart() { QTest::mouseClick(QtWidget(Form1->Button2), Qt::LeftButton, {}, Middle(Form1->Button2)); }
    void clickStop() { QTest::mouseClick(QtWidget(Form1->Button1), Qt::LeftButton, {}, Middle(Form1->Button1)); }

private slots:
    void initTestCase() { Application->Initialize(); }

    // The tests run on the event loop the program runs on: Qt's own.
    void runsOnTheProgramsEventLoop() {
        // Qt names its GLib-based dispatchers with "Glib" in the class name, so the running
        // dispatcher's class tells which loop is in use.
        const QByteArray loop = QAbstractEventDispatcher::instance()->metaObject()->className();
        QVERIFY2(!loop.contains("Glib"), loop.constData());
    }

    // Runs before every test function and again before every row of a data-driven one.
    void init() {
        drawing::Counter = 3;  // as if a run had gone before: FormCreate must reset it
        Application->CreateForm<TForm1>(Form1);
        QVERIFY(Form1);
        Form1->Show();
        // The tests click, move the focus and wait on the window system's answers, which need a
        // window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(QtWidget(Form1)));
    }
    void cleanup() {
        delete Form1;
        // Form1 outlives the form, so it is cleared rather than left pointing at freed memory.
        Form1 = nullptr;
    }

    void startsReady() {
        QCOMPARE(Form1->Caption(), "Turlikon");
        QCOMPARE(Text(Form1->Label2), "Turlikon");
        QCOMPARE(Text(Form1->Label1), "0");
        QCOMPARE(drawing::Counter, 0);
        QVERIFY(!Form1->Timer1->Enabled());
        QCOMPARE(Form1->Timer1->Interval(), 1u);
        QCOMPARE(Form1->Button2->Caption(), "Start");
        QCOMPARE(Form1->Button1->Caption(), "Stop");
        QCOMPARE(Text(Form1->Label3), "[About]");
        QVERIFY(Form1->XPManifest1);
        QCOMPARE(Application->StyleName(), "fusion");  // the form holds a TXPManifest
    }

    void placesAndLooksAsDesigned() {
        QWidget* window = QtWidget(Form1);
        QCOMPARE(Form1->Left(), 233);
        QCOMPARE(Form1->Top(), 236);
        QCOMPARE(window->size(), QSize(170, 284));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);

        struct Place { TControl* control; QPoint topLeft; };
        for (const Place& p : {Place{Form1->Label1, {56, 32}}, Place{Form1->Label2, {40, 8}},
                               Place{Form1->Label3, {120, 264}}, Place{Form1->Button2, {8, 152}},
                               Place{Form1->Button1, {8, 208}}})
            QCOMPARE(QtWidget(p.control)->pos(), p.topLeft);
        QCOMPARE(QtWidget(Form1->Button2)->size(), QSize(153, 49));
        QCOMPARE(QtWidget(Form1->Label1)->size(), QSize(53, 107));  // "0" in Arial's metric twin

        QCOMPARE(QtWidget(Form1->Label1)->font().pixelSize(), 96);
        QCOMPARE(QtWidget(Form1->Label2)->font().pixelSize(), 16);
        QCOMPARE(QtWidget(Form1->Label3)->font().pixelSize(), 11);
        QCOMPARE(Form1->Label1->Font().Charset, EASTEUROPE_CHARSET);
        QCOMPARE(QtWidget(Form1->Button2)->font().pixelSize(), 11);  // the window's
        // The big number has no box of its own: its corner shows the plain window colour, unlike
        // the heading's.
        QCOMPARE(Background(Form1->Label1), QApplication::palette().color(QPalette::Window));
        QVERIFY(!QApplication::windowIcon().isNull());
        QCOMPARE(QApplication::windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
    }

    // As a desktop's keys, or a title bar that Qt draws itself, may ask.
    void staysUnmaximisedWhoeverAsks_data() {
        QTest::addColumn<Qt::WindowState>("asked");
        QTest::newRow("maximised") << Qt::WindowMaximized;
        QTest::newRow("full screen") << Qt::WindowFullScreen;
    }
    void staysUnmaximisedWhoeverAsks() {
        QFETCH(Qt::WindowState, asked);
        QWidget* window = QtWidget(Form1);
        window->setWindowState(asked);
        // Retried, because the state may be put back only after the event loop has run. The mask
        // leaves out other bits, such as WindowActive, which may rightly be set.
        QTRY_COMPARE(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen), Qt::WindowStates());
        QCOMPARE(window->size(), QSize(170, 284));
        QVERIFY(window->isVisible());
    }

    void tabMovesBetweenStartAndStopOnly() {
        QWidget* window = QtWidget(Form1);
        QApplication::setActiveWindow(window);
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks must wait for this.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(QApplication::focusWidget(), QtWidget(Form1->Button2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), QtWidget(Form1->Button1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The second Tab wraps round to Start, which shows that no other control takes part in the
        // tab order.
        QCOMPARE(QApplication::focusWidget(), QtWidget(Form1->Button2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // clicks Start
        QCOMPARE(Text(Form1->Label2), " Losowanie...");
        QVERIFY(Form1->Timer1->Enabled());
    }

    void enterOnAFocusedButtonClicksIt_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        // A real keypad Enter arrives with KeypadModifier set, so the row sends it too; a handler
        // that accepted only unmodified keys would fail here.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void enterOnAFocusedButtonClicksIt() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QWidget* window = QtWidget(Form1);
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(QApplication::focusWidget(), QtWidget(Form1->Button2));
        QTest::keyClick(QtWidget(Form1->Button2), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Text(Form1->Label2), " Losowanie...");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QtWidget(Form1->Button1), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Text(Form1->Label2), "Wylosowano:");
        QVERIFY(!Form1->Timer1->Enabled());
    }

    // The system colours are the desktop's, also when it turns dark while
    // the program runs. Each palette here is as Qt gives it on that desktop.
    void theWindowTakesTheDesktopsShadesAndTheHeadingStandsOut_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("dark");
        QTest::newRow("Fusion, as on openbox") << QApplication::palette() << false;
        QTest::newRow("GNOME light") << AdwaitaPalette(false) << false;
        QTest::newRow("GNOME dark") << AdwaitaPalette(true) << true;
        QTest::newRow("GNOME 48 light") << AdwaitaPalette(false, Adwaita::gnome48) << false;
        QTest::newRow("GNOME 48 dark") << AdwaitaPalette(true, Adwaita::gnome48) << true;
        // Qt's Plasma theme sets the roles that kdeglobals names on its own
        // palette and shades the rest from the button: a light button's Light
        // is white, a dark one's nearly black.
        const auto plasma = [](QColor button, QColor window, QColor text) {
            // This constructor derives the remaining roles from the button and window colours; the
            // lines after it override the ones that differ.
            QPalette palette(button, window);
            palette.setColor(QPalette::WindowText, text);
            palette.setColor(QPalette::ButtonText, text);
            // lighter(200) doubles the HSV value and lighter(50) halves it. Breeze's 252 overflows
            // to white, while Breeze Dark's 59 drops to about 29.
            palette.setColor(QPalette::Light, button.value() > 128 ? button.lighter(200) : button.lighter(50));
            return palette;
        };
        QTest::newRow("Breeze") << plasma({252, 252, 252}, {239, 240, 241}, {35, 38, 41}) << false;
        QTest::newRow("Breeze Dark") << plasma({49, 54, 59}, {42, 46, 50}, {252, 252, 252}) << true;
    }
    void theWindowTakesTheDesktopsShadesAndTheHeadingStandsOut() {
        QFETCH(QPalette, palette);
        QFETCH(bool, dark);
        // The palette belongs to the whole application. All grabs are made first and it is put
        // back before any check, since a failing QCOMPARE or QVERIFY returns at once and would
        // leave the row's palette to the tests that follow.
        const QPalette started = QApplication::palette();
        QApplication::setPalette(palette);
        const QImage window = QtWidget(Form1)->grab().toImage();
        const QImage start = QtWidget(Form1->Button2)->grab().toImage();
        const QImage heading = QtWidget(Form1->Label2)->grab().toImage();
        QApplication::setPalette(started);
        QCOMPARE(QtWidget(Form1)->grab().toImage().pixelColor(2, 2), started.color(QPalette::Window));  // and back

        // The face of windows is the palette's Window, not its Button, which
        // a desktop may make lighter (Breeze: #fcfcfc on #eff0f1).
        const QColor face = window.pixelColor(2, 2);
        QCOMPARE(face, palette.color(QPalette::Window));
        // Sampled near the top edge, above the caption. With the Breeze rows' button colours the
        // luminance is about 0.97 for the light one and 0.04 for the dark one, well to either side
        // of 0.1.
        QCOMPARE(Luminance(start.pixelColor(start.width() / 2, 4)) < 0.1, dark);  // Start's face

        // The heading's box: seen on the window, lit toward the text, and
        // the text on it readable (WCAG 2: 4.5 to 1 for text this size).
        const QColor box = heading.pixelColor(heading.width() - 1, 0);
        const double text = Luminance(palette.color(QPalette::WindowText));
        QVERIFY2(Contrast(box, face) >= 1.2, qPrintable(box.name() + " on " + face.name()));
        // The box must be nearer to the text in luminance than the window is: darker than a light
        // window, lighter than a dark one.
        QVERIFY2(std::abs(Luminance(box) - text) < std::abs(Luminance(face) - text), qPrintable(box.name()));
        // Started at the opposite extremes, so that the first pixel replaces both.
        double darkest = 1, lightest = 0;
        for (int y = 0; y < heading.height(); ++y)
            for (int x = 0; x < heading.width(); ++x) {
                darkest = std::min(darkest, Luminance(heading.pixelColor(x, y)));
                lightest = std::max(lightest, Luminance(heading.pixelColor(x, y)));
            }
        // The heading holds just box and text, so its lightest and darkest pixels stand for the
        // two, whichever of them is the lighter on this desktop.
        QVERIFY2((lightest + 0.05) / (darkest + 0.05) >= 4.5, qPrintable(QString::number(lightest) + " on " + QString::number(darkest)));
    }

    void startDrawsAndStopKeepsTheResult() {
        clickStart();
        QCOMPARE(Text(Form1->Label2), " Losowanie...");
        QVERIFY(Form1->Timer1->Enabled());
        QCOMPARE(Form1->Label2->Left(), 40);
        const int drawingWidth = Form1->Label2->Width();
        QSet<QString> shown;
        // The comma expression is evaluated anew at every poll: it adds the number now on show to
        // the set, then asks whether six different texts have been seen.
        QTRY_VERIFY_WITH_TIMEOUT((shown.insert(Text(Form1->Label1)), shown.size() == 6), 5000);
        RunEventLoop(30);
        clickStop();
        QCOMPARE(Text(Form1->Label2), "Wylosowano:");
        QVERIFY(!Form1->Timer1->Enabled());
        QCOMPARE(Form1->Label2->Left(), 40);
        QVERIFY(Form1->Label2->Width() != drawingWidth);  // the heading follows its text
        const QString result = Text(Form1->Label1);
        QVERIFY(QStringList({"1", "2", "3", "4", "5", "6"}).contains(result));
        // The counter has already moved on to the next number's place: after a 4 it is 4, after a
        // 6 it has wrapped to 0.
        QCOMPARE(drawing::Counter, result.toInt() % 6);
        RunEventLoop(30);
        // The loop has run on after the Stop, so a tick delivered late would have changed the
        // number by now.
        QCOMPARE(Text(Form1->Label1), result);
    }

    void aboutBoxLeavesTheWindowAsItWas() {
        // A Stop without a run changes the heading from its initial "Turlikon" and leaves the
        // number alone, so a box that reset the heading would be noticed below.
        clickStop();
        const QString number = Text(Form1->Label1);
        // The box is modal and holds up the click until it is closed, so the closer has to be in
        // place beforehand.
        ModalBoxCloser closer;
        QTest::mouseClick(QtWidget(Form1->Label3), Qt::LeftButton, {}, Middle(Form1->Label3));
        QVERIFY(closer.seen().shown);
        QCOMPARE(closer.seen().title, "Turlikon v.1.0");
        QVERIFY(closer.seen().text.contains("Turlikon"));
        QVERIFY(closer.seen().text.contains("1.0"));
        QVERIFY(closer.seen().text.contains(u'\u00A9'));
        QCOMPARE(closer.seen().icon, QMessageBox::Information);
        QCOMPARE(closer.seen().buttons, 1);
        QVERIFY(closer.seen().modal);
        QCOMPARE(Text(Form1->Label2), "Wylosowano:");
        QCOMPARE(Text(Form1->Label1), number);
        QVERIFY(!Form1->Timer1->Enabled());
        QVERIFY(Form1->Visible());
    }

    // The keyboard's way to the box: F1, wherever the focus is; Tab still
    // goes between Start and Stop only.
    void f1OpensTheAboutBox() {
        QWidget* window = QtWidget(Form1);
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        for (TButton* focused : {Form1->Button1, Form1->Button2}) {
            QtWidget(focused)->setFocus();
            ModalBoxCloser closer;
            QTest::keyClick(QtWidget(focused), Qt::Key_F1);
            QVERIFY(closer.seen().shown);
            QCOMPARE(closer.seen().title, "Turlikon v.1.0");
            QCOMPARE(closer.seen().parent, QtWidget(Form1));
        }
    }

    void anErrorInAHandlerIsShownAndTheDrawGoesOn() {
        int calls = 0;
        // The capture takes the form's own handler now, before the next statement replaces it;
        // read later, OnTimer() would give this wrapper back. The 50th call throws before reaching
        // tick, so that tick draws nothing.
        FunctionHandler failOnce([&calls, tick = Form1->Timer1->OnTimer()](TObject* sender) {
            if (++calls == 50) throw std::runtime_error("Błąd w obsłudze zdarzenia");
            tick(sender);
        });
        // Declared after failOnce and therefore destroyed before it, while the handler it refers
        // to still exists. Both go before cleanup() deletes the form.
        const TimerHandlerFor failing(Form1->Timer1, failOnce.Event());
        ModalBoxCloser closer;
        clickStart();
        QTRY_VERIFY(closer.seen().shown);
        QCOMPARE(closer.seen().text, "Błąd w obsłudze zdarzenia");
        QCOMPARE(closer.seen().icon, QMessageBox::Critical);
        const int afterTheError = calls;
        // If the count stood at 50 when the box was seen, this waits for call 101, far more than a
        // single leftover tick could account for.
        QTRY_VERIFY(calls > afterTheError + 50);  // the draw goes on
        QVERIFY(Form1->Timer1->Enabled());
        clickStop();
        QCOMPARE(Text(Form1->Label2), "Wylosowano:");
        QVERIFY(QStringList({"1", "2", "3", "4", "5", "6"}).contains(Text(Form1->Label1)));
    }

    void startWithoutATimerShowsTheErrorAndKeepsTheHeading() {
        clickStop();
        ModalBoxCloser closer;
        {
            // Lives for this block only: the descriptors must be used up while Start asks for its
            // timer, and available again for the second Start below.
            FileDescriptorExhaustion exhaustion;
            QVERIFY(exhaustion.exhausted());
            clickStart();
        }
        QVERIFY(closer.seen().shown);
        QCOMPARE(closer.seen().text, "Not enough timers available");
        QCOMPARE(closer.seen().title, QString::fromStdString(Application->Title()));
        QCOMPARE(closer.seen().icon, QMessageBox::Critical);
        // The text is from the Stop above, so a failed Start that left its own " Losowanie..."
        // behind would show here.
        QCOMPARE(Text(Form1->Label2), "Wylosowano:");
        QVERIFY(!Form1->Timer1->Enabled());
        clickStart();  // the program goes on: with a timer to be had, Start works
        QCOMPARE(Text(Form1->Label2), " Losowanie...");
        // No tick has run in this test until now, so the number is still the initial "0" and the
        // first tick to arrive changes it.
        QTRY_VERIFY(Text(Form1->Label1) != "0");
    }
};

// The .moc file included below holds the meta-object code for a Q_OBJECT class defined in a .cpp,
// and so has to follow the class.
TURLIKON_TEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
