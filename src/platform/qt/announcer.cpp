#include "announcer.h"

#include <QAccessible>
#include <QWindow>
#include <algorithm>

#include "frame_clock.h"
#include "application.h"
#include "timer_scheduler.h"

Announcer::Announcer(QWidget* window) : QObject(window), window_(window), notice_(new NoticeWidget(window)) {
    notice_->setGeometry(0, 0, 0, 0);
    notice_->hide();
    quiet_.setSingleShot(true);
    QObject::connect(&quiet_, &QTimer::timeout, this, &Announcer::Announce);
}

void Announcer::Changed(QWidget* label) {
    if (!window_->isVisible()) return;  // what the window shows when it comes up is no news
    if (std::find(changed_.begin(), changed_.end(), label) == changed_.end()) changed_.emplace_back(label);
    // Every tick of a draw comes here: while the wait already runs long
    // enough, nothing more is needed.
    if (LongEnough()) return;
    if (QWindow* handle = window_->windowHandle(); handle && handle != watched_) {
        if (watched_) watched_->removeEventFilter(this);
        watched_ = handle;
        handle->installEventFilter(this);
    }
    if (Exposed()) WaitForQuiet();
}

// The wait runs out once all has stood still for two frames at least, and
// at most four. Restarting a timer wakes nobody, but it costs more than the
// rest of a tick: it is restarted only when a change finds less than two
// frames left, which during a draw is every third frame, not every tick.
bool Announcer::LongEnough() const {
    return quiet_.isActive() && quietUntil_ - std::chrono::steady_clock::now() >= 2 * frame_;
}

void Announcer::WaitForQuiet() {
    frame_ = FramePeriod(window_->screen());
    quietUntil_ = std::chrono::steady_clock::now() + 4 * frame_;
    quiet_.start(std::chrono::ceil<std::chrono::milliseconds>(4 * frame_));
}

bool Announcer::Exposed() const { return !watched_ || watched_->isExposed(); }

// Back in sight, what it had to say is told once all is still.
bool Announcer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_ && event->type() == QEvent::Expose && Exposed() && !changed_.empty()) WaitForQuiet();
    return false;
}

void Announcer::Announce() {
    // Hidden, the window shows nothing new: its news waits for its return.
    if (!Exposed()) return;
    // A loop that woke late finds ticks due: delivered, they change the
    // number, which then has not stood still at all.
    Application->Timers().DeliverAllDue();
    if (quiet_.isActive()) return;
    std::erase_if(changed_, [](const QPointer<QWidget>& label) { return label.isNull(); });
    std::sort(changed_.begin(), changed_.end(), [](const QPointer<QWidget>& a, const QPointer<QWidget>& b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    QStringList texts;
    for (const QPointer<QWidget>& label : std::exchange(changed_, {})) {
        QAccessibleEvent nameChanged(label.data(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameChanged);
        if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label.data()))
            texts << accessible->text(QAccessible::Name).trimmed();
    }
    if (texts.isEmpty() || !window_->isVisible()) return;
    notice_->setAccessibleName(texts.join(u' '));
    // Shown anew, so that it is news even where the text is what it was.
    notice_->hide();
    notice_->show();
}
