/*
 * Ties controls to the window they sit in and hands that window's font and colour down to them.
 * SetParent keeps a control's parent pointer and the parent's list in step. A control follows its
 * parent's font or colour only while the matching flag is set, and reading one of its own clears
 * that flag.
 */
#include "control.h"

#include <algorithm>

#include "property_value.h"
#include "sysutils.h"

// Every control leaves the window before it goes, whoever owns the control,
// so that the platform, which frees a window's children with it, never frees
// a control's peer: the control does, as its owner frees it.
TWinControl::~TWinControl() {
    while (!controls_.empty()) controls_.back()->SetParent(nullptr);
}

void TWinControl::InsertControl(TControl* control) { control->SetParent(this); }

void TWinControl::SetFont(const TFont& font) {
    font_ = font;
    FontChanged();
    for (TControl* control : controls_) control->ParentFontChanged();
}

void TWinControl::SetColor(TColor color) {
    color_ = color;
    for (TControl* control : controls_) control->ParentColorChanged();
}

TControl::TControl(TComponent* Owner, ControlPeerPtr widget) : TComponent(Owner), widget_(std::move(widget)) {}

TControl::~TControl() {
    // Where the window went first, its destructor has already set parent_ to null, so no freed
    // list is touched.
    if (parent_) std::erase(parent_->controls_, this);
}

void TControl::SetParent(TWinControl* parent) {
    // Without this return, setting the same parent again would move the control to the end of the
    // list, which decides ties in the tab order.
    if (parent == parent_) return;
    if (parent_) std::erase(parent_->controls_, this);
    parent_ = parent;
    PlacePeer();
    if (parent) {
        parent->controls_.push_back(this);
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

void TControl::ReadProperty(const PropertyValue& value) {
    const std::string_view name = value.Name();
    if (name == "Left") SetBounds(value.Integer(-32768, 32767), Top(), Width(), Height());
    else if (name == "Top") SetBounds(Left(), value.Integer(-32768, 32767), Width(), Height());
    else if (name == "Width") SetBounds(Left(), Top(), value.Integer(0, 32767), Height());
    else if (name == "Height") SetBounds(Left(), Top(), Width(), value.Integer(0, 32767));
    else if (name.starts_with("Font.")) {
        font_.ReadProperty(value.Member("Font."));
        parentFont_ = false;
        FontChanged();
    } else if (name == "ParentFont") {
        // True takes the parent's font at once, over any Font. lines read before it; False keeps
        // the font as it is.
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
    // Taken on the first call only, so factors do not multiply: a width of 100 scaled by 3/2 and
    // then by 2/1 ends at 200, not 300.
    if (!unscaled_) unscaled_ = Unscaled{Left(), Top(), Width(), Height(), font_.Height};
    const Unscaled& from = *unscaled_;
    SetBounds(MulDiv(from.left, m, d), MulDiv(from.top, m, d), MulDiv(from.width, m, d), MulDiv(from.height, m, d));
    if (!parentFont_) {
        // Keeps the height negative, as character heights are: -1 scaled by 1/4 would become 0,
        // and is held at -1.
        font_.Height = std::min(-1, MulDiv(from.fontHeight, m, d));
        FontChanged();
    }
}
