/*
 * Reads a small form from description text and checks which style the application and its button
 * end up with, depending on whether the text holds a manifest object. A second test sets each
 * style directly and checks that it can draw the message box icons by itself. Both are table
 * driven: each _data method supplies the rows for the test of the same name.
 */
#include <QtTest>

#include <QStyle>

#include "control_peer.h"
#include "application.h"
#include "button.h"
#include "form.h"
#include "form_loader.h"
#include "published.h"
#include "test_main.h"
#include "xp_manifest.h"

namespace {

class TStyleForm : public TForm {
public:
    TButton* Button1 = nullptr;
    TXPManifest* XPManifest1 = nullptr;

    using TForm::TForm;
    // The table must match the text being read: XPManifest1 is listed only when the description
    // has that object. Each table is built once and lives until the program ends.
    static const TPublished& Published(bool withManifest) {
        static const TPublished plain{"TStyleForm", "Style.dfm", {PublishedField("Button1", &TStyleForm::Button1)}, {}};
        static const TPublished manifest{"TStyleForm",
                                         "Style.dfm",
                                         {PublishedField("Button1", &TStyleForm::Button1),
                                          PublishedField("XPManifest1", &TStyleForm::XPManifest1)},
                                         {}};
        return withManifest ? manifest : plain;
    }
};

}  // namespace

// The executable always carries the application manifest; what the form
// holds decides whether it comes into force, as the themed or classic look
// of the controls shows.
class ClassicStyleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Application->Initialize(); }

    void theFormsManifestDecidesTheStyle_data() {
        QTest::addColumn<QByteArray>("manifestObject");
        QTest::addColumn<QString>("style");
        // Styles are expected in lower case, as they are reported, although setStyle is given
        // "Windows".
        QTest::newRow("no manifest: classic") << QByteArray() << "windows";
        QTest::newRow("a manifest: themed") << QByteArray("  object XPManifest1: TXPManifest\n  end\n") << "fusion";
        QTest::newRow("written without a blank, still a manifest")
            << QByteArray("  object XPManifest1:TXPManifest\n  end\n") << "fusion";
    }
    void theFormsManifestDecidesTheStyle() {
        QFETCH(QByteArray, manifestObject);
        QFETCH(QString, style);
        // Every row starts from the classic style, so "fusion" can come only from reading the
        // form, not from an earlier row.
        QApplication::setStyle("Windows");
        // The manifest object goes in beside Button1, before the form's closing "end"; an empty
        // one leaves a form with just the button.
        const QByteArray text = "object StyleForm: TStyleForm\n  TextHeight = 13\n"
                                "  object Button1: TButton\n  end\n" +
                                manifestObject + "end\n";
        TStyleForm form(nullptr);
        ReadForm(form, TStyleForm::Published(!manifestObject.isEmpty()), std::string_view(text.constData(), text.size()),
                 "Style.dfm");
        QCOMPARE(QString::fromStdString(Application->StyleName()), style);
        // The button is asked as well, since the application's style matters only if the controls
        // take it up.
        QCOMPARE(QtWidget(form.Button1)->style()->name(), style);
    }

    // Message boxes take their icons from the style: it must have them with
    // no icon theme at all, as on a bare desktop.
    void bothStylesGiveMessageBoxIconsWithoutAnIconTheme_data() {
        QTest::addColumn<QString>("style");
        QTest::newRow("classic") << "Windows";
        QTest::newRow("themed") << "Fusion";
    }
    void bothStylesGiveMessageBoxIconsWithoutAnIconTheme() {
        QFETCH(QString, style);
        QIcon::setThemeName(QString());
        QIcon::setThemeSearchPaths({});
        QApplication::setStyle(style);
        for (const QStyle::StandardPixmap icon : {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxCritical}) {
            const QImage image = QApplication::style()->standardIcon(icon).pixmap(32, 32).toImage();
            // Counts the pixels that are not fully transparent. A 32 by 32 picture has 1024, so
            // more than 200 means about a fifth is covered; a missing icon gives an image with no
            // pixels and a count of 0.
            int drawn = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) drawn += image.pixelColor(x, y).alpha() > 0;
            QVERIFY2(drawn > 200, qPrintable(QString::number(drawn)));  // a picture, not an empty square
        }
    }
};

TURLIKON_TEST_MAIN(ClassicStyleTest)
#include "tst_classic_style.moc"
