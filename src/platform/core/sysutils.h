#pragma once

#include <cstdint>
#include <string>

// Plain decimal digits, a minus sign for negative values, nothing else.
std::string IntToStr(std::int32_t value);

// Windows' MulDiv: a * b / c, rounded half away from zero.
int MulDiv(int a, int b, int c);
