#include "announcer.h"

#include <QAccessible>
#include <algorithm>

#include "dispatch.h"
#include "frame_period.h"

Announcer::Announcer(QWidget* window) : QObject(window), window_(window), notice_(new NoticeWidget(window)) {
    notice_->setGeometry(0, 0, 0, 0);
    notice_->hide();
    quiet_.setSingleShot(true);
    QObject::connect(&quiet_, &QTimer::timeout, this, &Announcer::Announce);
}

void Announcer::Changed(QWidget* label) {
    if (!window_->isVisible()) return;  // what the window shows when it comes up is no news
    if (std::find(changed_.begin(), changed_.end(), label) == changed_.end()) changed_.emplace_back(label);
    // Restarted at every change, so it runs out only once all is still:
    // restarting a timer wakes nobody.
    quiet_.start(std::chrono::ceil<std::chrono::milliseconds>(2 * FramePeriod(window_->screen())));
}

void Announcer::Announce() {
    // A loop that woke late finds ticks due: delivered, they change the
    // number, which then has not stood still at all.
    if (BeforeHandlerHook) BeforeHandlerHook();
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
