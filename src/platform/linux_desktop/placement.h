#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <optional>

#include "command_line.h"

class QScreen;
class QWidget;

// Where a window's frame goes so that all of it can be seen in `area`: where
// it is, if it fits there; otherwise moved as little as needed, and on an
// axis where it is larger than the area, to the area's edge.
QPoint KeepOnScreen(const QRect& frame, const QRect& area);

// Keeps a window wholly on its screen as the window manager decorates it
// (the frame's size is known only then), and whenever a screen comes, goes
// or changes its size. It never moves the window because the user did. A
// window of fixed size keeps that size, in our pixels, on a screen of
// another scale.
class ScreenKeeper : public QObject {
    Q_OBJECT

public:
    // A child of the window it watches, and freed with it.
    explicit ScreenKeeper(QWidget* window);

    // Puts the window's frame at `designed`, or where the user asked, or as
    // near as keeps it on screen.
    void Place(QPoint designed, std::optional<RequestedPosition> requested);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMargins Margins() const;
    void Watch(QScreen* screen);
    void KeepWholeOnScreenLater();
    void KeepWholeOnScreen();
    QPoint Requested() const;
    void ScreenOfWindowChanged();
    void KeepSize();

    QWidget* window_;
    bool watchingScreen_ = false;
    double ratio_ = 0;
    QMargins margins_;
    // Until the frame's size is known: from the right or bottom edge, its
    // place depends on it.
    std::optional<RequestedPosition> requested_;
};
