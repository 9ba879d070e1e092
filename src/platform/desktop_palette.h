#pragma once

#include <functional>

// Calls `changed` whenever the desktop's palette changes, for as long as
// the process runs, so that the system colours can follow it.
void FollowDesktopPalette(std::function<void()> changed);
