/*
 * Reads one font property into a TFont, for forms and controls alike. It changes only the part
 * that is named and notifies nobody, so the caller passes the new font on to its window.
 */
#include "font.h"

#include "property_value.h"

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
        // The set replaces the style instead of adding to it: after [fsBold], a later [fsItalic]
        // leaves only italic, and an empty set clears all four.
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
