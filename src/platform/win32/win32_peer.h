#pragma once

#include "windows_api.h"

#include <map>
#include <string>
#include <string_view>

#include "control.h"

class TForm;

// The form's texts are UTF-8 here; the Win32 calls take UTF-16.
std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// A window that Windows would not make: EOutOfResources, in the system's
// words for why (the handle quota or the desktop heap used up, a hook that
// refused it).
[[noreturn]] void ThrowWindowNotMade();

// A control's window. What it shows is kept here as well, in the design's
// pixels (96 to the inch), so that a control without a parent, which has no
// window yet, keeps its state, and so that a change of DPI can place it
// again. The window is made when the control gets a parent.
struct ControlPeer {
    ControlPeer(const wchar_t* windowClass, DWORD style) : windowClass(windowClass), style(style) {}
    ~ControlPeer();
    ControlPeer(const ControlPeer&) = delete;
    ControlPeer& operator=(const ControlPeer&) = delete;

    const wchar_t* windowClass;
    DWORD style;
    HWND hwnd = nullptr;
    int left = 0, top = 0, width = 0, height = 0;
    int dpi = USER_DEFAULT_SCREEN_DPI;
    TFont font;
    HFONT hfont = nullptr;  // `font` at `dpi`, owned
    std::string text;
    COLORREF background = 0;
    COLORREF foreground = 0;
    HBRUSH brush = nullptr;  // `background`'s, owned
    TControl* control = nullptr;  // the control it shows, if not a window
    TWinControl* window = nullptr;  // the window it is, if one
    HWND focused = nullptr;  // a form's: its control that had the focus when it went inactive
    bool textPending = false;

    // Design pixels to the window's.
    int Scaled(int value) const { return MulDiv(value, dpi, USER_DEFAULT_SCREEN_DPI); }
    // In the window's pixels, in `font`, each measured once for that font.
    int LineHeight() const;
    int TextWidth(const std::string& text) const;
    void ApplyBounds();
    void ApplyFont();
    void ApplyText();
    void SetColors(COLORREF back, COLORREF fore);

private:
    mutable std::map<std::string, int> widths_;  // by text
    mutable int lineHeight_ = -1;                // -1 until measured
};

ControlPeer* PeerOf(HWND hwnd);
ControlPeer& PeerOf(const TControl& control);
ControlPeer& PeerOf(const TWinControl& window);

COLORREF ColorToRGB(TColor color);
