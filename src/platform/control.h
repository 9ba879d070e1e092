#pragma once

#include <memory>
#include <vector>

#include "colors.h"
#include "component.h"
#include "font.h"

class Announcer;
class QWidget;
class TControl;

// What a parent gives the controls on it: a window to sit in, and a font
// and a colour they may take as their own. A form is one. The parent only
// places its controls; their owner frees them, and each control its widget.
// What else the window holds (the announcer, the form's helpers) is Qt's,
// freed with the window.
class TWinControl : public TComponent {
public:
    TWinControl(TComponent* Owner, std::unique_ptr<QWidget> handle);
    ~TWinControl() override;

    QWidget* Handle() const { return handle_.get(); }
    const TFont& Font() const { return font_; }
    TColor Color() const { return color_; }
    const std::vector<TControl*>& Controls() const { return controls_; }

    // Makes `control` a child window of this one.
    void InsertControl(TControl* control);
    // What `control` shows changed: assistive technologies hear of it once
    // it has settled (see announcer.h).
    void ControlTextChanged(TControl* control);

protected:
    void SetFont(const TFont& font);
    void SetColor(TColor color);

private:
    friend class TControl;
    std::unique_ptr<QWidget> handle_;
    Announcer* announcer_;  // a child of the window
    TFont font_;
    TColor color_ = TColor::clBtnFace;
    std::vector<TControl*> controls_;
};

// A component that shows on its parent, through a Qt widget that it alone
// frees: the widget sits in the parent's window, which hands it back first
// when it goes.
class TControl : public TComponent {
public:
    TControl(TComponent* Owner, std::unique_ptr<QWidget> widget);
    ~TControl() override;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);

    const TFont& Font() const { return font_; }
    bool ParentFont() const { return parentFont_; }
    TColor Color() const { return color_; }
    bool ParentColor() const { return parentColor_; }
    // Whether Tab reaches this control, and where among its siblings.
    bool TabStop() const { return tabStop_; }
    int TabOrder() const { return tabOrder_; }

    void ReadProperty(const PropertyValue& value) override;

    // Called by the parent when its font or colour changes.
    void ParentFontChanged();
    void ParentColorChanged();
    // Called when the desktop's colours change, as system colours follow them.
    void SystemColorsChanged() { ColorChanged(); }
    // Scales position, size and an own font by m / d.
    virtual void ChangeScale(int m, int d);

    QWidget* Widget() const { return widget_.get(); }

protected:
    virtual void FontChanged();
    virtual void ColorChanged() {}
    void SetTabStop(bool tabStop) { tabStop_ = tabStop; }
    void SetTabOrder(int tabOrder) { tabOrder_ = tabOrder; }

private:
    std::unique_ptr<QWidget> widget_;
    TWinControl* parent_ = nullptr;
    TFont font_;
    bool parentFont_ = true;
    TColor color_ = TColor::clBtnFace;
    bool parentColor_ = true;
    bool tabStop_ = false;
    int tabOrder_ = 0;
};

// Windows' MulDiv: a * b / c, rounded half away from zero.
int MulDiv(int a, int b, int c);
