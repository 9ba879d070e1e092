#pragma once

#include "windows_api.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "application.h"
#include "frame_pace.h"

struct ControlPeer;

// The frames the program's numbers are shown in, on Win32: the refresh rate
// of the main window's monitor, and none while it is minimised or hidden.
// Windows gives a program no frame callbacks, so the timers wake on their
// own, through SetTimer on a window of their own. SetTimer wakes no faster
// than every 10 ms (USER_TIMER_MINIMUM), which a frame's wake never asks.
class Win32Frames final : public FramePace {
public:
    Win32Frames() = default;
    ~Win32Frames();

    std::chrono::nanoseconds Pace() const override;
    bool CompositorGivesFrames() const override { return false; }
    void WantFrame() override {}
    void Listen(FrameListener* listener) override { listeners_.push_back(listener); }
    // The labels' texts set in `work` go to their windows once, at its end.
    void RunOwnFrame(const std::function<void()>& work) override;
    std::unique_ptr<Wake> StartWake(std::chrono::nanoseconds period, std::function<void()> wake) override;

    void Follow(HWND form);
    // The pace read again, and each listener told.
    void PaceChanged();
    // The same, where the window is now on another monitor.
    void MonitorMayHaveChanged();
    bool HoldsTexts() const { return holding_; }
    void HoldText(ControlPeer* peer);
    void DropHeldText(ControlPeer* peer);

private:
    friend class TimerWake;
    static LRESULT CALLBACK WakeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND WakeWindow();

    HWND form_ = nullptr;
    HMONITOR monitor_ = nullptr;  // the one form_ was last seen on
    HWND wakeWindow_ = nullptr;
    std::map<UINT_PTR, std::function<void()>> wakes_;
    UINT_PTR lastWake_ = 0;
    std::vector<FrameListener*> listeners_;
    bool holding_ = false;
    std::vector<ControlPeer*> heldTexts_;
};

struct ApplicationPeer {
    Win32Frames frames;
};

inline ApplicationPeer& Win32Application() { return Application->Peer(); }
