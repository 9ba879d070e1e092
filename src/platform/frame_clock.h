#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <vector>

class QScreen;
class QWidget;
class QWindow;

// How long a frame of `screen` (the primary one where none is given) lasts,
// at the refresh rate Qt knows for it, or at 60 Hz where Qt knows none.
std::chrono::nanoseconds FramePeriod(const QScreen* screen = nullptr);
inline constexpr std::chrono::nanoseconds NoFrames{0};

// Told by the frame clock what the frames do.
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

// A repaint that waits for the end of the frame it was asked in (see
// FrameClock::OwnFrame).
class HeldPaint {
public:
    virtual void PaintHeld() = 0;

protected:
    ~HeldPaint();
};

// Knows the pace of the frames that the program's numbers are shown in: the
// refresh rate of the screen the main window is on, the compositor's frame
// callbacks where it gives them (Wayland), and none while nobody can see the
// window (minimised, on another workspace, unmapped: the window system says
// it is not exposed).
class FrameClock : public QObject {
    Q_OBJECT

public:
    static FrameClock& Instance();

    // How long a frame lasts, or NoFrames while nobody sees them.
    std::chrono::nanoseconds Pace() const;
    // Whether the compositor says when a frame is wanted (QWindow::requestUpdate
    // comes back at the output's own pace, and not at all for a surface nobody
    // sees), rather than the program's own wake.
    bool CompositorGivesFrames() const;

    // The main form's window, from when it is first shown.
    void Follow(QWidget* form);
    void Forget();

    // For the life of the process: the one listener, the timers' scheduler,
    // is never freed.
    void Listen(FrameListener* listener);

    // Asks the compositor for a frame, where it gives them and the window
    // is in sight.
    void WantFrame();
    // The compositor's frame: the listeners' work goes into it. Returns
    // whether the next one is wanted.
    bool GiveFrame();

    // A frame on the program's own wake, from construction to destruction:
    // the repaints asked in it wait for its end and are then painted at
    // once. Asked of the event loop instead, each costs the loop another
    // pass and three system calls a frame (the write that wakes it, a poll
    // and a read: strace counted them). Where the compositor gives the
    // frames, its own frame paints them, and nothing is held.
    class OwnFrame {
    public:
        explicit OwnFrame(bool held = true);
        ~OwnFrame();
        OwnFrame(const OwnFrame&) = delete;
        OwnFrame& operator=(const OwnFrame&) = delete;

    private:
        bool held_;
        bool wasHolding_;
        int wasLevel_;
    };
    // Whether a repaint asked now waits: in an own frame, and not in a
    // modal box that a tick opened, whose loop must paint as usual.
    bool HoldsPaints() const;
    void Hold(HeldPaint* paint);
    void Release(HeldPaint* paint);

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
    FrameClock() = default;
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
