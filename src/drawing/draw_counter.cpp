#include "draw_counter.h"

#include <string>

#include "window_operations.h"

namespace drawing {

std::int32_t Counter = 0;

void FormCreate(WindowOperations&) { Counter = 0; }

void Timer1Timer(WindowOperations& window) {
    ++Counter;
    // Shown before the wrap, so that 6 appears and 0 never does.
    window.SetLabelCaption(DrawLabel::Number, window.IntToStr(Counter));
    if (Counter == kCycleLength) Counter = 0;
}

void Button2Click(WindowOperations& window) {
    // The timer first: if it cannot be had, the heading must not claim a draw.
    window.SetTimerEnabled(true);
    window.SetLabelCaption(DrawLabel::Heading, std::string(kDrawingHeading));
}

void Button1Click(WindowOperations& window) {
    window.SetTimerEnabled(false);
    window.SetLabelCaption(DrawLabel::Heading, std::string(kDrawnHeading));
}

}  // namespace drawing
