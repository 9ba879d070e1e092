#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "settled_text.h"

// What a TLabel shows: opaque, one line, aligned left and top.
//
// A caption may change a thousand times a second, but no screen shows more
// than its refresh rate: repaints are held to one a frame, and the last text
// set is always on screen within one frame. Each text is measured and drawn
// once, then reused: shaping and rasterizing a large glyph cost far more
// than the rest of a tick.
//
// Assistive technologies hear of a new text once it has stood for a frame,
// so a draw in progress does not flood them and its result is told once.
class LabelWidget : public QWidget {
public:
    LabelWidget();

    void SetText(const QString& text);
    const QString& Text() const { return text_; }
    // The size that fits the text in the widget's font.
    QSize TextSize();
    void SetColors(QColor background, QColor foreground);
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Rendering {
        int width = 0;
        QPixmap image;  // made at the first paint
    };
    void RequestPaint();
    qint64 FrameNanoseconds() const;
    void AnnounceWhenSettled();
    Rendering& Rendered();
    void Forget();

    QString text_;
    QColor background_;
    QColor foreground_;
    bool pressed_ = false;
    QElapsedTimer sinceLastPaint_;
    QTimer nextFrame_;
    SettledText settled_;
    QTimer announce_;
    int textHeight_ = -1;
    QHash<QString, Rendering> renderings_;
};
