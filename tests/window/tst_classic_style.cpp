#include <QtTest>

#include <QProxyStyle>

#include "Unit1.h"
#include "application.h"

// This executable carries no application manifest: nothing asks for the
// themed controls, so they come in the classic style.
class ClassicStyleTest : public QObject {
    Q_OBJECT

private slots:
    void withoutAManifestTheControlsAreClassic() {
        Application->Initialize();
        QCOMPARE(Application->StyleName(), "Windows");
        QCOMPARE(qobject_cast<QProxyStyle*>(QApplication::style())->baseStyle()->name(), "windows");
        Application->CreateForm<TForm1>(Form1);
        QVERIFY(Form1);
        QCOMPARE(Form1->Button2->Caption(), "Start");
        delete Form1;
    }
};

QTEST_MAIN(ClassicStyleTest)
#include "tst_classic_style.moc"
