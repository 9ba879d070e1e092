#pragma once

class PropertyValue;

// The system colours a form description may name. A control resolves them
// in the desktop's colours when it takes them, as system colours follow the
// desktop rather than the design.
enum class TColor {
    clBtnFace,
    clBtnHighlight,
    clWindowText,
};

TColor ReadColor(const PropertyValue& value);
