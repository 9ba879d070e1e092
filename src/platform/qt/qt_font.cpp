#include "qt_font.h"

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

// The designed face first, so that the real one wins where it is
// installed; then its stand-in, which Qt takes before asking fontconfig for
// a fallback. A face without a stand-in goes to fontconfig as named. Face
// names match regardless of case, as in fontconfig.
QStringList Families(const std::string& name) {
    QStringList families{QString::fromStdString(name)};
    for (const FaceStandIn& face : kFaceStandIns)
        if (families.front().compare(QLatin1String(face.designed), Qt::CaseInsensitive) == 0)
            families.append(QLatin1String(face.installed));
    return families;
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
