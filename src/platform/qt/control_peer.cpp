#include "control_peer.h"

#include "announcer.h"
#include "qt_font.h"

void ControlPeerDeleter::operator()(ControlPeer* peer) const { delete peer; }

TWinControl::TWinControl(TComponent* Owner, ControlPeerPtr handle) : TComponent(Owner), handle_(std::move(handle)) {
    // The announcer is a child of the widget, which deletes it; the peer's pointer owns nothing.
    handle_->announcer = new Announcer(handle_->widget.get());
}

void TWinControl::ControlTextChanged(TControl* control) { handle_->announcer->Changed(QtWidget(control)); }

void TWinControl::FontChanged() { handle_->widget->setFont(ToQFont(font_)); }

int TControl::Left() const { return widget_->widget->x(); }
int TControl::Top() const { return widget_->widget->y(); }
int TControl::Width() const { return widget_->widget->width(); }
int TControl::Height() const { return widget_->widget->height(); }

void TControl::SetBounds(int left, int top, int width, int height) {
    widget_->widget->setGeometry(left, top, width, height);
}

void TControl::PlacePeer() {
    QWidget* parent = parent_ ? QtWidget(parent_) : nullptr;
    if (parent_ && parent_->Handle().client) parent = parent_->Handle().client;
    widget_->widget->setParent(parent);
    // A control's size is its bounds, not Qt's guess: a child shown before
    // it was ever sized takes its size hint, measuring its text in a font it
    // has not been given yet, one the window never shows and the start
    // loads for nothing.
    if (!widget_->widget->testAttribute(Qt::WA_Resized)) widget_->widget->resize(widget_->widget->size());
    if (parent_) widget_->widget->show();
}

void TControl::FontChanged() { widget_->widget->setFont(ToQFont(font_)); }
