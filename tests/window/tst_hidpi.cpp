#include <QtTest>

#include "control_peer.h"
#include "Unit1.h"
#include "application.h"
#include "control.h"
#include "sysutils.h"
#include "test_main.h"

// Run with QT_SCALE_FACTOR set, and with EXPECTED_TEXT_HEIGHT the height in
// which this desktop's fonts make the window's font come out. Qt's scaling
// turns logical pixels into device pixels; the text-height scaling of the
// form works in logical pixels, so the two multiply and never add up twice.
class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Application->Initialize(); }

    void windowScalesByBothFactors() {
        const double scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
        const int textHeight = qEnvironmentVariableIntValue("EXPECTED_TEXT_HEIGHT");
        Application->CreateForm<TForm1>(Form1);
        QVERIFY(Form1);
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(QtWidget(Form1)));
        QWidget* window = QtWidget(Form1);

        QCOMPARE(Form1->MeasuredTextHeight(), textHeight);
        const QSize logical(MulDiv(170, textHeight, 13), MulDiv(284, textHeight, 13));
        QCOMPARE(window->size(), logical);
        QCOMPARE(window->devicePixelRatioF(), scale);
        QCOMPARE(window->grab().size(), logical * scale);  // the device pixels the window fills
        QCOMPARE(Form1->Button2->Left(), MulDiv(8, textHeight, 13));

        // Text is drawn at the device's resolution, not blown up.
        const QPixmap number = QtWidget(Form1->Label1)->grab();
        QCOMPARE(number.devicePixelRatio(), scale);
        QCOMPARE(number.size(), QtWidget(Form1->Label1)->size() * scale);
        delete Form1;
    }
};

TURLIKON_TEST_MAIN(HiDpiTest)
#include "tst_hidpi.moc"
