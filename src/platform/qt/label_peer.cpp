/*
 * Joins a TLabel to its LabelWidget, which keeps the caption, measures and draws it, and reports
 * clicks back through a callback.
 */
#include "control_peer.h"
#include "label.h"
#include "label_widget.h"
#include "qt_application.h"
#include "system_colors.h"

namespace {

LabelWidget& View(const TLabel& label) { return static_cast<LabelWidget&>(*QtWidget(label)); }

}  // namespace

TLabel::TLabel(TComponent* Owner) : TControl(Owner, MakePeer<LabelWidget>(QtApplication().frames)) {
    FontChanged();
    ColorChanged();
}

const std::string& TLabel::Caption() const { return View(*this).Caption(); }

void TLabel::ShowCaption(const std::string& caption) { View(*this).SetText(caption); }

void TLabel::TakeClicks() { View(*this).clicked = [this] { Click(); }; }

void TLabel::ColorChanged() { View(*this).SetColors(ColorToRGB(Color()), ColorToRGB(Font().Color)); }

void TLabel::FitToText() {
    const QRect bounds(QPoint(Left(), Top()), View(*this).TextSize());
    // Only the size follows the text; the top left corner stays. A text that measures the same as
    // the current bounds causes no geometry change.
    if (bounds != QtWidget(this)->geometry()) SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
}
