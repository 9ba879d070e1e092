#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>


// What a TLabel shows: opaque, one line, aligned left and top.
//
// A caption may change a thousand times a second, but no screen shows more
// than its refresh rate: repaints are held to one a frame, and the last text
// set is always on screen within one frame. Each text is converted, measured
// and drawn once, then reused, found by the caption's own bytes: shaping and
// rasterizing a large glyph cost far more than the rest of a tick, and even
// decoding a one-digit caption costs an allocation.
class LabelWidget : public QWidget {
    Q_OBJECT

public:
    LabelWidget();

    void SetText(const std::string& utf8);
    const std::string& Caption() const { return shown_->first; }
    // The drawing of the text on show, made at its first paint and reused.
    const QPixmap& Image() const { return shown_->second.image; }
    const QString& Text() const { return shown_->second.text; }
    // The size that fits the text in the widget's font.
    QSize TextSize();
    void SetColors(QColor background, QColor foreground);
    std::function<void()> clicked;

    // From HoldPaints(true) to HoldPaints(false), around the ticks of a
    // frame on the frame's own wake, the labels' repaints wait for the last
    // tick and are then painted at once. Asked of the event loop instead,
    // each costs the loop another pass and three system calls a frame (the
    // write that wakes it, a poll and a read: strace counted them).
    static void HoldPaints(bool hold);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Rendering {
        QString text;
        int width = -1;  // measured when first asked for
        QPixmap image;   // made at the first paint
        QRect ink;       // what of the image is not background, found with it
    };
    QRect Changed() const;
    void RequestPaint();
    QRect InkBounds(const QPixmap& image) const;
    void PaintSoon();
    static bool Holding();
    qint64 FrameNanoseconds() const;
    Rendering& Rendered();
    void Forget();

    QColor background_;
    QColor foreground_;
    bool pressed_ = false;
    QElapsedTimer sinceLastPaint_;
    bool paintPending_ = false;
    bool held_ = false;  // its paint waits for HoldPaints(false)
    QRect pending_;                     // what the paint asked for, or about to be, must cover
    const Rendering* painted_ = nullptr;  // what is on screen
    QTimer nextFrame_;
    int textHeight_ = -1;
    using Renderings = std::unordered_map<std::string, Rendering>;
    Renderings renderings_;
    Renderings::value_type* shown_;  // its key is the caption on show; nodes stay put as the map grows
    static bool holding_;
    static int holdingLevel_;  // of the event loop that holds: a modal box's own loop paints as usual
    static std::vector<QPointer<LabelWidget>> heldLabels_;
};
