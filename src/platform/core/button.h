#pragma once

#include <string>

#include "control.h"

// A push button; Tab reaches it in TabOrder, and Space clicks it.
class TButton : public TControl {
public:
    static constexpr const char* ClassName = "TButton";

    explicit TButton(TComponent* Owner);

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    TNotifyEvent OnClick;

    void ReadProperty(const PropertyValue& value) override;
    void Click();
};
