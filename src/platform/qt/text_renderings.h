#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <string>
#include <unordered_map>

// The texts a label has shown, each converted, measured and drawn once, then
// reused, found by the caption's own bytes: shaping and rasterizing a large
// glyph cost far more than the rest of a tick, and even decoding a one-digit
// caption costs an allocation.
class TextRenderings {
public:
    TextRenderings();

    // Makes `utf8` the text on show; false where it already was.
    bool Show(const std::string& utf8);
    const std::string& Caption() const { return shown_->first; }
    const QString& Text() const { return shown_->second.text; }
    // The drawing of the text on show, made at its first paint and reused.
    const QPixmap& Image() const { return shown_->second.image; }
    int Width(const QFontMetrics& metrics);

    // Where the text on show differs from the one painted last. Both
    // drawings have the same background and the same origin, so outside the
    // ink of either they agree, and only the union of their inks needs a
    // repaint: for a digit that follows a digit, about half the label. The
    // whole of `label` where either is not known.
    QRect Changed(const QRect& label) const;
    // The text on show as `label` would paint it, drawn now if it is not
    // yet, and from now on the one painted last.
    const QPixmap& Draw(const QRect& label, qreal ratio, const QFont& font, QColor background, QColor foreground);
    // Keeps only the text on show, and that unmeasured and undrawn.
    void Clear();

private:
    struct Rendering {
        QString text;
        int width = -1;  // measured when first asked for
        QPixmap image;   // made at the first paint
        QRect ink;       // what of the image is not background, found with it
    };
    using Renderings = std::unordered_map<std::string, Rendering>;
    static QRect InkBounds(const QPixmap& image, QColor background, const QRect& label);

    Renderings renderings_;
    Renderings::value_type* shown_;       // its key is the caption on show; nodes stay put as the map grows
    const Rendering* painted_ = nullptr;  // the last painted
};
