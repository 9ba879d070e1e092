#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>
#include <functional>
#include <string>

#include "frame_clock.h"
#include "text_renderings.h"

// What a TLabel shows: opaque, one line, aligned left and top.
//
// A caption may change a thousand times a second, as the timer's ticks
// change it, but no screen shows more than its refresh rate: the ticks come
// a frame's worth at a time, and their changes make one paint, at the
// frame's end (see FrameClock::RunOwnFrame). The last text set is on screen
// within one frame; any other change (a click's) is painted at once. What
// the screen still owes is kept, and only a paint of it takes it away.
class LabelWidget : public QWidget, private HeldPaint {
    Q_OBJECT

public:
    explicit LabelWidget(FrameClock& clock);

    void SetText(const std::string& utf8);
    const std::string& Caption() const { return renderings_.Caption(); }
    const QPixmap& Image() const { return renderings_.Image(); }
    const QString& Text() const { return renderings_.Text(); }
    // The size that fits the text in the widget's font.
    QSize TextSize();
    void SetColors(QColor background, QColor foreground);
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The screen no longer shows what the label holds there.
    void MarkUnpainted(const QRect& changed);
    void PaintOwed();
    void PaintHeld() override;
    // Its font or colours changed: what was drawn and measured in them goes.
    void DropRenderings();

    TextRenderings renderings_;
    QColor background_;
    QColor foreground_;
    int textHeight_ = -1;
    QRect owed_;            // changed since painted: what the next paints must cover
    bool held_ = false;     // its paint waits for the end of the frame (see FrameClock::RunOwnFrame)
    bool pressed_ = false;
};
