#pragma once

#include <QWidget>
#include <memory>

#include "control.h"

class Announcer;

// On Qt a control's peer is its widget. A window's also tells assistive
// technologies what its labels came to show.
struct ControlPeer {
    explicit ControlPeer(std::unique_ptr<QWidget> w) : widget(std::move(w)) {}
    std::unique_ptr<QWidget> widget;
    Announcer* announcer = nullptr;  // windows only; a child of the widget
    // Where a window's controls go, below a title bar of its own: a child of
    // the widget. Without one, the widget itself.
    QWidget* client = nullptr;
};

template <class Widget, class... Args>
ControlPeerPtr MakePeer(Args&&... args) {
    return ControlPeerPtr(new ControlPeer(std::make_unique<Widget>(std::forward<Args>(args)...)));
}

// The widget that shows a control, or a window's.
inline QWidget* QtWidget(const TControl& control) { return control.Widget().widget.get(); }
inline QWidget* QtWidget(const TControl* control) { return QtWidget(*control); }
inline QWidget* QtWidget(const TWinControl& window) { return window.Handle().widget.get(); }
inline QWidget* QtWidget(const TWinControl* window) { return QtWidget(*window); }
