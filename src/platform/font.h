#pragma once

#include <string>

#include "colors.h"

class PropertyValue;
class QFont;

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

// A font as a form description gives it: a family that fontconfig resolves,
// and a negative Height, the height of the characters in pixels.
struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;
    // Our texts are Unicode and Qt finds a glyph for every letter, so the
    // charset picks no code page; it is kept so the font reads back as designed.
    TFontCharset Charset = DEFAULT_CHARSET;
    TColor Color = TColor::clWindowText;
    TFontStyles Style;

    // `value` has had "Font." taken off its name.
    void ReadProperty(const PropertyValue& value);
    QFont ToQFont() const;
};
