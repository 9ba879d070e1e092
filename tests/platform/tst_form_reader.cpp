/*
 * Tests ReadForm, which turns a form description into a live form or throws EReadError. TTestForm
 * publishes the fields and the handler that a text may name, TestFormText builds a valid text with
 * room for one fault at a known line, and read() loads it into a new form. The tests then look at
 * the bound components, at the exact message with its line number, or at the sizes after scaling.
 * A new line in the template shifts the line numbers that the messages are compared with.
 */
#include <QtTest>

#include "button.h"
#include "exceptions.h"
#include "form.h"
#include "form_loader.h"
#include "label.h"
#include "published.h"
#include "test_main.h"
#include "timer.h"

namespace {

class TTestForm : public TForm {
public:
    // The pointers are null until the reader binds an object of the same name. A published field
    // that the text leaves without an object is an error.
    TLabel* Label1 = nullptr;
    TButton* Button1 = nullptr;
    TTimer* Timer1 = nullptr;
    int clicks = 0;
    void Button1Click(TObject*) { ++clicks; }

    using TForm::TForm;
    // The names here are the ones a text has to use: the form's class, the fields and the handler.
    // The table is built at the first call and shared by all forms of the class.
    static const TPublished& Published() {
        static const TPublished published{"TTestForm",
                                          "Test.dfm",
                                          {PublishedField("Label1", &TTestForm::Label1),
                                           PublishedField("Button1", &TTestForm::Button1),
                                           PublishedField("Timer1", &TTestForm::Timer1)},
                                          {PublishedMethod("Button1Click", &TTestForm::Button1Click)}};
        return published;
    }
};

// A small valid form; each argument is inserted as lines at its place, so
// that errors sit on known lines: form properties from line 3, the label's
// from line 6, extra objects from line 13.
QByteArray TestFormText(const QByteArray& formLines = {}, const QByteArray& labelLines = {},
                        const QByteArray& extra = {}, int textHeight = 13) {
    // An empty formLines or labelLines is replaced by a default caption, so the line count stays
    // the same; an empty extra adds no line. With the defaults the text has 15 lines, the last one
    // being the form's own end. An argument of two lines pushes down what follows it.
    return "object TestForm: TTestForm\n"
           "  TextHeight = " + QByteArray::number(textHeight) + "\n" +
           (formLines.isEmpty() ? "  Caption = 'Test'" : formLines) + "\n"
           "  ClientWidth = 200\n"
           "  object Label1: TLabel\n" +
           (labelLines.isEmpty() ? "    Caption = 'x'" : labelLines) + "\n"
           "    Left = 40\n"
           "    Top = 20\n"
           "  end\n"
           "  object Button1: TButton\n"
           "    OnClick = Button1Click\n"
           "  end\n" +
           (extra.isEmpty() ? "" : extra + "\n") +
           "  object Timer1: TTimer\n"
           "  end\n"
           "end\n";
}

}  // namespace

class FormReaderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestForm> form;

    // Replaces the form of the last read, which destroys it, so pointers and values from the old
    // form must be taken before. If ReadForm throws, the partly read form stays in the member
    // until the next read or init().
    void read(const QByteArray& text) {
        form = std::make_unique<TTestForm>(nullptr);
        ReadForm(*form, TTestForm::Published(), std::string_view(text.constData(), text.size()), "Test.dfm");
    }

