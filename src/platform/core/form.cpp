/*
 * Takes a form's own properties from its description, passing size, border, colour and font
 * changes on to the window as they are read. Once everything is loaded, the tab order is worked
 * out from the controls on the form. Scaling and changes of the desktop's colours start at the
 * form and go on to each of its controls.
 */
#include "form.h"

#include <algorithm>

#include "dispatch.h"
#include "property_value.h"
#include "sysutils.h"

void TForm::ReadProperty(const PropertyValue& value) {
    const std::string_view name = value.Name();
    if (name == "Left") {
        left_ = value.Integer(-32768, 32767);
    } else if (name == "Top") {
        top_ = value.Integer(-32768, 32767);
    } else if (name == "ClientWidth") {
        clientWidth_ = value.Integer(1, 32767);
        UpdateSize();
    } else if (name == "ClientHeight") {
        clientHeight_ = value.Integer(1, 32767);
        UpdateSize();
    } else if (name == "Caption") {
        SetCaption(value.String());
    } else if (name == "BorderStyle") {
        borderStyle_ = value.Enum<TFormBorderStyle>(
            {{"bsSizeable", TFormBorderStyle::bsSizeable}, {"bsSingle", TFormBorderStyle::bsSingle}});
        UpdateWindowFlags();
        UpdateSize();
    } else if (name == "BorderIcons") {
        // All three icons are on by default, so the set must start from none: an icon it leaves
        // out is then switched off.
        borderIcons_ = {false, false, false};
        for (const std::string& item : value.Set()) {
            if (item == "biSystemMenu") borderIcons_.biSystemMenu = true;
            else if (item == "biMinimize") borderIcons_.biMinimize = true;
            else if (item == "biMaximize") borderIcons_.biMaximize = true;
            else value.RejectWord("unknown border icon", item);
        }
        UpdateWindowFlags();
    } else if (name == "Color") {
        SetColor(ReadColor(value));
        UpdateColors();
    } else if (name.starts_with("Font.")) {
        // Works on a copy, because a change has to go through SetFont to reach the window and the
        // controls that follow the form's font.
        TFont font = Font();
        font.ReadProperty(value.Member("Font."));
        SetFont(font);
    } else if (name == "OldCreateOrder") {
        // OnCreate always runs after the whole form is built; the old order,
        // in the middle of construction, has no place here.
        if (value.Boolean()) value.RejectValue("only False is supported");
    } else if (name == "OnCreate") {
        OnCreate = value.Handler();
    } else if (name == "PixelsPerInch") {
        // Designed at 96; the backend scales from there to the screen's.
        value.Integer(96, 96);
    } else if (name == "TextHeight") {
        // The range starts at 1, so the initial 0 still tells ReadForm that the property was
        // missing.
        textHeight_ = value.Integer(1, 1000);
    } else {
        TComponent::ReadProperty(value);
    }
}

void TForm::Loaded() {
    TComponent::Loaded();
    // Has to wait until now, since TabOrder values and the list of controls are complete only
    // after the whole description is read.
    ArrangeTabOrder();
}

void TForm::ChangeScale(int m, int d) {
    // Remembers the designed client size once: 320 by 240 scaled by 3/2 gives 480 by 360, and a
    // later 1/1 gives 320 by 240 again.
    if (!unscaledClient_) unscaledClient_ = {clientWidth_, clientHeight_};
    clientWidth_ = MulDiv(unscaledClient_->first, m, d);
    clientHeight_ = MulDiv(unscaledClient_->second, m, d);
    UpdateSize();
    for (TControl* control : Controls()) control->ChangeScale(m, d);
}

// Dispatch reports an exception from the handler and does not pass it on, so a failing OnCreate
// does not undo the form.
void TForm::DoCreate() { Dispatch(OnCreate, this); }

void TForm::SystemColorsChanged() {
    UpdateColors();
    for (TControl* control : Controls()) control->SystemColorsChanged();
}

void TForm::ArrangeTabOrder() {
    std::vector<TControl*> stops;
    std::copy_if(Controls().begin(), Controls().end(), std::back_inserter(stops),
                 [](const TControl* control) { return control->TabStop(); });
    // Stable, so controls with equal TabOrder keep the order they were placed in: A, B and C with
    // 1, 0 and 1 are chained as B, A, C.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
    ChainTabStops(stops);
}
