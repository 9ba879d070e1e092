#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "colors.h"
#include "component.h"
#include "font.h"

class TControl;

// A control's window on the platform: each backend defines it, and frees it
// with ControlPeerDeleter.
struct ControlPeer;
struct ControlPeerDeleter {
    void operator()(ControlPeer* peer) const;
};
using ControlPeerPtr = std::unique_ptr<ControlPeer, ControlPeerDeleter>;

// What a parent gives the controls on it: a window to sit in, and a font
// and a colour they may take as their own. A form is one. The parent only
// places its controls; their owner frees them, and each control its peer.
// What else the window holds (the announcer, the form's helpers) is the
// backend's, freed with the window.
class TWinControl : public TComponent {
public:
    TWinControl(TComponent* Owner, ControlPeerPtr handle);
    ~TWinControl() override;

    ControlPeer& Handle() const { return *handle_; }
    const TFont& Font() const { return font_; }
    TColor Color() const { return color_; }
    const std::vector<TControl*>& Controls() const { return controls_; }

    // Makes `control` a child window of this one.
    void InsertControl(TControl* control);
    // What `control` shows changed: assistive technologies hear of it once
    // it has settled.
    void ControlTextChanged(TControl* control);

protected:
    void SetFont(const TFont& font);
    void SetColor(TColor color);

private:
    friend class TControl;
    void FontChanged();  // the window takes the font

    ControlPeerPtr handle_;
    TFont font_;
    TColor color_ = TColor::clBtnFace;
    std::vector<TControl*> controls_;
};

// A component that shows on its parent, through a peer that it alone frees:
// the peer sits in the parent's window, which hands it back first when it
// goes.
class TControl : public TComponent {
public:
    TControl(TComponent* Owner, ControlPeerPtr widget);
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
    // Scales position, size and an own font by m / d from what they were
    // before the first scaling, however often it is scaled: scaled there and
    // back, nothing is a pixel off.
    virtual void ChangeScale(int m, int d);

    ControlPeer& Widget() const { return *widget_; }

protected:
    virtual void FontChanged();
    virtual void ColorChanged() {}
    void SetTabStop(bool tabStop) { tabStop_ = tabStop; }
    void SetTabOrder(int tabOrder) { tabOrder_ = tabOrder; }

private:
    // The backend's part of SetParent: the peer moves into the parent's
    // window, or out of any.
    void PlacePeer();

    struct Unscaled {
        int left, top, width, height, fontHeight;
    };

    ControlPeerPtr widget_;
    std::optional<Unscaled> unscaled_;
    TWinControl* parent_ = nullptr;
    TFont font_;
    bool parentFont_ = true;
    TColor color_ = TColor::clBtnFace;
    bool parentColor_ = true;
    bool tabStop_ = false;
    int tabOrder_ = 0;
};
