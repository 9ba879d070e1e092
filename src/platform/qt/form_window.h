#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <functional>
#include <QMetaObject>
#include <QWidget>

class ScreenKeeper;

// The window of a form: a class of its own, so that assistive technologies
// are told it is a frame (see accessibility.cpp), not a filler.
class FormWindow : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
    // The help key (F1), which no control in the window takes for itself.
    std::function<void()> help;
    ScreenKeeper* keeper = nullptr;  // a child of the window
    // Whether the window's controls draw their keyboard focus: from the first
    // key that the user presses in it, as GTK's focus-visible and Windows'
    // keyboard cues do. Until then the focus is there, only not drawn.
    bool focusShown = false;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::HelpContents) && help) help();
        else QWidget::keyPressEvent(event);
    }

    // A window without a maximise button is not maximised, whoever asks:
    // where Qt draws the frame itself (Wayland without server-side
    // decorations), its title bar offers the button regardless, and the
    // compositor may maximise on its own keys.
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        // Adwaita draws controls flat in a window that is not active, as
        // GTK's backdrop does, but Qt repaints on activation only where the
        // palette's active and inactive colours differ, and Adwaita's are
        // alike: only the control that took the focus was drawn again.
        if (event->type() == QEvent::ActivationChange) update();
        if (event->type() != QEvent::WindowStateChange || (windowFlags() & Qt::WindowMaximizeButtonHint)) return;
        constexpr Qt::WindowStates kLarger = Qt::WindowMaximized | Qt::WindowFullScreen;
        if (!(windowState() & kLarger)) return;
        // After the change: Qt is still applying it.
        QMetaObject::invokeMethod(
            this, [this, kLarger] { setWindowState(windowState() & ~kLarger); }, Qt::QueuedConnection);
    }
};
