/*
 * Keeps a window's whole frame inside the usable area of its screen. Place moves the window and
 * corrects it at once; from then on an event filter looks for a change in the frame's margins and
 * queues Keep. Keep records the margins it worked with, so the same decoration does not set it off
 * again.
 */
#include "placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

int KeepWithin(int start, int length, int areaStart, int areaLength) {
    // Tested first because std::clamp is undefined when its upper bound is below the lower one. In
    // an area from 0 to 1000, a length of 300 starting at 900 moves to 700.
    if (length > areaLength) return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

QPoint KeepOnScreen(const QRect& frame, const QRect& area) {
    return {KeepWithin(frame.x(), frame.width(), area.x(), area.width()),
            KeepWithin(frame.y(), frame.height(), area.y(), area.height())};
}

ScreenKeeper::ScreenKeeper(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

void ScreenKeeper::Place(QPoint designed) {
    window_->move(designed);
    Keep();
}

bool ScreenKeeper::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    // After the event: a move inside it is undone by the geometry Qt applies next.
    if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) && Margins() != margins_)
        QMetaObject::invokeMethod(this, &ScreenKeeper::Keep, Qt::QueuedConnection);
    return false;
}

QMargins ScreenKeeper::Margins() const {
    const QRect frame = window_->frameGeometry();
    const QRect client = window_->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

void ScreenKeeper::Keep() {
    margins_ = Margins();
    const QRect frame = window_->frameGeometry();
    // The screen under the frame's centre decides, so a window across two screens goes wholly to
    // one.
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QPoint kept = KeepOnScreen(frame, screen->availableGeometry());
    if (kept == frame.topLeft()) return;
    // Through the window: a widget's move, once it is decorated, does not
    // always reach the window manager (seen at QT_SCALE_FACTOR=3).
    if (window_->windowHandle()) window_->windowHandle()->setFramePosition(kept);
    else window_->move(kept);
}
