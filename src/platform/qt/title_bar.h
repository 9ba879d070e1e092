#pragma once

#include <QWidget>

// The title bar of a window whose frame nobody else draws: on a Wayland
// compositor that leaves frames to its clients (GNOME's), where Qt's own
// frame stays white on a dark window (Qt 6.4's and 6.8's alike), and 6.4's
// clips the title of a window this narrow and offers minimise and maximise
// that a window of fixed size must not have. Drawn as GNOME draws a header bar, in the window's own
// faces: the title centred, elided with "…" where it must be, and a close
// button; a drag on it moves the window. The window is frameless to Qt.
//
// A child of its window, along the window's top edge; what the window shows
// goes below `Height()`.
class TitleBar : public QWidget {
    Q_OBJECT

public:
    explicit TitleBar(QWidget* window);

    // The bar's height: from the desktop's font, as GNOME's.
    static int Height();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect CloseButton() const;

    bool closePressed_ = false;
    bool overClose_ = false;
};
