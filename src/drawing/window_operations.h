#pragma once

#include <cstdint>
#include <string>

namespace drawing {

// The two labels the draw writes to.
enum class DrawLabel {
    Number,   // Label1, the large digit
    Heading,  // Label2, tells which way the last button went
};

// All the draw needs from the window. Kept this narrow so that the draw can
// run, and be tested, without one.
class WindowOperations {
public:
    virtual void SetLabelCaption(DrawLabel label, const std::string& text) = 0;
    virtual void SetTimerEnabled(bool enabled) = 0;
    virtual std::string IntToStr(std::int32_t value) const = 0;

protected:
    ~WindowOperations() = default;
};

}  // namespace drawing
