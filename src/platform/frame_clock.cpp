/*
 * Turns what happens to the main window into two notices for the listeners: a changed pace, and a
 * frame to fill. On Wayland the frames run in a circle: WantFrame requests an update, the
 * UpdateRequest calls GiveFrame, and if a listener changed something, a posted event calls
 * WantFrame again. The circle stops when nothing changed, and coming back into sight restarts it.
 * Apart from that, OwnFrame gathers repaints and paints them when the outermost one ends.
 */
#include "frame_clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

constexpr QEvent::Type kAskNextFrame = QEvent::User;

}  // namespace

std::chrono::nanoseconds FramePeriod(const QScreen* screen) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    // Never divides by zero: no screen or a rate of 0 counts as 60 Hz, which gives 16,666,666 ns,
    // the fraction cut off.
    const qreal hertz = screen && screen->refreshRate() > 0 ? screen->refreshRate() : 60;
    return std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / hertz));
}

// Takes itself off the waiting list, so that OwnFrame never paints a freed object.
HeldPaint::~HeldPaint() { FrameClock::Instance().Release(this); }

// Never freed: a label may go as late as the exit handlers.
FrameClock& FrameClock::Instance() {
    static auto* const clock = new FrameClock;
    return *clock;
}

std::chrono::nanoseconds FrameClock::Pace() const {
    if (standIn_) return standIn_->pace;
    if (!seen_) return NoFrames;
    return FramePeriod(form_ ? form_->screen() : nullptr);
}

bool FrameClock::CompositorGivesFrames() const { return standIn_ ? standIn_->compositor : compositor_; }

void FrameClock::Follow(QWidget* form) {
    Forget();
    form_ = form;
    form->installEventFilter(this);
}

// Leaves seen_ true, so that Pace gives a screen's frame period, not NoFrames, before the next
// form has a window. rate_ is cut separately because its sender is the screen, not the window.
void FrameClock::Forget() {
    if (form_) form_->removeEventFilter(this);
    if (window_) {
        window_->removeEventFilter(this);
        window_->disconnect(this);
    }
    disconnect(rate_);
    form_ = nullptr;
    window_ = nullptr;
    seen_ = true;
    compositor_ = false;
}

void FrameClock::Listen(FrameListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void FrameClock::WantFrame() {
    if (!CompositorGivesFrames()) return;
    if (standIn_) ++standIn_->framesWanted;
    else if (seen_ && window_) window_->requestUpdate();
}

bool FrameClock::GiveFrame() {
    bool wanted = false;
    // The |= does not short-circuit: every listener gets the frame, even after one has returned
    // true.
    for (FrameListener* listener : listeners_) wanted |= listener->FrameGiven();
    return wanted;
}

void FrameClock::SetStandIn(StandIn* standIn) {
    standIn_ = standIn;
    PaceChanged();
}

void FrameClock::PaceChanged() {
    for (FrameListener* listener : listeners_) listener->FramePaceChanged();
}

bool FrameClock::eventFilter(QObject* watched, QEvent* event) {
    // The native window may not exist when Follow is called, so it is hooked up at a Show, and
    // once only while window_ is set.
    if (watched == form_ && event->type() == QEvent::Show && !window_ && form_->windowHandle()) {
        window_ = form_->windowHandle();
        compositor_ = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));  // wayland-egl too
        window_->installEventFilter(this);
        connect(window_, &QWindow::screenChanged, this, &FrameClock::ScreenChanged);
        connect(window_, &QWindow::visibilityChanged, this, &FrameClock::SeenChanged);
        // Called by hand, as the window sends no signal for the screen it is already on.
        ScreenChanged(window_->screen());
    } else if (watched == window_ && event->type() == QEvent::Expose) {
        SeenChanged();
    } else if (watched == window_ && event->type() == QEvent::UpdateRequest && compositor_) {
        // The next frame is asked for once this one is painted and sent,
        // after the repaint that Qt posts at low priority: asked before, it
        // would come at once, with nothing due for it yet.
        if (GiveFrame()) QCoreApplication::postEvent(this, new QEvent(kAskNextFrame), Qt::LowEventPriority - 1);
    }
    return false;
}

bool FrameClock::event(QEvent* event) {
    if (event->type() != kAskNextFrame) return QObject::event(event);
    WantFrame();
    return true;
}

void FrameClock::ScreenChanged(QScreen* screen) {
    disconnect(rate_);
    if (screen) rate_ = connect(screen, &QScreen::refreshRateChanged, this, &FrameClock::PaceChanged);
    PaceChanged();
}

void FrameClock::SeenChanged() {
    const bool seen = window_ && window_->isExposed() && window_->visibility() != QWindow::Minimized &&
                      window_->visibility() != QWindow::Hidden;
    // Repeated Expose events end here without disturbing the listeners.
    if (seen == seen_) return;
    // Set before the notice, because listeners that ask for Pace, and WantFrame below, read it.
    seen_ = seen;
    PaceChanged();
    // Back in sight: the compositor's frames start again.
    if (seen) WantFrame();
}

// Saves the outer state so that frames can nest. The loop level tells a modal box apart: held at
// level 1, a repaint asked in a box's loop at level 2 does not wait.
FrameClock::OwnFrame::OwnFrame(bool held) : held_(held) {
    FrameClock& clock = Instance();
    wasHolding_ = clock.holding_;
    wasLevel_ = clock.holdingLevel_;
    if (!held_) return;
    clock.holding_ = true;
    clock.holdingLevel_ = QThread::currentThread()->loopLevel();
}

FrameClock::OwnFrame::~OwnFrame() {
    if (!held_) return;
    FrameClock& clock = Instance();
    // Restored before painting, so a repaint asked for from PaintHeld is not held again. An inner
    // frame leaves the list to the outer one.
    clock.holding_ = wasHolding_;
    clock.holdingLevel_ = wasLevel_;
    if (clock.holding_) return;
    // One at a time off the list: a paint may free another label.
    while (!clock.held_.empty()) {
        HeldPaint* paint = clock.held_.front();
        clock.held_.erase(clock.held_.begin());
        paint->PaintHeld();
    }
}

bool FrameClock::HoldsPaints() const {
    return holding_ && QThread::currentThread()->loopLevel() == holdingLevel_;
}

void FrameClock::Hold(HeldPaint* paint) {
    // Asked for several times in one frame, a repaint is still painted once.
    if (std::find(held_.begin(), held_.end(), paint) == held_.end()) held_.push_back(paint);
}

void FrameClock::Release(HeldPaint* paint) { std::erase(held_, paint); }
