/*
 * Keeps a label control and its LabelWidget in step. Captions, fonts and colours go down to the
 * widget, and the text size it measures comes back as the control's bounds.
 */
#include "label.h"

#include <QWidget>

#include "dispatch.h"
#include "label_widget.h"
#include "property_value.h"

TLabel::TLabel(TComponent* Owner) : TControl(Owner, std::make_unique<LabelWidget>()) {
    FontChanged();
    ColorChanged();
}

// The cast holds because the constructor gives TControl a LabelWidget.
LabelWidget& TLabel::View() const { return static_cast<LabelWidget&>(*Widget()); }

const std::string& TLabel::Caption() const { return View().Caption(); }

void TLabel::SetCaption(const std::string& caption) {
    // An equal caption stops here, without a resize or a call to the parent.
    if (caption == Caption()) return;
    View().SetText(caption);
    AdjustSize();
    if (Parent()) Parent()->ControlTextChanged(this);
}

void TLabel::Click() { Dispatch(OnClick, this); }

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
    if (OnClick) View().clicked = [this] { Click(); };
    AdjustSize();
}

void TLabel::ChangeScale(int m, int d) {
    TControl::ChangeScale(m, d);
    AdjustSize();
}

void TLabel::FontChanged() {
    TControl::FontChanged();
    // The text colour is part of the font, so a new font must reach the widget's colours too.
    ColorChanged();
    AdjustSize();
}

void TLabel::ColorChanged() { View().SetColors(ColorToRGB(Color()), ColorToRGB(Font().Color)); }

void TLabel::AdjustSize() {
    const QRect bounds(QPoint(Left(), Top()), View().TextSize());
    // Position stays and only the size follows the text; equal bounds skip SetBounds.
    if (bounds != Widget()->geometry()) SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
}
