#pragma once

#include <string>

#include "colors.h"

class PropertyValue;

enum TFontCharset : unsigned char {
    DEFAULT_CHARSET = 1,
    EASTEUROPE_CHARSET = 238,
};

struct TFontStyles {
    bool fsBold = false;
    bool fsItalic = false;
    bool fsUnderline = false;
    bool fsStrikeOut = false;
};

// A font as a form description gives it: a family that the platform resolves,
// and a negative Height, the height of the characters in pixels.
struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;
    // Kept so that the font reads back as designed; a backend whose texts
    // are Unicode picks no code page by it.
    TFontCharset Charset = DEFAULT_CHARSET;
    TColor Color = TColor::clWindowText;
    TFontStyles Style;

    // `value` has had "Font." taken off its name.
    void ReadProperty(const PropertyValue& value);
};
