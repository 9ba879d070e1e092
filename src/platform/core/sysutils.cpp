/*
 * Formats integers and scales them by a ratio.
 */
#include "sysutils.h"

#include <charconv>
#include <cmath>

std::string IntToStr(std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters.
    char digits[12];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    return std::string(digits, result.ptr);
}

int MulDiv(int a, int b, int c) {
    // Multiplying as double avoids int overflow; `c` must not be zero.
    return static_cast<int>(std::llround(static_cast<double>(a) * b / c));
}
