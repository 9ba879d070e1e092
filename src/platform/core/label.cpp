#include "label.h"

#include "dispatch.h"
#include "property_value.h"

void TLabel::SetCaption(const std::string& caption) {
    if (caption == Caption()) return;
    ShowCaption(caption);
    AdjustSize();
    if (Parent()) Parent()->ControlTextChanged(this);
}

void TLabel::Click() { Dispatch(OnClick, this); }

// While the form is read, each property line would measure the text anew,
// in fonts half set (the designed size in the parent's face, say), each a
// font the window never shows and the start pays for: Loaded() sizes the
// label once, with everything read.
void TLabel::AdjustSize() {
    if (!Loading()) FitToText();
}

void TLabel::ReadProperty(const PropertyValue& value) {
    if (value.Name() == "Caption") SetCaption(value.String());
    else if (value.Name() == "OnClick") OnClick = value.Handler();
    else TControl::ReadProperty(value);
}

// The form description stores the size that fit on the designer's screen;
// the text decides the size here.
void TLabel::Loaded() {
    TControl::Loaded();
    // Only a label that does something takes clicks, and says so.
    if (OnClick) TakeClicks();
    AdjustSize();
}

void TLabel::ChangeScale(int m, int d) {
    TControl::ChangeScale(m, d);
    AdjustSize();
}

void TLabel::FontChanged() {
    TControl::FontChanged();
    ColorChanged();
    AdjustSize();
}
