#pragma once

#include <chrono>
#include <functional>

// The start's last line of defence, for what no probe can see: a peer that
// answers its first exchange and then stops (a session manager, an X
// server after its connection setup), or a library's file that never ends.
// Where the start has not finished within `most` of the process's own
// running, `expired` is called, with the step the start was in, on the
// watch's own thread; it is to end the process.
//
// Only time that the process could run counts: the clock is the monotonic
// one, which a suspended machine stops, and a spell of the watch's far
// longer than it asked for is a pause (SIGSTOP and SIGCONT, a debugger),
// after which the count starts again. Earlier a wall-clock watchdog killed
// healthy starts that had merely been paused.
namespace start_watch {

// Begins the watch; throws std::system_error where no thread can be had.
void Begin(std::chrono::milliseconds most, std::function<void(const char* step)> expired);
// What the start is doing now: a text that lives as long as the process.
void Step(const char* step);
// The window is up: the watch ends.
void End();

}  // namespace start_watch
