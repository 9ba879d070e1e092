#include "font.h"

#include <QFont>
#include <QStringList>

#include "property_value.h"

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

void TFont::ReadProperty(const PropertyValue& value) {
    const std::string_view name = value.Name();
    if (name == "Name") {
        Name = value.String();
        if (Name.empty()) value.RejectValue("empty font name");
    } else if (name == "Height") {
        // Only character heights: a positive (cell) height has no use here.
        Height = value.Integer(-1000, -1);
    } else if (name == "Charset") {
        Charset = value.Enum<TFontCharset>(
            {{"DEFAULT_CHARSET", DEFAULT_CHARSET}, {"EASTEUROPE_CHARSET", EASTEUROPE_CHARSET}});
    } else if (name == "Color") {
        Color = ReadColor(value);
    } else if (name == "Style") {
        Style = {};
        for (const std::string& item : value.Set()) {
            if (item == "fsBold") Style.fsBold = true;
            else if (item == "fsItalic") Style.fsItalic = true;
            else if (item == "fsUnderline") Style.fsUnderline = true;
            else if (item == "fsStrikeOut") Style.fsStrikeOut = true;
            else value.RejectWord("unknown font style", item);
        }
    } else {
        value.RejectName();
    }
}

QFont TFont::ToQFont() const {
    QFont font;
    font.setFamilies(Families(Name));
    font.setPixelSize(-Height);
    font.setBold(Style.fsBold);
    font.setItalic(Style.fsItalic);
    font.setUnderline(Style.fsUnderline);
    font.setStrikeOut(Style.fsStrikeOut);
    return font;
}
