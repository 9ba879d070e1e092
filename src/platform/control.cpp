/*
 * Keeps parents and the controls on them in step, in the parent's list as well as in Qt's widget
 * tree. SetParent is the one place that links the two sides, and a parent's font or colour flows
 * down to the controls that have not set their own.
 */
#include "control.h"

#include <QWidget>
#include <cmath>

#include "announcer.h"
#include "property_value.h"

TWinControl::TWinControl(TComponent* Owner, std::unique_ptr<QWidget> handle)
    : TComponent(Owner), handle_(std::move(handle)), announcer_(new Announcer(handle_.get())) {}

// Every control leaves the window before it goes, whoever owns the control,
// so that Qt, which frees a window's children with it, never frees a
// control's widget: the control does, as its owner frees it.
TWinControl::~TWinControl() {
    while (!controls_.empty()) controls_.back()->SetParent(nullptr);
}

void TWinControl::InsertControl(TControl* control) { control->SetParent(this); }

void TWinControl::ControlTextChanged(TControl* control) { announcer_->Changed(control->Widget()); }

void TWinControl::SetFont(const TFont& font) {
    font_ = font;
    handle_->setFont(font_.ToQFont());
    for (TControl* control : controls_) control->ParentFontChanged();
}

void TWinControl::SetColor(TColor color) {
    color_ = color;
    for (TControl* control : controls_) control->ParentColorChanged();
}

TControl::TControl(TComponent* Owner, std::unique_ptr<QWidget> widget) : TComponent(Owner), widget_(std::move(widget)) {}

TControl::~TControl() {
    // Without this the parent's list would keep a dangling pointer, which its destructor and its
    // font changes would follow.
    if (parent_) std::erase(parent_->controls_, this);
}

int TControl::Left() const { return widget_->x(); }
int TControl::Top() const { return widget_->y(); }
int TControl::Width() const { return widget_->width(); }
int TControl::Height() const { return widget_->height(); }

void TControl::SetBounds(int left, int top, int width, int height) {
    widget_->setGeometry(left, top, width, height);
}

void TControl::SetParent(TWinControl* parent) {
    // Setting the same parent again must not list the control twice.
    if (parent == parent_) return;
    if (parent_) std::erase(parent_->controls_, this);
    parent_ = parent;
    // setParent hides the widget, hence the show below. With a null parent it stays hidden, and
    // the control keeps its last font and colour.
    widget_->setParent(parent ? parent->Handle() : nullptr);
    if (parent) {
        parent->controls_.push_back(this);
        widget_->show();
        ParentFontChanged();
        ParentColorChanged();
    }
}

void TControl::ParentFontChanged() {
    if (parentFont_ && parent_) {
        font_ = parent_->Font();
        FontChanged();
    }
}

void TControl::ParentColorChanged() {
    if (parentColor_ && parent_) {
        color_ = parent_->Color();
        ColorChanged();
    }
}

void TControl::FontChanged() { widget_->setFont(font_.ToQFont()); }

void TControl::ReadProperty(const PropertyValue& value) {
    const std::string_view name = value.Name();
    // Each line gives one number, so the other three come from the present geometry.
    const QRect r = widget_->geometry();
    if (name == "Left") SetBounds(value.Integer(-32768, 32767), r.y(), r.width(), r.height());
    else if (name == "Top") SetBounds(r.x(), value.Integer(-32768, 32767), r.width(), r.height());
    else if (name == "Width") SetBounds(r.x(), r.y(), value.Integer(0, 32767), r.height());
    else if (name == "Height") SetBounds(r.x(), r.y(), r.width(), value.Integer(0, 32767));
    else if (name.starts_with("Font.")) {
        font_.ReadProperty(value.Member("Font."));
        // From here on the parent's font no longer replaces this one, until ParentFont is read as
        // true, which takes the parent's font at once.
        parentFont_ = false;
        FontChanged();
    } else if (name == "ParentFont") {
        parentFont_ = value.Boolean();
        ParentFontChanged();
    } else if (name == "Color") {
        color_ = ReadColor(value);
        parentColor_ = false;
        ColorChanged();
    } else if (name == "ParentColor") {
        parentColor_ = value.Boolean();
        ParentColorChanged();
    } else {
        TComponent::ReadProperty(value);
    }
}

void TControl::ChangeScale(int m, int d) {
    const QRect r = widget_->geometry();
    SetBounds(MulDiv(r.x(), m, d), MulDiv(r.y(), m, d), MulDiv(r.width(), m, d), MulDiv(r.height(), m, d));
    if (!parentFont_) {
        // The height stays negative, at least one away from zero: -11 at 120 / 96 is -13.75 and
        // gives -14, while -1 at 1 / 4 would round to 0 and gives -1. An inherited font is
        // skipped, as it comes from the parent.
        font_.Height = std::min(-1, MulDiv(font_.Height, m, d));
        FontChanged();
    }
}

int MulDiv(int a, int b, int c) {
    // The product is taken in double, where two ints cannot overflow: 5 * 3 / 2 gives 8, and -5 *
    // 3 / 2 gives -8. c must not be 0.
    return static_cast<int>(std::llround(static_cast<double>(a) * b / c));
}
