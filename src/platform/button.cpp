#include "button.h"

#include <QPushButton>

#include "dispatch.h"
#include "property_value.h"

TButton::TButton(TComponent* Owner) : TControl(Owner, std::make_unique<QPushButton>()) {
    SetTabStop(true);
    View().setFocusPolicy(Qt::StrongFocus);
    View().setAutoDefault(false);
    QObject::connect(&View(), &QPushButton::clicked, [this] { Click(); });
}

QPushButton& TButton::View() const { return static_cast<QPushButton&>(*Widget()); }

std::string TButton::Caption() const { return View().text().toStdString(); }

void TButton::SetCaption(const std::string& caption) { View().setText(QString::fromStdString(caption)); }

void TButton::Click() { Dispatch(OnClick, this); }

void TButton::ReadProperty(const PropertyValue& value) {
    if (value.Name() == "Caption") SetCaption(value.String());
    else if (value.Name() == "TabOrder") SetTabOrder(value.Integer(0, 32767));
    else if (value.Name() == "OnClick") OnClick = value.Handler();
    else TControl::ReadProperty(value);
}