private slots:
    void init() { form.reset(); }

    void bindsFieldsPropertiesAndHandlers() {
        // Tries both ways of joining pieces, with + and side by side. A number after # is a
        // character code in decimal: 347 is U+015B and 8222 is U+201E. Two quotes inside a string
        // stand for one.
        read(TestFormText("  Caption = 'Gra w ko' + #347 + 'ci'", "    Caption = 'It''s ' #8222'x'"));
        QCOMPARE(form->Caption(), "Gra w ko\u015Bci");
        QCOMPARE(form->Name(), "TestForm");
        QVERIFY(form->Label1 && form->Button1 && form->Timer1);
        QCOMPARE(form->Label1->Name(), "Label1");
        QCOMPARE(form->Label1->Caption(), "It's \u201Ex");
        QCOMPARE(form->Label1->Left(), 40);
        QCOMPARE(form->Label1->Parent(), form.get());
        QCOMPARE(form->Components().size(), 3u);
        // Goes from the button's click through the handler named in the text to this form's own
        // method.
        form->Button1->Click();
        QCOMPARE(form->clicks, 1);
        QVERIFY(form->Timer1->Enabled());  // the component's own default stands when not given
    }

    void rejectsWhatItDoesNotKnow_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        // The expected messages give the file, the line, the complaint and the offending piece in
        // quotes. The line is 6 for a fault in the label, 3 in the form's properties and 13 in an
        // added object.
        QTest::newRow("unknown property") << TestFormText({}, "    Captoin = 'x'")
                                          << "Test.dfm:6: unknown property 'Captoin'";
        QTest::newRow("unknown font property") << TestFormText({}, "    Font.Size = 8")
                                               << "Test.dfm:6: unknown property 'Font.Size'";
        QTest::newRow("unknown colour") << TestFormText({}, "    Color = clPink")
                                        << "Test.dfm:6: unknown value 'clPink'";
        // The doubled quotes are the message's own around the string's, which is quoted as it
        // stood in the text.
        QTest::newRow("string for a number") << TestFormText({}, "    Left = 'ten'")
                                             << "Test.dfm:6: expected a number ''ten''";
        QTest::newRow("number out of range") << TestFormText({}, "    Left = 99999999999")
                                             << "Test.dfm:6: number out of range '99999999999'";
        QTest::newRow("unknown handler") << TestFormText({}, "    OnClick = Label1Klick")
                                         << "Test.dfm:6: unknown handler 'Label1Klick'";
        // The first element is valid, so the message must name the one at fault and not the whole
        // set.
        QTest::newRow("unknown set element") << TestFormText("  BorderIcons = [biSystemMenu, biHelp]")
                                             << "Test.dfm:3: unknown border icon 'biHelp'";
        QTest::newRow("unknown enumeration") << TestFormText("  BorderStyle = bsDialog")
                                             << "Test.dfm:3: unknown value 'bsDialog'";
        // Font heights are negative here; 12 lies outside the accepted -1000 to -1.
        QTest::newRow("positive font height") << TestFormText({}, "    Font.Height = 12")
                                              << "Test.dfm:6: number must be from -1000 to -1 '12'";
        QTest::newRow("unknown class") << TestFormText({}, {}, "  object Memo1: TMemo\n  end")
                                       << "Test.dfm:13: unknown class 'TMemo'";
        QTest::newRow("unknown component") << TestFormText({}, {}, "  object Label9: TLabel\n  end")
                                           << "Test.dfm:13: unknown component 'Label9'";
        // The added object stands before the template's own Timer1, so the wrong class is met
        // while the field is still empty and is not reported as a second Timer1.
        QTest::newRow("class that does not fit the field")
            << TestFormText({}, {}, "  object Timer1: TButton\n  end")
            << "Test.dfm:13: the field holds a TTimer, not 'TButton'";
        QTest::newRow("component twice") << TestFormText({}, {}, "  object Label1: TLabel\n  end")
                                         << "Test.dfm:13: component given twice 'Label1'";
        QTest::newRow("component inside a label")
            << TestFormText({}, "    object Timer1: TTimer\n    end") << "Test.dfm:6: only the form holds components 'Timer1'";
        QTest::newRow("unterminated string") << TestFormText({}, "    Caption = 'abc")
                                             << "Test.dfm:6: unterminated string ''abc'";
        QTest::newRow("bad character code") << TestFormText({}, "    Caption = #0")
                                            << "Test.dfm:6: bad character code '#0'";
        // Only the colon is quoted, since it is the first character that cannot follow a property
        // name.
        QTest::newRow("stray character") << TestFormText({}, "    Left := 5")
                                         << "Test.dfm:6: expected '=' ':'";
        QTest::newRow("wrong form class") << QByteArray("object F: TForm2\n  TextHeight = 13\nend\n")
                                          << "Test.dfm:1: unknown form class 'TForm2'";
        // Reported at the form's first line, as no line of the text is itself wrong, and for the
        // first field in the published table.
        QTest::newRow("field left without an object")
            << QByteArray("object F: TTestForm\n  TextHeight = 13\nend\n") << "Test.dfm:1: no object for the field 'Label1'";
        QTest::newRow("missing end") << TestFormText().chopped(4)
                                     << "Test.dfm:15: expected a property name or 'end' 'end of text'";
        QTest::newRow("text after the end") << TestFormText() + "end\n"
                                            << "Test.dfm:16: text after the last 'end' 'end'";
        // The literal is split because E is a hexadecimal digit and would otherwise be read as
        // part of the \x7f escape.
        QTest::newRow("not a form description") << QByteArray("\x7f" "ELF\x02\x01")
                                                << "Test.dfm:1: unexpected character '\x7f'";
        QTest::newRow("empty text") << QByteArray() << "Test.dfm:1: expected 'object' 'end of text'";
    }
    void rejectsWhatItDoesNotKnow() {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        try {
            read(text);
            // Reached only if read() does not throw; it records the failure and leaves the
            // function.
            QFAIL("the text was accepted");
        } catch (const EReadError& e) {
            QCOMPARE(QString::fromStdString(e.Message()), error);
        }
    }

    void runawayNestingIsAnErrorNotACrash() {
        QByteArray text;
        // Each line opens an object and none closes it. The test passes only if the reader gives
        // up with EReadError.
        for (int i = 0; i < 100000; ++i) text += "object A: TLabel\n";
        QVERIFY_THROWS_EXCEPTION(EReadError, read(text));
    }

    // Designed where the font came out TextHeight high; here it comes out
    // MeasuredTextHeight() high, and the whole form follows.
    void scalesByTheMeasuredTextHeight() {
        read(TestFormText("  Caption = 'Test'", "    Font.Height = -16\n    ParentFont = False"));
        const int measured = form->MeasuredTextHeight();
        // Kept as a number because the next read destroys this form and its label.
        const int unscaledLabelHeight = form->Label1->Height();
        QCOMPARE(form->ClientWidth(), 200);  // designed where TextHeight was what it is here

        // The scale is the measured height over TextHeight, so a TextHeight of twice the measured
        // one halves the form: width 200 to 100, left 40 to 20, top 20 to 10. With ParentFont =
        // False the label has its own font, which goes from -16 to -8.
        read(TestFormText("  Caption = 'Test'", "    Font.Height = -16\n    ParentFont = False", {}, measured * 2));
        QCOMPARE(form->ClientWidth(), 100);
        QCOMPARE(form->Label1->Left(), 20);
        QCOMPARE(form->Label1->Top(), 10);
        QCOMPARE(form->Label1->Font().Height, -8);
        QVERIFY(form->Label1->Height() < unscaledLabelHeight);
        QCOMPARE(form->Font().Height, -11);  // the measured font itself stays
    }
};

TURLIKON_TEST_MAIN(FormReaderTest)
#include "tst_form_reader.moc"
