#pragma once

#include <memory>

#include "colors.h"
#include "component.h"
#include "font.h"

class QWidget;
class TForm;

// A component that shows on its form, through a Qt widget it owns.
class TControl : public TComponent {
public:
    TControl(TComponent* Owner, std::unique_ptr<QWidget> widget);
    ~TControl() override;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);

    TForm* Parent() const { return parent_; }
    void SetParent(TForm* parent);

    const TFont& Font() const { return font_; }
    bool ParentFont() const { return parentFont_; }
    TColor Color() const { return color_; }
    bool ParentColor() const { return parentColor_; }

    void ReadProperty(const PropertyValue& value) override;

    // Called by the parent when its font or colour changes.
    void ParentFontChanged();
    void ParentColorChanged();
    // Scales position, size and an own font by m / d.
    virtual void ChangeScale(int m, int d);

    QWidget* Widget() const { return widget_.get(); }

protected:
    virtual void FontChanged();
    virtual void ColorChanged() {}

private:
    std::unique_ptr<QWidget> widget_;
    TForm* parent_ = nullptr;
    TFont font_;
    bool parentFont_ = true;
    TColor color_ = TColor::clBtnFace;
    bool parentColor_ = true;
};

// Windows' MulDiv: a * b / c, rounded half away from zero.
int MulDiv(int a, int b, int c);
