#include <QtTest>

#include "Unit1.h"
#include "application.h"
#include "control_peer.h"
#include "modal_box.h"
#include "test_main.h"

// Run on X with XDG_CURRENT_DESKTOP=GNOME and QT_SCALE_FACTOR set: the About
// box shows the icon theme's symbolic information icon at GNOME's dialog
// size, drawn for the screen's scale and in the box's text colour.
class BoxIconTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Application->Initialize(); }

    void aboutBoxHasGnomesIcon() {
        const double scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
        Application->CreateForm<TForm1>(Form1);
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(QtWidget(Form1)));
        ModalBoxCloser closer;
        QTest::keyClick(QtWidget(Form1->Button2), Qt::Key_F1);
        QVERIFY(closer.seen().shown);

        const QImage icon = closer.seen().iconPixmap.toImage();
        QCOMPARE(icon.devicePixelRatio(), scale);
        QCOMPARE(icon.size(), QSize(48, 48) * scale);
        // The glyph: its opaque pixels, all in the text's colour (but for the
        // rounding of premultiplied alpha).
        const QColor text = closer.seen().textColor;
        const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
        QRect glyph;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const QColor pixel = icon.pixelColor(x, y);
                if (pixel.alpha() < 128) continue;
                glyph |= QRect(x, y, 1, 1);
                QVERIFY2(near(pixel.red(), text.red()) && near(pixel.green(), text.green()) &&
                             near(pixel.blue(), text.blue()),
                         qPrintable(pixel.name() + QStringLiteral(" against ") + text.name()));
            }
        QVERIFY2(glyph.width() >= 24 * scale && glyph.height() >= 24 * scale,
                 qPrintable(QStringLiteral("glyph %1 x %2").arg(glyph.width()).arg(glyph.height())));
        delete Form1;
    }
};

TURLIKON_TEST_MAIN(BoxIconTest)
#include "tst_box_icon.moc"
