#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "frame_clock.h"
#include "text_renderings.h"

// What a TLabel shows: opaque, one line, aligned left and top.
//
// A caption may change a thousand times a second, as the timer's ticks
// change it, but no screen shows more than its refresh rate: the repaints of
// those changes are held to one a frame, and the last text set is always on
// screen within one frame. Any other change (a click's) is painted at once.
// What the screen still owes is kept as a region, which only a paint of it
// takes away.
class LabelWidget : public QWidget, private HeldPaint {
    Q_OBJECT

public:
    LabelWidget();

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
    void Owe(const QRect& changed);
    void PaintOwed();
    void PaintHeld() override;
    void Forget();

    TextRenderings renderings_;
    QColor background_;
    QColor foreground_;
    int textHeight_ = -1;
    QRegion owed_;          // changed since painted: what the next paints must cover
    bool held_ = false;     // its paint waits for the end of the frame (see FrameClock::OwnFrame)
    QTimer frameWait_;      // its paint waits for the rest of a frame since the last
    QElapsedTimer sinceLastPaint_;
    bool pressed_ = false;
};
