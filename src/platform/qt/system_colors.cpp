#include "system_colors.h"

#include <QApplication>
#include <QPalette>

namespace {

// A box lit as a raised face is lighter than the window, which a near-white
// window cannot show, and a dark palette's Light may even be darker than its
// window. A step from the window toward its text stands out either way and
// keeps the text on it readable.
QColor RaisedFrom(const QColor& window, const QColor& text) {
    constexpr int step = 8;  // an eighth of the way
    const auto channel = [](int from, int to) { return from + (to - from) / step; };
    return QColor(channel(window.red(), text.red()), channel(window.green(), text.green()),
                  channel(window.blue(), text.blue()));
}

}  // namespace

QColor ColorToRGB(TColor color) {
    const QPalette palette = QApplication::palette();
    switch (color) {
    // The face of dialogs and windows, as Qt's own Windows platform maps it:
    // a Linux desktop's buttons may be lighter than its windows (Breeze).
    case TColor::clBtnFace: return palette.color(QPalette::Window);
    case TColor::clBtnHighlight:
        return RaisedFrom(palette.color(QPalette::Window), palette.color(QPalette::WindowText));
    case TColor::clWindowText: return palette.color(QPalette::WindowText);
    }
    return {};
}
