#include "placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace {

int KeepWithin(int start, int length, int areaStart, int areaLength) {
    if (length > areaLength) return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

// A screen's place in the display's own pixels: Qt keeps each screen's
// origin as it is and scales its size by its ratio.
QRect NativeGeometry(const QScreen* screen) {
    const QRect logical = screen->geometry();
    const double ratio = screen->devicePixelRatio();
    return {logical.topLeft(), QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio))};
}

// Where a frame of `size` goes for `position`, whose offsets are the
// display's own pixels: from the left and top, on whichever screen holds
// that point, at that screen's scale; from the right or bottom, on the
// primary screen.
QPoint FrameOrigin(const RequestedPosition& position, QSize size, const QScreen* primary) {
    const QScreen* screen = primary;
    const QRect display = NativeGeometry(primary);
    if (!position.fromRight && !position.fromBottom)
        for (const QScreen* candidate : QGuiApplication::screens())
            if (NativeGeometry(candidate).contains(display.x() + position.x, display.y() + position.y))
                screen = candidate;
    const QRect area = screen->geometry();
    const double ratio = screen->devicePixelRatio();
    const int x = qRound((display.x() + position.x - area.x()) / ratio);
    const int y = qRound((display.y() + position.y - area.y()) / ratio);
    return {position.fromRight ? area.x() + area.width() - size.width() - qRound(position.x / ratio) : area.x() + x,
            position.fromBottom ? area.y() + area.height() - size.height() - qRound(position.y / ratio) : area.y() + y};
}

}  // namespace

QPoint KeepOnScreen(const QRect& frame, const QRect& area) {
    return {KeepWithin(frame.x(), frame.width(), area.x(), area.width()),
            KeepWithin(frame.y(), frame.height(), area.y(), area.height())};
}

ScreenKeeper::ScreenKeeper(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
    // Screens come, go and change size under a running window: a monitor
    // unplugged, a laptop undocked, a panel added.
    for (QScreen* screen : QGuiApplication::screens()) Watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &ScreenKeeper::Watch);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenKeeper::KeepWholeOnScreenLater);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenKeeper::KeepWholeOnScreenLater);
}

void ScreenKeeper::Watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &ScreenKeeper::KeepWholeOnScreenLater);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenKeeper::KeepWholeOnScreenLater);
    KeepWholeOnScreenLater();
}

// After Qt has moved the window to whatever screen is left, and only for a
// window on show: before that, Place decides.
void ScreenKeeper::KeepWholeOnScreenLater() {
    QMetaObject::invokeMethod(
        this, [this] { if (window_->isVisible()) KeepWholeOnScreen(); }, Qt::QueuedConnection);
}

void ScreenKeeper::Place(QPoint designed, std::optional<RequestedPosition> requested) {
    requested_ = requested;
    window_->move(requested_ ? Requested() : designed);
    KeepWholeOnScreen();
}

QPoint ScreenKeeper::Requested() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? FrameOrigin(*requested_, window_->frameGeometry().size(), screen) : QPoint();
}

bool ScreenKeeper::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show && !watchingScreen_ && window_->windowHandle()) {
        watchingScreen_ = true;
        ratio_ = window_->devicePixelRatioF();
        connect(window_->windowHandle(), &QWindow::screenChanged, this, &ScreenKeeper::ScreenOfWindowChanged);
    }
    // After the event: a move inside it is undone by the geometry Qt applies next.
    if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) && Margins() != margins_)
        QMetaObject::invokeMethod(this, &ScreenKeeper::KeepWholeOnScreen, Qt::QueuedConnection);
    return false;
}

QMargins ScreenKeeper::Margins() const {
    const QRect frame = window_->frameGeometry();
    const QRect client = window_->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

void ScreenKeeper::ScreenOfWindowChanged() {
    const double ratio = window_->devicePixelRatioF();
    if (ratio == ratio_) return;
    ratio_ = ratio;
    // After Qt has taken the window to the new screen.
    QMetaObject::invokeMethod(this, &ScreenKeeper::KeepSize, Qt::QueuedConnection);
}

// Moved to a screen of another scale, an X11 window keeps its size in the
// display's pixels (Qt 6.4), so that a window of 170 x 284 at scale 2 showed
// the top left quarter of its contents; and the window manager still holds
// it to the old minimum and maximum. Both are given again, at the new scale.
void ScreenKeeper::KeepSize() {
    const QSize fixed = window_->minimumSize();
    if (fixed != window_->maximumSize() || !window_->windowHandle()) return;
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window_->setFixedSize(fixed);
    window_->windowHandle()->resize(fixed);
}

void ScreenKeeper::KeepWholeOnScreen() {
    margins_ = Margins();
    QRect frame = window_->frameGeometry();
    if (requested_ && !margins_.isNull()) {
        if (requested_->fromRight || requested_->fromBottom) frame.moveTopLeft(Requested());
        requested_.reset();
    }
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // At a scale Qt rounds each of the window manager's frame margins to our
    // pixels, so the frame may be up to a pixel of ours larger than it says
    // on each axis (openbox's 22-pixel title at scale 3 reads 7, and the
    // frame stood a pixel off the screen's bottom).
    if (window_->devicePixelRatioF() != 1) frame.setSize(frame.size() + QSize(1, 1));
    const QPoint kept = KeepOnScreen(frame, screen->availableGeometry());
    if (kept == window_->frameGeometry().topLeft()) return;
    // Through the window: a widget's move, once it is decorated, does not
    // always reach the window manager (seen at QT_SCALE_FACTOR=3).
    if (window_->windowHandle()) window_->windowHandle()->setFramePosition(kept);
    else window_->move(kept);
}
