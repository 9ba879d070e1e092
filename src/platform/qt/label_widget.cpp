#include "label_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>

LabelWidget::LabelWidget(FrameClock& clock) : HeldPaint(clock) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LabelWidget::SetText(const std::string& utf8) {
    if (renderings_.Show(utf8)) MarkUnpainted(renderings_.Changed(rect()));
}

// The ticks of a frame, delivered together, ask for one paint between them,
// and ask again only where the newest text reaches beyond what is owed. They
// come a frame apart: on the timer's own wake, whose paints are held to its
// end, or in the compositor's frame.
void LabelWidget::MarkUnpainted(const QRect& whole) {
    // A caption set before the label takes its size (the form description
    // gives the text first) would otherwise owe what no paint can reach.
    const QRect changed = whole & rect();
    if (changed.isEmpty()) return;
    const bool owing = !owed_.isEmpty();
    const bool more = !owed_.contains(changed);
    if (more) owed_ |= changed;
    if (held_) {
        if (Clock().HoldsPaints()) return;  // the frame ends in a paint of all owed
        held_ = false;  // a modal box's loop, inside the held frame, paints as usual
        update(owed_);
        return;
    }
    if (owing) {
        // Added to the paint asked for already: all that is owed, as one
        // rectangle, or the paint covers only the parts asked for, and the
        // corners left would cost a paint of their own.
        if (more) update(owed_);
        return;
    }
    PaintOwed();
}

// A hidden widget gets no paint for it, and needs none: it is painted whole
// when shown.
void LabelWidget::PaintOwed() {
    if (owed_.isEmpty()) return;
    if (isVisible() && Clock().HoldsPaints()) {
        held_ = true;
        Clock().HoldPaint(this);
        return;
    }
    update(owed_);
}

void LabelWidget::PaintHeld() {
    if (!std::exchange(held_, false) || owed_.isEmpty()) return;
    repaint(owed_);
}

QSize LabelWidget::TextSize() {
    if (textHeight_ < 0) textHeight_ = fontMetrics().height();
    return {renderings_.Width(fontMetrics()), textHeight_};
}

void LabelWidget::DropRenderings() {
    renderings_.Clear();
    textHeight_ = -1;
}

void LabelWidget::SetColors(QColor background, QColor foreground) {
    if (background == background_ && foreground == foreground_) return;
    background_ = background;
    foreground_ = foreground;
    DropRenderings();
    update();
}

void LabelWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) DropRenderings();
    QWidget::changeEvent(event);
}

void LabelWidget::paintEvent(QPaintEvent* event) {
    // What is left, rounded out to one rectangle: a few pixels more are
    // painted again, never one less. Every tick adds to what is owed, and
    // as a rectangle that costs no allocation.
    // Only what can be painted stays owed: the rest of the label, outside
    // its parent or under a sibling, would ask for a paint at every pass of
    // the loop and never get it.
    owed_ = ((QRegion(owed_) - event->region()) & visibleRegion()).boundingRect();
    QPainter(this).drawPixmap(0, 0, renderings_.Draw(rect(), devicePixelRatioF(), font(), background_, foreground_));
    // Part of the label only, as an expose of part of it: the rest is still owed.
    if (!owed_.isEmpty() && !held_) update(owed_);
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
