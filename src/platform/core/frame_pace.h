#pragma once

#include <chrono>
#include <functional>
#include <memory>

// How long a frame lasts while nobody sees the window.
inline constexpr std::chrono::nanoseconds NoFrames{0};

// Told what the frames do.
class FrameListener {
public:
    // Another screen, another refresh rate, or the window went out of sight
    // or came back.
    virtual void FramePaceChanged() = 0;
    // The compositor gives a frame. Returns whether anything changed for it
    // to show: only then is the next one asked for.
    virtual bool FrameGiven() = 0;

protected:
    ~FrameListener() = default;
};

// A kernel timer that wakes the event loop every Period.
class Wake {
public:
    virtual ~Wake() = default;
    virtual std::chrono::nanoseconds Period() const = 0;
    // From now on, the next wake one new period from now.
    virtual void SetPeriod(std::chrono::nanoseconds period) = 0;
};

// What the timers need of the platform: the pace of the frames that their
// numbers are shown in, and wakes. Each backend has one, and the
// application owns it.
class FramePace {
public:
    // How long a frame lasts, or NoFrames while nobody sees them.
    virtual std::chrono::nanoseconds Pace() const = 0;
    // Whether the compositor says when a frame is wanted, rather than the
    // program's own wake.
    virtual bool CompositorGivesFrames() const = 0;
    // Asks the compositor for a frame, where it gives them and the window
    // is in sight.
    virtual void WantFrame() = 0;
    virtual void Listen(FrameListener* listener) = 0;
    // Runs `work` as a frame on the program's own wake: what it asks to be
    // repainted is painted once, at its end.
    virtual void RunOwnFrame(const std::function<void()>& work) = 0;
    // Calls `wake` every `period`, from one period from now, until the
    // result is destroyed; `wake` may destroy it. Throws EOutOfResources
    // when the platform has no timer to give.
    virtual std::unique_ptr<Wake> StartWake(std::chrono::nanoseconds period, std::function<void()> wake) = 0;

protected:
    ~FramePace() = default;
};
