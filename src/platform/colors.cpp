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
    // The face of dialogs and windows, as Qt's own Windows platform maps it:
    // a Linux desktop's buttons may be lighter than its windows (Breeze).
    case TColor::clBtnFace: return palette.color(QPalette::Window);
    case TColor::clBtnHighlight: return palette.color(QPalette::Light);
    case TColor::clWindowText: return palette.color(QPalette::WindowText);
    }
    return {};
}
