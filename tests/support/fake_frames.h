#pragma once

#include <chrono>

#include "frame_clock.h"
#include "qt_application.h"

// Puts a screen and a compositor of the test's own in place of the real
// ones for as long as it lives; the frame clock's listeners hear of each
// change of pace, as they would of the real one's.
class FakeFrames {
public:
    explicit FakeFrames(std::chrono::nanoseconds pace, bool compositor = false) {
        standIn_.pace = pace;
        standIn_.compositor = compositor;
        QtApplication().frames.SetStandIn(&standIn_);
    }
    ~FakeFrames() { QtApplication().frames.SetStandIn(nullptr); }
    FakeFrames(const FakeFrames&) = delete;
    FakeFrames& operator=(const FakeFrames&) = delete;

    void SetPace(std::chrono::nanoseconds pace) {
        standIn_.pace = pace;
        QtApplication().frames.PaceChanged();
    }
    // The compositor's frame: whether the next one is wanted.
    bool GiveFrame() { return QtApplication().frames.GiveFrame(); }
    int FramesWanted() const { return standIn_.framesWanted; }

private:
    FrameClock::StandIn standIn_;
};
