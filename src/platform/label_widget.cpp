#include "label_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <cmath>

#include "frame_period.h"

LabelWidget::LabelWidget() : shown_(&*renderings_.try_emplace("").first) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    nextFrame_.setSingleShot(true);
    nextFrame_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&nextFrame_, &QTimer::timeout, this, &LabelWidget::PaintSoon);
}

void LabelWidget::SetText(const std::string& utf8) {
    if (utf8 == shown_->first) return;
    if (renderings_.size() > 64) Forget();  // a label that shows ever new texts
    auto [known, added] = renderings_.try_emplace(utf8);
    if (added) known->second.text = QString::fromStdString(utf8);
    shown_ = &*known;
    RequestPaint();
}

// Where the text now shown differs from the one on screen. Both drawings
// have the same background and the same origin, so outside the ink of
// either they agree, and only the union of their inks needs a repaint: for
// a digit that follows a digit, about half the label, which is half the
// pixels sent to the display every frame.
QRect LabelWidget::Changed() const {
    const QRect now = shown_->second.ink;
    if (!painted_ || painted_->ink.isNull() || now.isNull()) return rect();
    return painted_->ink | now;
}

qint64 LabelWidget::FrameNanoseconds() const { return FramePeriod(screen()).count(); }

void LabelWidget::RequestPaint() {
    // A paint already asked for, now or in a moment, will show the newest
    // text: the ticks of a frame, delivered together, ask once between them,
    // and again only where the newest text's ink reaches beyond what was
    // asked (which already covers the ink on screen).
    if (paintPending_ || nextFrame_.isActive()) {
        const QRect& ink = shown_->second.ink;
        if (!ink.isNull() && pending_.contains(ink)) return;
        pending_ |= Changed();
        if (held_ && !Holding()) held_ = false;  // a modal box's loop, inside the held frame
        if (paintPending_ && !held_) update(pending_);
        return;
    }
    pending_ = Changed();
    const qint64 frameNs = FrameNanoseconds();
    const qint64 sinceNs = sinceLastPaint_.isValid() ? sinceLastPaint_.nsecsElapsed() : frameNs;
    // Captions that come once a frame, as the timer delivers them, come a
    // little early or late by the clock: a quarter frame's grace paints each
    // at once, where waiting out the rest would cost a wake-up a frame and
    // make the number a frame older.
    const qint64 earliestNs = frameNs * 3 / 4;
    if (sinceNs >= earliestNs) PaintSoon();
    else nextFrame_.start(int((earliestNs - sinceNs + 999999) / 1000000));
}

void LabelWidget::PaintSoon() {
    // A hidden widget gets no paint for it, and needs none: it is painted
    // whole when shown.
    paintPending_ = isVisible();
    if (paintPending_ && Holding()) {
        held_ = true;
        heldLabels_.emplace_back(this);
        return;
    }
    update(pending_);
}

bool LabelWidget::holding_ = false;
int LabelWidget::holdingLevel_ = 0;
std::vector<QPointer<LabelWidget>> LabelWidget::heldLabels_;

// Not in a modal box that a tick opened: its loop must paint as usual.
bool LabelWidget::Holding() { return holding_ && QThread::currentThread()->loopLevel() == holdingLevel_; }

void LabelWidget::HoldPaints(bool hold) {
    holding_ = hold;
    holdingLevel_ = QThread::currentThread()->loopLevel();
    if (hold) return;
    for (const QPointer<LabelWidget>& label : std::exchange(heldLabels_, {})) {
        if (!label || !label->held_) continue;
        label->held_ = false;
        label->repaint(label->pending_);
    }
}

QSize LabelWidget::TextSize() {
    if (textHeight_ < 0) textHeight_ = fontMetrics().height();
    return {Rendered().width, textHeight_};
}

LabelWidget::Rendering& LabelWidget::Rendered() {
    Rendering& shown = shown_->second;
    if (shown.width < 0) shown.width = fontMetrics().horizontalAdvance(shown.text);
    return shown;
}

// Keeps only the text on show, and that unmeasured and undrawn.
void LabelWidget::Forget() {
    auto shown = renderings_.extract(shown_->first);
    renderings_.clear();
    shown.mapped().width = -1;
    shown.mapped().image = QPixmap();
    shown.mapped().ink = QRect();
    shown_ = &*renderings_.insert(std::move(shown)).position;
    painted_ = nullptr;
    textHeight_ = -1;
}

void LabelWidget::SetColors(QColor background, QColor foreground) {
    if (background == background_ && foreground == foreground_) return;
    background_ = background;
    foreground_ = foreground;
    Forget();
    update();
}

void LabelWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) Forget();
    QWidget::changeEvent(event);
}

void LabelWidget::paintEvent(QPaintEvent*) {
    sinceLastPaint_.start();
    paintPending_ = false;
    held_ = false;
    pending_ = QRect();
    Rendering& rendering = Rendered();
    const qreal ratio = devicePixelRatioF();
    // In device pixels, rounded up: at a fractional scale the widget's
    // logical size times the ratio is no whole number, and compared as
    // logical sizes the image would never match, nor cover the widget.
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (rendering.image.size() != pixels || rendering.image.devicePixelRatio() != ratio) {
        rendering.image = QPixmap(pixels);
        rendering.image.setDevicePixelRatio(ratio);
        rendering.image.fill(background_);
        QPainter painter(&rendering.image);
        painter.setPen(foreground_);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, rendering.text);
        painter.end();
        rendering.ink = InkBounds(rendering.image);
    }
    QPainter(this).drawPixmap(0, 0, rendering.image);
    painted_ = &rendering;
}

// The pixels that are not background, in logical coordinates, rounded out
// to whole logical pixels and a pixel more on each side, so that no
// rounding of a fractional scale can leave a device pixel of ink behind.
QRect LabelWidget::InkBounds(const QPixmap& image) const {
    const QImage pixels = image.toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = background_.rgb();
    int left = pixels.width(), top = pixels.height(), right = -1, bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if ((line[x] | 0xff000000) == (background | 0xff000000)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // No ink at all (a blank text) still needs a rectangle: an empty one
    // would read as "not known".
    if (right < 0) return QRect(0, 0, 1, 1);
    const qreal ratio = image.devicePixelRatio();
    const QPoint topLeft(int(std::floor(left / ratio)) - 1, int(std::floor(top / ratio)) - 1);
    const QPoint bottomRight(int(std::ceil((right + 1) / ratio)), int(std::ceil((bottom + 1) / ratio)));
    return QRect(topLeft, bottomRight) & rect();
}

void LabelWidget::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

// A click is a press and a release of the left button, both on the label.
void LabelWidget::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && clicked) clicked();
}
