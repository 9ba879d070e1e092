#include "colors.h"

#include <QApplication>
#include <QPalette>

#include "property_value.h"

TColor ReadColor(const PropertyValue& value) {
    return value.Enum<TColor>({{"clBtnFace", TColor::clBtnFace},
                               {"clBtnHighlight", TColor::clBtnHighlight},
                               {"clWindowText", TColor::clWindowText}});
}

QColor ColorToRGB(TColor color) {
    const QPalette palette = QApplication::palette();
    switch (color) {
    case TColor::clBtnFace: return palette.color(QPalette::Button);
    case TColor::clBtnHighlight: return palette.color(QPalette::Light);
    case TColor::clWindowText: return palette.color(QPalette::WindowText);
    }
    return {};
}
