#include "frame_clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "wake_source.h"

namespace {

constexpr QEvent::Type kAskNextFrame = QEvent::User;

}  // namespace

std::chrono::nanoseconds FramePeriod(const QScreen* screen) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    // No screen, or a rate that is not positive, counts as 60 Hz, which also avoids a division by
    // zero. 60 Hz gives 16,666,666 ns and 144 Hz gives 6,944,444 ns.
    const qreal hertz = screen && screen->refreshRate() > 0 ? screen->refreshRate() : 60;
    return std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / hertz));
}

// A paint destroyed while held takes itself off the list, so RunOwnFrame does not call a freed
// object.
HeldPaint::~HeldPaint() { clock_.DropHeldPaint(this); }

std::chrono::nanoseconds FrameClock::Pace() const {
    if (standIn_) return standIn_->pace;
    if (!seen_) return NoFrames;
    return FramePeriod(form_ ? form_->screen() : nullptr);
}

bool FrameClock::CompositorGivesFrames() const { return standIn_ ? standIn_->compositor : compositor_; }

void FrameClock::Follow(QWidget* form) {
    StopFollowing();
    form_ = form;
    if (form) form->installEventFilter(this);
}

void FrameClock::StopFollowing() {
    if (form_) form_->removeEventFilter(this);
    if (window_) {
        window_->removeEventFilter(this);
        window_->disconnect(this);
    }
    // This connection comes from the screen, not the window, so disconnecting the window above
    // does not end it.
    disconnect(rate_);
    form_ = nullptr;
    window_ = nullptr;
    // Taken as seen until a window says otherwise, so that Pace gives a real period before the
    // native window exists.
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
    // Unlike ||, |= always evaluates the call, so each listener gets its frame even where an
    // earlier one already wants the next.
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
    // The native window may not exist yet when Follow is called, so it is picked up at Show. The
    // test of window_ keeps a later Show from connecting the signals twice.
    if (watched == form_ && event->type() == QEvent::Show && !window_ && form_->windowHandle()) {
        window_ = form_->windowHandle();
        compositor_ = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));  // wayland-egl too
        window_->installEventFilter(this);
        connect(window_, &QWindow::screenChanged, this, &FrameClock::ScreenChanged);
        connect(window_, &QWindow::visibilityChanged, this, &FrameClock::SeenChanged);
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
    // Expose events and visibility changes may report the same state twice; listeners hear of it
    // only when it differs.
    if (seen == seen_) return;
    seen_ = seen;
    PaceChanged();
    // Back in sight: the compositor's frames start again.
    if (seen) WantFrame();
}

// Nested, as where a tick's handler opens a box that a timer's wake reaches.
void FrameClock::RunOwnFrame(const std::function<void()>& work) {
    // The outer run's state is saved and put back, so a nested run returns at the check of
    // holding_ below and leaves the held paints to the outermost one.
    const bool wasHolding = holding_;
    const int wasLevel = holdingLevel_;
    holding_ = true;
    holdingLevel_ = QThread::currentThread()->loopLevel();
    work();
    holding_ = wasHolding;
    holdingLevel_ = wasLevel;
    if (holding_) return;
    // One at a time off the list: a paint may free another label.
    while (!held_.empty()) {
        HeldPaint* paint = held_.front();
        held_.erase(held_.begin());
        paint->PaintHeld();
    }
}

bool FrameClock::HoldsPaints() const {
    // Paints are held only at the loop level where the work began. A box opened by that work runs
    // its loop one level deeper, so paints there are not held until it closes.
    return holding_ && QThread::currentThread()->loopLevel() == holdingLevel_;
}

void FrameClock::HoldPaint(HeldPaint* paint) {
    // A paint asked for several times during one run is listed once, and so painted once.
    if (std::find(held_.begin(), held_.end(), paint) == held_.end()) held_.push_back(paint);
}

void FrameClock::DropHeldPaint(HeldPaint* paint) { std::erase(held_, paint); }

std::unique_ptr<Wake> FrameClock::StartWake(std::chrono::nanoseconds period, std::function<void()> wake) {
    return std::make_unique<WakeSource>(period, std::move(wake));
}
