/*
 * Checks what a screen reader or other assistive technology gets from the window: roles, names,
 * label text, the press action and the notice of a finished draw. The form is built and shown
 * afresh before each test and deleted after it, so no test sees another's number or captions.
 * Expectations are read through Qt's accessibility interfaces, while the draw is driven by
 * clicking the form's own buttons. The notice test puts a fake count in place of real time, so
 * that the number at each Stop is known beforehand.
 */
#include <QtTest>

#include <QAccessible>

#include "control_peer.h"
#include "Unit1.h"
#include "announcer.h"
#include "application.h"
#include "draw_counter.h"
#include "event_loop.h"
#include "fake_count.h"
#include "modal_box.h"
#include "test_main.h"

namespace {

QAccessibleInterface* Accessible(TControl* control) { return QAccessible::queryAccessibleInterface(QtWidget(control)); }

QString NameOf(TControl* control) { return Accessible(control)->text(QAccessible::Name); }

// Each time the window's notice is shown, with what it says.
class NoticeLog : public QObject {
public:
    explicit NoticeLog(QWidget* notice) { notice->installEventFilter(this); }
    QStringList told;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The name is read at the moment of showing, so a notice shown before its text was set
        // would be logged with the old one. The cast holds because the filter is installed on a
        // widget only.
        if (event->type() == QEvent::Show) told << static_cast<QWidget*>(watched)->accessibleName();
        return false;
    }
};

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Application->Initialize(); }
    void init() {
        Application->CreateForm<TForm1>(Form1);
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(QtWidget(Form1)));
        RunEventLoop(100);
    }
    void cleanup() { delete Form1; }

    void controlsAreSeenByTheirTexts() {
        QAccessibleInterface* start = QAccessible::queryAccessibleInterface(QtWidget(Form1->Button2));
        QCOMPARE(start->role(), QAccessible::Button);
        QCOMPARE(start->text(QAccessible::Name), "Start");
        QCOMPARE(NameOf(Form1->Button1), "Stop");
        QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(QtWidget(Form1->Label2));
        QCOMPARE(heading->role(), QAccessible::StaticText);
        QCOMPARE(heading->text(QAccessible::Name), "Turlikon");
        QCOMPARE(NameOf(Form1->Label1), "0");
        QCOMPARE(NameOf(Form1->Label3), "[About]");
        Form1->Button2->Click();
        // Ticks arrive through the event loop, so this has to keep it running until the first one
        // changes the label.
        QTRY_VERIFY(NameOf(Form1->Label1) != "0");  // the number display names its number
        Form1->Button1->Click();
        QCOMPARE(NameOf(Form1->Label1), QString::fromStdString(Form1->Label1->Caption()));
        QCOMPARE(NameOf(Form1->Label2), "Wylosowano:");
    }

    void theWindowIsAFrameAndLabelsOfferTheirText() {
        QCOMPARE(QAccessible::queryAccessibleInterface(QtWidget(Form1))->role(), QAccessible::Window);
        QAccessibleTextInterface* text = Accessible(Form1->Label2)->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 8);
        QCOMPARE(text->text(0, text->characterCount()), "Turlikon");
        QVERIFY(text->characterRect(1).width() > 0);
        // A round trip: the middle of character 3's rectangle must lead back to index 3.
        QCOMPARE(text->offsetAtPoint(text->characterRect(3).center()), 3);
    }

    // "[About]" opens its box through assistive technologies, and takes no
    // focus doing so; labels that do nothing offer no action.
    void aboutOffersPress() {
        QAccessibleActionInterface* about = Accessible(Form1->Label3)->actionInterface();
        QVERIFY(about);
        QCOMPARE(about->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        QCOMPARE(Accessible(Form1->Label1)->actionInterface()->actionNames(), QStringList{});
        QWidget* focused = QtWidget(Form1)->focusWidget();
        // Made before the press, because a modal box may run its own event loop inside doAction,
        // and then only this timer can close it.
        ModalBoxCloser closer;
        about->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(closer.seen().shown);
        QCOMPARE(closer.seen().title, "Turlikon v.1.0");
        QCOMPARE(QtWidget(Form1)->focusWidget(), focused);
        QVERIFY(QtWidget(Form1->Label3)->focusPolicy() == Qt::NoFocus);
    }

    // A running draw says nothing; its Stop is told once, as one
    // notification of both labels, also where the number is the last one.
    void aDrawIsToldOnceWhenItStops() {
        QList<QWidget*> notices = QtWidget(Form1)->findChildren<QWidget*>();
        notices.removeIf([](QWidget* w) { return !dynamic_cast<NoticeWidget*>(w); });
        QCOMPARE(notices.size(), 1);
        QCOMPARE(QAccessible::queryAccessibleInterface(notices.first())->role(), QAccessible::Notification);
        NoticeLog log(notices.first());
        FakeExpirationCount fake;
        Form1->Button2->Click();
        // From "0", four ticks show 1, 2, 3, 4, and the Stop below delivers them before it takes
        // effect.
        fake.due = 4;
        Form1->Button1->Click();
        RunEventLoop(100);
        QCOMPARE(log.told, QStringList{"Wylosowano: 4"});

        Form1->Button2->Click();
        fake.everyRead = 1;  // a tick at every look: the number never stands
        RunEventLoop(200);
        // No more ticks may fall due before Counter is read, or the sum below would miss 4.
        fake.everyRead = 0;
        QCOMPARE(log.told, QStringList{"Wylosowano: 4"});  // nothing while drawing, not even the heading
        // Ticks left until the number is 4: with Counter at 2 it is 2, with 5 it is 5 (6, 1, 2, 3,
        // 4). Adding 6 keeps the remainder from going negative.
        const int toFour = (4 - drawing::Counter + 6) % 6;
        fake.due = toFour == 0 ? 6 : toFour;  // back to 4, after whole cycles where it is 4 already
        Form1->Button1->Click();
        QCOMPARE(QString::fromStdString(Form1->Label1->Caption()), "4");
        RunEventLoop(100);
        QCOMPARE(log.told, QStringList({"Wylosowano: 4", "Wylosowano: 4"}));
    }
};

TURLIKON_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
