#include <QtTest>

#include <QFontInfo>

#include "qt_font.h"
#include "Unit1.h"
#include "application.h"
#include "font.h"
#include "test_main.h"

namespace {

QString Resolved(const TFont& font) { return QFontInfo(ToQFont(font)).family(); }

}  // namespace

// Run under a font setup of the desktop's or the user's (FONTCONFIG_FILE,
// XDG_CONFIG_HOME), with SANS_SERIF the face that fontconfig gives there for
// a name it does not have.
class FontsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Application->Initialize(); }

    // The setup is the one the run names, or the other checks prove nothing;
    // and a face the program has no stand-in for is left to fontconfig.
    void anUnknownFaceGoesToTheSetupsSansSerif() {
        TFont unknown;
        unknown.Name = "No Such Face";
        QCOMPARE(Resolved(unknown), qEnvironmentVariable("SANS_SERIF"));
    }

    void theDesignedFacesResolveToTheirStandIns_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("textHeight");
        QTest::newRow("the window's") << "MS Sans Serif" << -11 << "DejaVu Sans" << 13;
        QTest::newRow("named in another case") << "ms sans serif" << -11 << "DejaVu Sans" << 13;
        QTest::newRow("the labels'") << "Arial" << -16 << "Liberation Sans" << 17;
    }
    void theDesignedFacesResolveToTheirStandIns() {
        QFETCH(QString, name);
        QFETCH(int, height);
        QFETCH(QString, family);
        QFETCH(int, textHeight);
        TFont font;
        font.Name = name.toStdString();
        font.Height = height;
        QCOMPARE(Resolved(font), family);
        QCOMPARE(QFontMetrics(ToQFont(font)).height(), textHeight);
        // Named as what it is: the designed face is not installed here.
        QCOMPARE(ToQFont(font).family(), family);
    }

    void theWindowKeepsItsDesignedSize() {
        Application->CreateForm<TForm1>(Form1);
        QVERIFY(Form1);
        QCOMPARE(Form1->MeasuredTextHeight(), 13);
        QCOMPARE(QSize(Form1->ClientWidth(), Form1->ClientHeight()), QSize(170, 284));
        QCOMPARE(QSize(Form1->Label1->Width(), Form1->Label1->Height()), QSize(53, 107));
        QCOMPARE(Form1->Button2->Left(), 8);
        delete Form1;
        Form1 = nullptr;
    }
};

TURLIKON_TEST_MAIN(FontsTest)
#include "tst_fonts.moc"
