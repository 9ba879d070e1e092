#pragma once

#include <chrono>

class QScreen;

// How long a frame of `screen` (the primary one where none is given) lasts,
// at the refresh rate Qt knows for it, or at 60 Hz where Qt knows none.
std::chrono::nanoseconds FramePeriod(const QScreen* screen = nullptr);

// How long a frame lasts on the screen that the program's frames are shown
// on, or NoFrames while nobody can see them. The application points this at
// its main window's screen; until then it is the primary screen's.
extern std::chrono::nanoseconds (*FramePaceHook)();
inline constexpr std::chrono::nanoseconds NoFrames{0};

// A timer faster than frames has started: where the compositor paces the
// frames, the application asks it for the first one. None until then.
extern void (*FramesWantedHook)();

// A timer paced by frames is about to deliver a frame's ticks on its own
// wake (true), or has delivered them (false). The application holds their
// repaints in between, where the timer's wake is the frame. None until then.
extern void (*FrameTicksHook)(bool starting);
