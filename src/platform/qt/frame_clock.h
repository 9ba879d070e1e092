#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <vector>

#include "frame_pace.h"

class FrameClock;
class QScreen;
class QWidget;
class QWindow;

// How long a frame of `screen` (the primary one where none is given) lasts,
// at the refresh rate Qt knows for it, or at 60 Hz where Qt knows none.
std::chrono::nanoseconds FramePeriod(const QScreen* screen = nullptr);

// A repaint that waits for the end of the frame it was asked in (see
// FrameClock::RunOwnFrame).
class HeldPaint {
public:
    virtual void PaintHeld() = 0;

protected:
    explicit HeldPaint(FrameClock& clock) : clock_(clock) {}
    ~HeldPaint();
    FrameClock& Clock() const { return clock_; }

private:
    FrameClock& clock_;
};

// Knows the pace of the frames that the program's numbers are shown in: the
// refresh rate of the screen the main window is on, the compositor's frame
// callbacks where it gives them (Wayland), and none while nobody can see the
// window (minimised, on another workspace, unmapped: the window system says
// it is not exposed). The application owns it.
class FrameClock : public QObject, public FramePace {
    Q_OBJECT

public:
    FrameClock() = default;

    std::chrono::nanoseconds Pace() const override;
    // QWindow::requestUpdate comes back at the output's own pace, and not at
    // all for a surface nobody sees.
    bool CompositorGivesFrames() const override;
    void WantFrame() override;
    void Listen(FrameListener* listener) override;
    // The repaints asked in `work` wait for its end and are then painted at
    // once. Asked of the event loop instead, each costs the loop another
    // pass and three system calls a frame (the write that wakes it, a poll
    // and a read: strace counted them). Where the compositor gives the
    // frames, its own frame paints them, and nothing is held.
    void RunOwnFrame(const std::function<void()>& work) override;
    // A kernel timer that the event loop watches.
    std::unique_ptr<Wake> StartWake(std::chrono::nanoseconds period, std::function<void()> wake) override;

    // The main form's window, from when it is first shown; nullptr, none.
    void Follow(QWidget* form);

    // The compositor's frame: the listeners' work goes into it. Returns
    // whether the next one is wanted.
    bool GiveFrame();

    // Whether a repaint asked now waits: in an own frame, and not in a
    // modal box that a tick opened, whose loop must paint as usual.
    bool HoldsPaints() const;
    void HoldPaint(HeldPaint* paint);
    void DropHeldPaint(HeldPaint* paint);

    // What tests put in place of the screen and the compositor.
    struct StandIn {
        std::chrono::nanoseconds pace;
        bool compositor = false;
        int framesWanted = 0;  // counted, where the compositor gives frames
    };
    // Until called again with nullptr; the listeners hear of each change.
    void SetStandIn(StandIn* standIn);
    void PaceChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void StopFollowing();
    void ScreenChanged(QScreen* screen);
    void SeenChanged();

    QPointer<QWidget> form_;  // gone already where the form goes first
    QPointer<QWindow> window_;
    bool seen_ = true;
    bool compositor_ = false;
    QMetaObject::Connection rate_;
    std::vector<FrameListener*> listeners_;
    bool holding_ = false;
    int holdingLevel_ = 0;  // of the event loop that holds
    std::vector<HeldPaint*> held_;
    StandIn* standIn_ = nullptr;
};
