#include <QtTest>

#include <cstdlib>
#include <map>

#include "control_peer.h"
#include "Unit1.h"
#include "application.h"
#include "label.h"
#include "modal_box.h"
#include "test_main.h"

namespace {

// How many times each named component was freed.
std::map<std::string, int> freed;

class TCountedLabel : public TLabel {
public:
    using TLabel::TLabel;
    ~TCountedLabel() override { ++freed[Name()]; }
};

class TCountedForm : public TForm {
public:
    using TForm::TForm;
    ~TCountedForm() override { ++freed[Name()]; }
};

// Left alive on purpose: the application must free it while Qt still runs.
class TLeftoverForm : public TForm {
public:
    using TForm::TForm;
    ~TLeftoverForm() override {
        if (!QApplication::instance()) {
            std::fputs("a form outlived Qt\n", stderr);
            std::abort();
        }
    }
};

}  // namespace

class LifetimeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Application->Initialize(); }
    void init() { freed.clear(); }

    void aFormAndItsComponentsAreEachFreedOnce() {
        auto* form = new TCountedForm(nullptr);
        form->SetName("Form");
        auto* label = new TCountedLabel(form);
        label->SetName("Label");
        form->InsertControl(label);
        // Its widget goes with it, never before it with the form's window.
        bool widgetBeforeItsLabel = false;
        QObject::connect(QtWidget(label), &QObject::destroyed, [&] { widgetBeforeItsLabel = freed["Label"] == 0; });
        delete form;
        QCOMPARE(freed, (std::map<std::string, int>{{"Form", 1}, {"Label", 1}}));
        QVERIFY(!widgetBeforeItsLabel);
    }

    // The parent only places a control; its owner frees it, also where the
    // two differ and the parent goes first.
    void aControlOfAnotherOwnerOutlivesItsParent() {
        TComponent owner(nullptr);
        auto* label = new TCountedLabel(&owner);
        label->SetName("Label");
        {
            TCountedForm form(nullptr);
            form.SetName("Form");
            form.InsertControl(label);
            QCOMPARE(QtWidget(label)->parentWidget(), QtWidget(&form));
        }
        QCOMPARE(freed, (std::map<std::string, int>{{"Form", 1}}));
        QCOMPARE(label->Parent(), nullptr);
        QCOMPARE(QtWidget(label)->parentWidget(), nullptr);
        label->SetCaption("still here");
        delete label;
        QCOMPARE(freed["Label"], 1);
        QVERIFY(owner.Components().empty());
    }

    void theApplicationForgetsADeletedMainForm() {
        Application->CreateForm<TForm1>(Form1);
        QCOMPARE(Application->MainForm(), Form1);
        delete Form1;
        QCOMPARE(Application->MainForm(), nullptr);
        Application->CreateForm<TForm1>(Form1);
        QCOMPARE(Application->MainForm(), Form1);
        // Never shown, so no window is active: the box falls back on the main form.
        QCOMPARE(QApplication::activeWindow(), nullptr);
        ModalBoxCloser closer;
        Application->MessageBox("Tekst", "Tytuł", MB_ICONINFORMATION);
        QVERIFY(closer.seen().shown);
        QCOMPARE(closer.seen().parent, QtWidget(Form1));
        delete Form1;
        Form1 = nullptr;
    }

    void aFormLeftAtTheEndGoesBeforeQt() { new TLeftoverForm(Application); }
};

TURLIKON_TEST_MAIN(LifetimeTest)
#include "tst_lifetime.moc"
