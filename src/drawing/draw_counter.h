#pragma once

#include <cstdint>
#include <string_view>

namespace drawing {

class WindowOperations;

inline constexpr std::int32_t kCycleLength = 6;
inline constexpr std::string_view kDrawingHeading = " Losowanie...";
inline constexpr std::string_view kDrawnHeading = "Wylosowano:";

// Between ticks: the number last shown, or 0 once 6 has been shown.
extern std::int32_t Counter;

void FormCreate(WindowOperations& window);
void Timer1Timer(WindowOperations& window);
void Button2Click(WindowOperations& window);  // Start
void Button1Click(WindowOperations& window);  // Stop

}  // namespace drawing
