/*
 * Turns a colour name from a form description into one of the three TColor values.
 */
#include "colors.h"

#include "property_value.h"

TColor ReadColor(const PropertyValue& value) {
    return value.Enum<TColor>({{"clBtnFace", TColor::clBtnFace},
                               {"clBtnHighlight", TColor::clBtnHighlight},
                               {"clWindowText", TColor::clWindowText}});
}
