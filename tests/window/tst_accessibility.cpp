#include <QtTest>

#include <QAccessible>

#include "Unit1.h"
#include "application.h"

namespace {

QString NameOf(TControl* control) {
    return QAccessible::queryAccessibleInterface(control->Widget())->text(QAccessible::Name);
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Application->Initialize(); }
    void init() {
        Application->CreateForm<TForm1>(Form1);
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1->Handle()));
    }
    void cleanup() { delete Form1; }

    void controlsAreSeenByTheirTexts() {
        QAccessibleInterface* start = QAccessible::queryAccessibleInterface(Form1->Button2->Widget());
        QCOMPARE(start->role(), QAccessible::Button);
        QCOMPARE(start->text(QAccessible::Name), "Start");
        QCOMPARE(NameOf(Form1->Button1), "Stop");
        QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(Form1->Label2->Widget());
        QCOMPARE(heading->role(), QAccessible::StaticText);
        QCOMPARE(heading->text(QAccessible::Name), "Turlikon");
        QCOMPARE(NameOf(Form1->Label1), "0");
        QCOMPARE(NameOf(Form1->Label3), "[About]");
        Form1->Button2->Click();
        QTRY_VERIFY(NameOf(Form1->Label1) != "0");  // the number display names its number
        Form1->Button1->Click();
        QCOMPARE(NameOf(Form1->Label1), QString::fromStdString(Form1->Label1->Caption()));
        QCOMPARE(NameOf(Form1->Label2), "Wylosowano:");
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
