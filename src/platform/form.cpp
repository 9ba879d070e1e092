#include "form.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <algorithm>

#include "button.h"
#include "control.h"
#include "dispatch.h"
#include "form_widget.h"
#include "property_value.h"

void FormWidget::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted() && closed) closed();
}

TForm::TForm(TComponent* Owner) : TComponent(Owner), widget_(std::make_unique<FormWidget>()) {
    widget_->setAutoFillBackground(true);
    UpdateWindowFlags();
    UpdateSize();
    UpdateColors();
    widget_->setFont(font_.ToQFont());
}

TForm::~TForm() {
    // The controls' widgets are children of ours: free them first, while ours lives.
    DestroyComponents();
}

QWidget* TForm::Handle() const { return widget_.get(); }

std::string TForm::Caption() const { return widget_->windowTitle().toStdString(); }

void TForm::SetCaption(const std::string& caption) { widget_->setWindowTitle(QString::fromStdString(caption)); }

void TForm::Show() {
    widget_->move(left_, top_);
    widget_->show();
}

void TForm::Close() { widget_->close(); }

bool TForm::Visible() const { return widget_->isVisible(); }

void TForm::InsertControl(TControl* control) { control->SetParent(this); }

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
        borderIcons_ = {false, false, false};
        for (const std::string& item : value.Set()) {
            if (item == "biSystemMenu") borderIcons_.biSystemMenu = true;
            else if (item == "biMinimize") borderIcons_.biMinimize = true;
            else if (item == "biMaximize") borderIcons_.biMaximize = true;
            else value.RejectWord("unknown border icon", item);
        }
        UpdateWindowFlags();
    } else if (name == "Color") {
        color_ = ReadColor(value);
        UpdateColors();
    } else if (name.starts_with("Font.")) {
        font_.ReadProperty(value.Member("Font."));
        widget_->setFont(font_.ToQFont());
        for (TComponent* component : Components())
            if (auto* control = dynamic_cast<TControl*>(component)) control->ParentFontChanged();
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

void TForm::ChangeScale(int m, int d) {
    clientWidth_ = MulDiv(clientWidth_, m, d);
    clientHeight_ = MulDiv(clientHeight_, m, d);
    UpdateSize();
    for (TComponent* component : Components())
        if (auto* control = dynamic_cast<TControl*>(component)) control->ChangeScale(m, d);
}

int TForm::MeasuredTextHeight() const { return QFontMetrics(font_.ToQFont()).height(); }

void TForm::DoCreate() { Dispatch(OnCreate, this); }

void TForm::UpdateWindowFlags() {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderIcons_.biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (borderIcons_.biMinimize) flags |= Qt::WindowMinimizeButtonHint;
    if (borderIcons_.biMaximize && borderStyle_ == TFormBorderStyle::bsSizeable)
        flags |= Qt::WindowMaximizeButtonHint;
    widget_->setWindowFlags(flags);
}

void TForm::UpdateSize() {
    if (borderStyle_ == TFormBorderStyle::bsSingle) {
        widget_->setFixedSize(clientWidth_, clientHeight_);
    } else {
        widget_->setMinimumSize(0, 0);
        widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        widget_->resize(clientWidth_, clientHeight_);
    }
}

void TForm::UpdateColors() {
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Window, ColorToRGB(color_));
    widget_->setPalette(palette);
    for (TComponent* component : Components())
        if (auto* control = dynamic_cast<TControl*>(component)) control->ParentColorChanged();
}

void TForm::ArrangeTabOrder() {
    std::vector<TButton*> buttons;
    for (TComponent* component : Components())
        if (auto* button = dynamic_cast<TButton*>(component)) buttons.push_back(button);
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const TButton* a, const TButton* b) { return a->TabOrder() < b->TabOrder(); });
    for (std::size_t i = 1; i < buttons.size(); ++i)
        QWidget::setTabOrder(buttons[i - 1]->Widget(), buttons[i]->Widget());
    if (!buttons.empty()) buttons.front()->Widget()->setFocus();
}
