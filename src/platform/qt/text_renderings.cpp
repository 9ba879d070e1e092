#include "text_renderings.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

TextRenderings::TextRenderings() : shown_(&*renderings_.try_emplace("").first) {}

bool TextRenderings::Show(const std::string& utf8) {
    if (utf8 == shown_->first) return false;
    if (renderings_.size() > 64) Clear();  // a label that shows ever new texts
    auto [known, added] = renderings_.try_emplace(utf8);
    if (added) known->second.text = QString::fromStdString(utf8);
    shown_ = &*known;
    return true;
}

int TextRenderings::Width(const QFontMetrics& metrics) {
    Rendering& shown = shown_->second;
    if (shown.width < 0) shown.width = metrics.horizontalAdvance(shown.text);
    return shown.width;
}

QRect TextRenderings::Changed(const QRect& label) const {
    const QRect now = shown_->second.ink;
    if (!painted_ || painted_->ink.isNull() || now.isNull()) return label;
    return painted_->ink | now;
}

const QPixmap& TextRenderings::Draw(const QRect& label, qreal ratio, const QFont& font, QColor background,
                                    QColor foreground) {
    Rendering& rendering = shown_->second;
    // In device pixels, rounded up: at a fractional scale the label's
    // logical size times the ratio is no whole number, and compared as
    // logical sizes the image would never match, nor cover the label.
    const QSize pixels(int(std::ceil(label.width() * ratio)), int(std::ceil(label.height() * ratio)));
    if (rendering.image.size() != pixels || rendering.image.devicePixelRatio() != ratio) {
        rendering.image = QPixmap(pixels);
        rendering.image.setDevicePixelRatio(ratio);
        rendering.image.fill(background);
        QPainter painter(&rendering.image);
        painter.setPen(foreground);
        painter.setFont(font);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, rendering.text);
        painter.end();
        rendering.ink = InkBounds(rendering.image, background, label);
    }
    painted_ = &rendering;
    return rendering.image;
}

void TextRenderings::Clear() {
    auto shown = renderings_.extract(shown_->first);
    renderings_.clear();
    shown.mapped().width = -1;
    shown.mapped().image = QPixmap();
    shown.mapped().ink = QRect();
    shown_ = &*renderings_.insert(std::move(shown)).position;
    painted_ = nullptr;
}

// The pixels that are not background, in logical coordinates, rounded out
// to whole logical pixels and a pixel more on each side, so that no
// rounding of a fractional scale can leave a device pixel of ink behind.
QRect TextRenderings::InkBounds(const QPixmap& image, QColor background, const QRect& label) {
    const QImage pixels = image.toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb plain = background.rgb() | 0xff000000;
    int left = pixels.width(), top = pixels.height(), right = -1, bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if ((line[x] | 0xff000000) == plain) continue;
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
    return QRect(topLeft, bottomRight) & label;
}
