/*
 * Paints a message-box icon from scratch: a filled disc, or a triangle for a warning, with one
 * glyph centred on it. Everything is laid out in a square of 32 units, which the pixmap's device
 * pixel ratio scales to real pixels.
 */
#include "message_box_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSize = 32;

}  // namespace

QPixmap MessageBoxIcon(QMessageBox::Icon icon, qreal devicePixelRatio) {
    QColor fill;
    QString glyph;
    switch (icon) {
    case QMessageBox::Information: fill = QColor(0x1f, 0x5f, 0xbf); glyph = "i"; break;
    case QMessageBox::Question: fill = QColor(0x1f, 0x5f, 0xbf); glyph = "?"; break;
    case QMessageBox::Warning: fill = QColor(0xf0, 0xb0, 0x00); glyph = "!"; break;
    case QMessageBox::Critical: fill = QColor(0xc8, 0x1e, 0x1e); glyph = QString(QChar(0x00D7)); break;
    case QMessageBox::NoIcon: return {};
    }
    // At a ratio of 2 the pixmap has 64 by 64 pixels, yet the painter still works in 0 to 32, so
    // no coordinate below depends on the ratio.
    QPixmap pixmap(QSize(kSize, kSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(fill.darker(140), 1.5));
    painter.setBrush(fill);
    // Inset to 1.5..30.5 so that the outline, 1.5 wide and centred on the edge, is not cut off.
    const QRectF box(1.5, 1.5, kSize - 3, kSize - 3);
    if (icon == QMessageBox::Warning) {
        QPainterPath triangle;
        triangle.moveTo(box.center().x(), box.top());
        triangle.lineTo(box.bottomRight());
        triangle.lineTo(box.bottomLeft());
        triangle.closeSubpath();
        painter.drawPath(triangle);
    } else {
        painter.drawEllipse(box);
    }
    QFont font;
    font.setBold(true);
    font.setPixelSize(icon == QMessageBox::Critical ? 26 : 20);
    painter.setFont(font);
    painter.setPen(icon == QMessageBox::Warning ? Qt::black : Qt::white);
    // Moving only the top edge down by 6 lowers the glyph's centre by 3, into the wider part of
    // the triangle.
    painter.drawText(box.adjusted(0, icon == QMessageBox::Warning ? 6 : 0, 0, 0), Qt::AlignCenter, glyph);
    return pixmap;
}
