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
        if (event->type() != QEvent::WindowStateChange || (windowFlags() & Qt::WindowMaximizeButtonHint)) return;
        constexpr Qt::WindowStates kLarger = Qt::WindowMaximized | Qt::WindowFullScreen;
        if (!(windowState() & kLarger)) return;
        // After the change: Qt is still applying it.
        QMetaObject::invokeMethod(
            this, [this, kLarger] { setWindowState(windowState() & ~kLarger); }, Qt::QueuedConnection);
    }
};
