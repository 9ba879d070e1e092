#pragma once

#include <cstdint>
#include <string>

// Plain decimal digits, a minus sign for negative values, nothing else.
std::string IntToStr(std::int32_t value);
