/*
 * Keeps a top-level window in step with the fields read from a form description. ReadProperty
 * stores a value and at once reapplies the flags, size, colours or font that depend on it, so
 * border style, icons and sizes may come in any order. Left and Top are only stored, and take
 * effect in Show. Loaded links the tab order once the children are there.
 */
#include "form.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

#include "desktop_entry.h"
#include "dispatch.h"
#include "form_window.h"
#include "placement.h"
#include "property_value.h"
#include "qt_start.h"

TForm::TForm(TComponent* Owner)
    : TWinControl(Owner, std::make_unique<FormWindow>()), screenKeeper_(new ScreenKeeper(Handle())) {
    Handle()->setAutoFillBackground(true);
    // OnHelp is looked up when help is asked for, so a handler assigned after construction is
    // still found.
    static_cast<FormWindow*>(Handle())->help = [this] { Dispatch(OnHelp, this); };
    UpdateWindowFlags();
    UpdateSize();
    UpdateColors();
    SetFont(Font());
}

std::string TForm::Caption() const { return Handle()->windowTitle().toStdString(); }

void TForm::SetCaption(const std::string& caption) { Handle()->setWindowTitle(QString::fromStdString(caption)); }

void TForm::Show() {
    screenKeeper_->Place({left_, top_});
    NameDesktopEntry(Handle());
    Handle()->show();
    // A window is up: whoever shows it (the program's Run, or a bench's own
    // loop), the start is over.
    StartupFinished();
}

bool TForm::Visible() const { return Handle()->isVisible(); }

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
        // The set replaces the icons held so far: one that the description leaves out is off.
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
        // Works on a copy of the current font, so that the parts read by earlier "Font."
        // properties stay, and SetFont gets a whole font each time.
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
        // Qt's logical pixels are 1/96 inch on every screen; it scales them itself.
        value.Integer(96, 96);
    } else if (name == "TextHeight") {
        textHeight_ = value.Integer(1, 1000);
    } else {
        TComponent::ReadProperty(value);
    }
}

void TForm::Loaded() {
    TComponent::Loaded();
    ArrangeTabOrder();
}

// Scales by m/d and overwrites the stored size: with m = 120 and d = 96, a width of 400 becomes
// 500. A second call starts from the 500, not from the designed width. Left and Top are not
// scaled.
void TForm::ChangeScale(int m, int d) {
    clientWidth_ = MulDiv(clientWidth_, m, d);
    clientHeight_ = MulDiv(clientHeight_, m, d);
    UpdateSize();
    for (TControl* control : Controls()) control->ChangeScale(m, d);
}

int TForm::MeasuredTextHeight() const { return QFontMetrics(Font().ToQFont()).height(); }

void TForm::DoCreate() { Dispatch(OnCreate, this); }

// Builds the flags from nothing each time, so a button switched off really goes.
// CustomizeWindowHint turns off Qt's default decorations, leaving those named here. Qt hides a
// visible window when its flags are set, so a call after Show needs another show.
void TForm::UpdateWindowFlags() {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderIcons_.biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (borderIcons_.biMinimize) flags |= Qt::WindowMinimizeButtonHint;
    // Maximising needs both the icon and a sizeable border, since a bsSingle form has a fixed
    // size.
    if (borderIcons_.biMaximize && borderStyle_ == TFormBorderStyle::bsSizeable)
        flags |= Qt::WindowMaximizeButtonHint;
    Handle()->setWindowFlags(flags);
}

void TForm::UpdateSize() {
    if (borderStyle_ == TFormBorderStyle::bsSingle) {
        Handle()->setFixedSize(clientWidth_, clientHeight_);
    } else {
        // setFixedSize leaves the minimum and maximum equal. Both are lifted first, or a form that
        // was bsSingle would stay at its old size whatever resize asks for.
        Handle()->setMinimumSize(0, 0);
        Handle()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        Handle()->resize(clientWidth_, clientHeight_);
    }
}

void TForm::SystemColorsChanged() {
    UpdateColors();
    for (TControl* control : Controls()) control->SystemColorsChanged();
}

// The colour is resolved anew on each call, which is how SystemColorsChanged gets a new system
// colour into the window's palette.
void TForm::UpdateColors() {
    QPalette palette = Handle()->palette();
    palette.setColor(QPalette::Window, ColorToRGB(Color()));
    Handle()->setPalette(palette);
}

void TForm::ArrangeTabOrder() {
    std::vector<TControl*> stops;
    std::copy_if(Controls().begin(), Controls().end(), std::back_inserter(stops),
                 [](const TControl* control) { return control->TabStop(); });
    // Stable, so controls with equal TabOrder keep their order in Controls().
    std::stable_sort(stops.begin(), stops.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
    // Links neighbours pair by pair from the front: stops A, B, C give A to B, then B to C. With
    // fewer than two stops there is nothing to link.
    for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1]->Widget(), stops[i]->Widget());
    if (!stops.empty()) stops.front()->Widget()->setFocus();
}
