#include "qt_font.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace {

// The faces that form descriptions name, each with the face the package
// depends on whose metrics the design assumes: DejaVu Sans comes out 13
// pixels high at 11, as "MS Sans Serif" did, and Liberation Sans is Arial's
// metric twin. Left to fontconfig, a face that is not installed resolves
// to the desktop's or the user's preferred sans-serif (Noto Sans, 15 pixels
// high at 11, once GNOME or KDE is installed), and the window would grow
// with whatever fonts happen to be there.
struct FaceStandIn {
    const char* designed;
    const char* installed;
};
constexpr FaceStandIn kFaceStandIns[] = {
    {"MS Sans Serif", "DejaVu Sans"},
    {"Arial", "Liberation Sans"},
};

// Whether the machine has the face itself, among the families of Qt's font
// database: fontconfig's aliases ("Arial" for Liberation Sans) are not
// faces. Asked once a face: the faces do not change while the program runs.
bool Installed(const QString& family) {
    static QHash<QString, bool> known;
    const QString key = family.toCaseFolded();
    const auto found = known.constFind(key);
    if (found != known.constEnd()) return *found;
    return known[key] = QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// The designed face where it is installed, then its stand-in. Where only
// the stand-in is, the stand-in alone: named first, a face that is not
// there sends Qt to fontconfig for that name's fallbacks, a sort of every
// font on the machine, before it takes the stand-in anyway. Where neither
// is, the designed name goes to fontconfig, whose rules may know it. A face
// without a stand-in goes to fontconfig as named. Face names match
// regardless of case, as in fontconfig.
QStringList Families(const std::string& name) {
    const QString designed = QString::fromStdString(name);
    for (const FaceStandIn& face : kFaceStandIns) {
        if (designed.compare(QLatin1String(face.designed), Qt::CaseInsensitive) != 0) continue;
        const QString standIn = QLatin1String(face.installed);
        if (!Installed(designed) && Installed(standIn)) return {standIn};
        return {designed, standIn};
    }
    return {designed};
}

}  // namespace

QFont ToQFont(const TFont& font) {
    QFont qfont;
    qfont.setFamilies(Families(font.Name));
    qfont.setPixelSize(-font.Height);
    qfont.setBold(font.Style.fsBold);
    qfont.setItalic(font.Style.fsItalic);
    qfont.setUnderline(font.Style.fsUnderline);
    qfont.setStrikeOut(font.Style.fsStrikeOut);
    return qfont;
}
