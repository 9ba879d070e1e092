#pragma once

#include <chrono>

class QScreen;

// How long a frame of `screen` (the primary one where none is given) lasts,
// at the refresh rate Qt knows for it, or at 60 Hz where Qt knows none.
std::chrono::nanoseconds FramePeriod(const QScreen* screen = nullptr);
