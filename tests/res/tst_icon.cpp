// The scalable icon against the 32 x 32 design, in both renderers that the
// desktops use: QtSvg (KDE's title bar and task bar) and librsvg (GNOME, the
// AppStream tools).
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdlib>

namespace {

const QString kIcons = QStringLiteral(TURLIKON_ICONS "/hicolor");
const QString kId = QStringLiteral("io.github.turlikon.Turlikon");
constexpr int kSize = 32;

QString ScalableIcon() { return kIcons + "/scalable/apps/" + kId + ".svg"; }

QImage Design() { return QImage(kIcons + "/32x32/apps/" + kId + ".png").convertToFormat(QImage::Format_ARGB32); }

QImage WithQtSvg() {
    QImageReader reader(ScalableIcon(), "svg");
    reader.setScaledSize({kSize, kSize});
    const QImage image = reader.read();
    if (image.isNull()) qWarning() << "QtSvg:" << reader.errorString();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage WithLibrsvg() {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("icon.png"));
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"),
               {QStringLiteral("-w"), QString::number(kSize), QStringLiteral("-h"), QString::number(kSize),
                QStringLiteral("-o"), out, ScalableIcon()});
    if (!rsvg.waitForFinished(30000) || rsvg.exitCode() != 0) {
        qWarning() << "rsvg-convert:" << rsvg.readAllStandardError();
        return {};
    }
    return QImage(out).convertToFormat(QImage::Format_ARGB32);
}

// How far apart two pixels look: the largest difference of a channel, each
// colour taken over a white background so that a transparent pixel's colour
// does not count.
int Distance(QRgb a, QRgb b) {
    const auto over = [](QRgb p, int channel) { return (channel * qAlpha(p) + 255 * (255 - qAlpha(p))) / 255; };
    return std::max({std::abs(over(a, qRed(a)) - over(b, qRed(b))), std::abs(over(a, qGreen(a)) - over(b, qGreen(b))),
                     std::abs(over(a, qBlue(a)) - over(b, qBlue(b)))});
}

}  // namespace

class IconTest : public QObject {
    Q_OBJECT
private slots:
    void looksLikeTheDesign_data() {
        QTest::addColumn<QString>("renderer");
        QTest::newRow("QtSvg") << QStringLiteral("QtSvg");
        QTest::newRow("librsvg") << QStringLiteral("librsvg");
    }

    // Edges are smoothed differently by each renderer, so a pixel there may
    // differ by a shade; a face, an edge or a pip drawn in the wrong colour
    // differs by most of the scale, over a run of pixels.
    void looksLikeTheDesign() {
        QFETCH(QString, renderer);
        const QImage design = Design();
        const QImage drawn = renderer == "QtSvg" ? WithQtSvg() : WithLibrsvg();
        QCOMPARE(design.size(), QSize(kSize, kSize));
        QCOMPARE(drawn.size(), QSize(kSize, kSize));
        int wrong = 0;
        long total = 0;
        QStringList where;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const int distance = Distance(design.pixel(x, y), drawn.pixel(x, y));
                total += distance;
                if (distance > 128) {
                    ++wrong;
                    if (where.size() < 8) where << QStringLiteral("%1,%2").arg(x).arg(y);
                }
            }
        }
        const double mean = double(total) / (kSize * kSize);
        qInfo("%s: %d pixels far off (%s), mean difference %.1f of 255", qPrintable(renderer), wrong,
              qPrintable(where.join(' ')), mean);
        QVERIFY2(wrong <= 4, qPrintable(QStringLiteral("%1 pixels far off the design").arg(wrong)));
        QVERIFY2(mean <= 8, qPrintable(QStringLiteral("mean difference %1").arg(mean)));
    }
};

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    IconTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_icon.moc"
