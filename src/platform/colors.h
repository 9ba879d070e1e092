#pragma once

class PropertyValue;
class QColor;

// The system colours a form description may name. They are looked up in the
// palette of the style in use each time they are painted, as system colours
// follow the desktop rather than the design.
enum class TColor {
    clBtnFace,
    clBtnHighlight,
    clWindowText,
};

TColor ReadColor(const PropertyValue& value);
QColor ColorToRGB(TColor color);
