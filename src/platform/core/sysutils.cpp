#include "sysutils.h"

#include <charconv>

std::string IntToStr(std::int32_t value) {
    char digits[12];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    return std::string(digits, result.ptr);
}
