#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "control.h"

enum class TFormBorderStyle { bsSizeable, bsSingle };

struct TBorderIcons {
    bool biSystemMenu = true;
    bool biMinimize = true;
    bool biMaximize = true;
};

// A top-level window. Its components come from its form description, read
// by ReadForm (form_loader.h); OnCreate runs once all of them are built.
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* Owner);

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    int Left() const { return left_; }
    int Top() const { return top_; }
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    TBorderIcons BorderIcons() const { return borderIcons_; }
    int TextHeight() const { return textHeight_; }
    TNotifyEvent OnCreate;
    // F1, the window's help key, wherever the focus is in the window.
    TNotifyEvent OnHelp;

    void Show();
    bool Visible() const;

    void ReadProperty(const PropertyValue& value) override;
    void Loaded() override;
    // Sizes and places the form and its controls by m / d from their sizes
    // before the first scaling, as TControl::ChangeScale; its own font stays.
    void ChangeScale(int m, int d);
    // The text height of this form's font on this screen, in pixels.
    int MeasuredTextHeight() const;
    void DoCreate();
    // The desktop's colours changed: the system colours are looked up again.
    void SystemColorsChanged();

private:
    void UpdateWindowFlags();
    void UpdateSize();
    void UpdateColors();
    void ArrangeTabOrder();
    // The backend's part: Tab goes from each to the next, and the first has
    // the focus.
    void ChainTabStops(const std::vector<TControl*>& stops);

    int left_ = 0;
    int top_ = 0;
    int clientWidth_ = 320;
    int clientHeight_ = 240;
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    TBorderIcons borderIcons_;
    int textHeight_ = 0;
    std::optional<std::pair<int, int>> unscaledClient_;
};
