#pragma once

#include <string>

#include "control.h"

// A line of text that sizes itself to its text, keeping its left edge, and
// paints its own background. It takes no keyboard focus.
class TLabel : public TControl {
public:
    static constexpr const char* ClassName = "TLabel";

    explicit TLabel(TComponent* Owner);

    const std::string& Caption() const;
    void SetCaption(const std::string& caption);
    TNotifyEvent OnClick;

    void ReadProperty(const PropertyValue& value) override;
    void Loaded() override;
    void ChangeScale(int m, int d) override;
    void Click();

protected:
    void FontChanged() override;
    void ColorChanged() override;

private:
    void AdjustSize();
    // The backend's part: the peer shows `caption`, fits its bounds to it,
    // and takes clicks.
    void ShowCaption(const std::string& caption);
    void FitToText();
    void TakeClicks();
};
