/*
 * Lays a title bar along the top edge of its parent window, paints it and turns mouse input on it
 * into closing or moving that window. An event filter on the parent keeps the bar's width and look
 * in step with it. The mouse handlers only record hover and press state and ask for a repaint,
 * which paintEvent turns into the highlight. Painting and hit testing share one button rectangle,
 * so they cannot disagree.
 */
#include "title_bar.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>

namespace {

QFont TitleFont() {
    QFont font = QApplication::font();
    font.setBold(true);
    return font;
}

// GNOME's header bar: 6 pixels about a 34-pixel button row, less where the
// font is small; the button 24 pixels, its glyph 8.
constexpr int kButton = 24;
constexpr int kMargin = 6;

}  // namespace

TitleBar::TitleBar(QWidget* window) : QWidget(window) {
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves arrive only while a button is held, and hovering would go unnoticed.
    setMouseTracking(true);
    window->installEventFilter(this);
    setGeometry(0, 0, window->width(), Height());
}

// The last pixel is the line under the bar: a font 20 high gives 24 + 12 + 1 = 37.
int TitleBar::Height() { return std::max(kButton, QFontMetrics(TitleFont()).height()) + 2 * kMargin + 1; }

bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent()) {
        switch (event->type()) {
        case QEvent::Resize: setGeometry(0, 0, parentWidget()->width(), Height()); break;
        case QEvent::WindowTitleChange:
        case QEvent::ActivationChange:
        case QEvent::PaletteChange: update(); break;
        default: break;
        }
    }
    // False lets the window handle the event itself too.
    return false;
}

QRect TitleBar::CloseButton() const {
    return {width() - kMargin - kButton, (height() - 1 - kButton) / 2, kButton, kButton};
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = parentWidget()->palette();
    const bool active = parentWidget()->isActiveWindow();
    const QColor face = palette.color(QPalette::Window);
    QColor text = palette.color(QPalette::WindowText);
    if (!active) text.setAlphaF(0.5);  // GNOME's backdrop
    painter.fillRect(rect(), face);
    // The line between the bar and the window's contents, as GNOME's shade.
    QColor line = text;
    // Replaces the alpha copied from the text, so an inactive window's 0.5 does not carry over.
    line.setAlphaF(active ? 0.15 : 0.08);
    painter.fillRect(QRect(0, height() - 1, width(), 1), line);

    const QRect close = CloseButton();
    if (overClose_ || closePressed_) {
        QColor round = text;
        round.setAlphaF(closePressed_ ? 0.2 : 0.1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(round);
        painter.drawEllipse(close);
    }
    painter.setPen(QPen(text, 1.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF middle = QRectF(close).center();
    constexpr double arm = 4;
    painter.drawLine(middle + QPointF(-arm, -arm), middle + QPointF(arm, arm));
    painter.drawLine(middle + QPointF(-arm, arm), middle + QPointF(arm, -arm));

    // Centred on the bar, kept clear of the button on both sides.
    const int side = width() - close.left() + kMargin;
    // The side is 24 + 6 + 6 = 36, so a bar 300 wide leaves the title 228.
    const QRect room(side, 0, width() - 2 * side, height() - 1);
    painter.setFont(TitleFont());
    painter.setPen(text);
    const QString title = painter.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, room.width());
    painter.drawText(room, Qt::AlignCenter, title);
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (CloseButton().contains(event->position().toPoint())) {
        closePressed_ = true;
        update();
    } else if (QWindow* window = this->window()->windowHandle()) {
        // From here the window system carries out the drag; a window without a native handle yet
        // is left alone.
        window->startSystemMove();
    }
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    const bool over = CloseButton().contains(event->position().toPoint());
    if (over != overClose_) {
        overClose_ = over;
        update();
    }
}

// Closes only if press and release both fall on the button, so sliding off it cancels. The press
// is cleared first, so a window that refuses to close shows no stuck button.
void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !closePressed_) return;
    closePressed_ = false;
    update();
    if (CloseButton().contains(event->position().toPoint())) window()->close();
}

void TitleBar::leaveEvent(QEvent*) {
    // No move reports a position outside the bar, so the highlight would otherwise stay lit.
    overClose_ = false;
    update();
}
