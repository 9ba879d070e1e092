#include "windows_api.h"

#include "label.h"
#include "win32_application.h"
#include "win32_peer.h"

// A standard static control, so that screen readers read its text as they
// read any label's. Only a label that does something takes clicks.
TLabel::TLabel(TComponent* Owner)
    : TControl(Owner, ControlPeerPtr(new ControlPeer(L"STATIC", SS_LEFT | SS_NOPREFIX))) {
    FontChanged();
    ColorChanged();
}

const std::string& TLabel::Caption() const { return Widget().text; }

// The ticks of a frame come together: their texts go to the window once, at
// the frame's end.
void TLabel::ShowCaption(const std::string& caption) {
    ControlPeer& peer = Widget();
    peer.text = caption;
    Win32Frames& frames = Win32Application().frames;
    if (frames.HoldsTexts()) {
        frames.HoldText(&peer);
        peer.textPending = true;
    } else {
        peer.ApplyText();
    }
}

void TLabel::TakeClicks() {
    ControlPeer& peer = Widget();
    peer.style |= SS_NOTIFY;
    if (peer.hwnd) SetWindowLongPtrW(peer.hwnd, GWL_STYLE, GetWindowLongPtrW(peer.hwnd, GWL_STYLE) | SS_NOTIFY);
}

void TLabel::ColorChanged() { Widget().SetColors(ColorToRGB(Color()), ColorToRGB(Font().Color)); }

// The text's size in the label's font, in the design's pixels, rounded up:
// scaled back to the DPI, it is never a pixel short, which would cut the
// text or, in a static control, wrap it.
void TLabel::FitToText() {
    const ControlPeer& peer = Widget();
    const auto design = [&](int pixels) { return (pixels * USER_DEFAULT_SCREEN_DPI + peer.dpi - 1) / peer.dpi; };
    SetBounds(Left(), Top(), design(peer.TextWidth(peer.text)), design(peer.LineHeight()));
}
