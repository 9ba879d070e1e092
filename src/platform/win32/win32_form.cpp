#include "windows_api.h"

#include "button.h"
#include "dispatch.h"
#include "form.h"
#include "label.h"
#include "win32_application.h"
#include "win32_dpi.h"
#include "win32_peer.h"

namespace {

constexpr wchar_t kFormClass[] = L"TurlikonForm";

TForm* FormOf(HWND hwnd) {
    ControlPeer* peer = PeerOf(hwnd);
    return peer ? static_cast<TForm*>(peer->window) : nullptr;
}

void Clicked(HWND child) {
    ControlPeer* peer = child ? PeerOf(child) : nullptr;
    if (!peer || !peer->control) return;
    if (auto* button = dynamic_cast<TButton*>(peer->control)) button->Click();
    else if (auto* label = dynamic_cast<TLabel*>(peer->control)) label->Click();
}

// On a monitor of another DPI, the form and its controls are placed and
// their fonts made again at that DPI, and the form is scaled by the text
// height its font has there, as when it was read. It is scaled even where
// that height is the designed one: each label then measures its text again
// in its font at the new DPI, and the window takes its size there.
void MoveToDpi(TForm& form, int dpi, const RECT& suggested) {
    ControlPeer& peer = form.Handle();
    if (dpi == peer.dpi) return;
    peer.dpi = dpi;
    peer.ApplyFont();
    for (TControl* control : form.Controls()) {
        ControlPeer& child = control->Widget();
        child.dpi = dpi;
        child.ApplyFont();
        child.ApplyBounds();
    }
    // Where Windows suggests, for the window at its new DPI.
    SetWindowPos(peer.hwnd, nullptr, suggested.left, suggested.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    form.ChangeScale(form.MeasuredTextHeight(), form.TextHeight());
}

// Back on the control that had it, as a dialog does: Windows itself gives a
// window that is activated again the focus, not the control that had it.
void Activated(HWND hwnd, WPARAM wParam) {
    ControlPeer* peer = PeerOf(hwnd);
    if (!peer) return;
    if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) peer->focused = focus;
        return;
    }
    HWND to = peer->focused && IsChild(hwnd, peer->focused) && IsWindowEnabled(peer->focused)
                  ? peer->focused : GetNextDlgTabItem(hwnd, nullptr, FALSE);
    if (to) SetFocus(to);
}

// F1 in the form or one of its controls. A message box passes its own F1
// to its owner, which is disabled for as long as the box is open: that
// one opens nothing more.
bool HelpFromForm(HWND hwnd, const HELPINFO* help) {
    if (!help || help->iContextType != HELPINFO_WINDOW || !IsWindowEnabled(hwnd)) return false;
    const auto from = static_cast<HWND>(help->hItemHandle);
    return from == hwnd || IsChild(hwnd, from);
}

// The system's colours, new: the form and the labels take them, and the
// buttons, as common controls, are told.
void SystemColorsChanged(HWND hwnd, TForm& form, UINT message) {
    form.SystemColorsChanged();
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, message, 0, 0);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT FormMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TForm* form = FormOf(hwnd);
    switch (message) {
    case WM_COMMAND:
        // Enter, which the dialog manager turns into IDOK, presses the
        // focused button, as on the desktop we stand in for.
        if (LOWORD(wParam) == IDOK && !lParam) Clicked(GetFocus());
        else if (HIWORD(wParam) == BN_CLICKED) Clicked(reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_CTLCOLORSTATIC:
        if (ControlPeer* label = PeerOf(reinterpret_cast<HWND>(lParam)); label && label->brush) {
            const HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, label->foreground);
            SetBkColor(dc, label->background);
            return reinterpret_cast<LRESULT>(label->brush);
        }
        break;
    case WM_ERASEBKGND:
        if (ControlPeer* peer = PeerOf(hwnd); peer && peer->brush) {
            RECT client;
            GetClientRect(hwnd, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, peer->brush);
            return 1;
        }
        break;
    case WM_ACTIVATE:
        if (form && !HIWORD(wParam)) {
            Activated(hwnd, wParam);
            return 0;
        }
        break;
    case WM_DPICHANGED:
        if (form) MoveToDpi(*form, LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        if (form && form == Application->MainForm()) Win32Application().frames.PaceChanged();
        return 0;
    case WM_HELP:  // F1, which a focused child passes on to its parent
        if (form && HelpFromForm(hwnd, reinterpret_cast<const HELPINFO*>(lParam))) Dispatch(form->OnHelp, form);
        return TRUE;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
        if (form) SystemColorsChanged(hwnd, *form, message);
        break;
    case WM_SIZE:
    case WM_SHOWWINDOW:
    case WM_DISPLAYCHANGE:
        if (form && form == Application->MainForm()) Win32Application().frames.PaceChanged();
        break;
    case WM_MOVE:  // perhaps to a monitor of another refresh rate
        if (form && form == Application->MainForm()) Win32Application().frames.MonitorMayHaveChanged();
        break;
    case WM_DESTROY:
        if (ControlPeer* peer = PeerOf(hwnd)) {
            // The system takes the children with the window.
            if (form)
                for (TControl* control : form->Controls()) control->Widget().hwnd = nullptr;
            peer->hwnd = nullptr;
        }
        if (form && form == Application->MainForm()) PostQuitMessage(0);
        break;
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// An error on the way (a timer Windows will not give at a new pace, say)
// goes to the error box: none may unwind into the system that called.
LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!Guarded([&] { result = FormMessage(hwnd, message, wParam, lParam); }))
        result = DefWindowProcW(hwnd, message, wParam, lParam);
    return result;
}

void RegisterFormClass() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &FormProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
        windowClass.hIconSm = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"SMALLICON", IMAGE_ICON,
                                                            GetSystemMetrics(SM_CXSMICON),
                                                            GetSystemMetrics(SM_CYSMICON), 0));
        windowClass.lpszClassName = kFormClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

DWORD FormStyle(TFormBorderStyle border, TBorderIcons icons) {
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
    if (icons.biSystemMenu) style |= WS_SYSMENU;
    if (icons.biMinimize) style |= WS_MINIMIZEBOX;
    if (border == TFormBorderStyle::bsSizeable) {
        style |= WS_THICKFRAME;
        if (icons.biMaximize) style |= WS_MAXIMIZEBOX;
    }
    return style;
}

}  // namespace

TForm::TForm(TComponent* Owner) : TWinControl(Owner, ControlPeerPtr(new ControlPeer(kFormClass, 0))) {
    RegisterFormClass();
    ControlPeer& peer = Handle();
    peer.hwnd = CreateWindowExW(WS_EX_CONTROLPARENT, kFormClass, L"", FormStyle(borderStyle_, borderIcons_),
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!peer.hwnd) ThrowWindowNotMade();
    SetWindowLongPtrW(peer.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&peer));
    peer.dpi = WindowDpi(peer.hwnd);
    UpdateWindowFlags();
    UpdateSize();
    UpdateColors();
    SetFont(Font());
}

std::string TForm::Caption() const { return Handle().text; }

void TForm::SetCaption(const std::string& caption) {
    Handle().text = caption;
    Handle().ApplyText();
}

void TForm::Show() {
    ControlPeer& peer = Handle();
    UpdateSize();
    SetWindowPos(peer.hwnd, nullptr, left_, top_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(peer.hwnd, SW_SHOWNORMAL);
    // The first tab stop has the focus, as the form was built.
    if (const HWND first = GetNextDlgTabItem(peer.hwnd, nullptr, FALSE)) SetFocus(first);
    UpdateWindow(peer.hwnd);
}

bool TForm::Visible() const { return Handle().hwnd && IsWindowVisible(Handle().hwnd); }

// In the design's pixels: the font at the window's DPI, measured, and
// brought back to 96 to the inch.
int TForm::MeasuredTextHeight() const {
    const ControlPeer& peer = Handle();
    return MulDiv(peer.LineHeight(), USER_DEFAULT_SCREEN_DPI, peer.dpi);
}

void TForm::UpdateWindowFlags() {
    const HWND hwnd = Handle().hwnd;
    SetWindowLongPtrW(hwnd, GWL_STYLE, FormStyle(borderStyle_, borderIcons_));
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The client area is the design's, at the window's DPI; the frame around it
// is the system's. Where the frame drawn is not the one the system said it
// would be at that DPI (Wine keeps its frame at its one DPI), the window
// grows or shrinks by the difference, so that the client is exact.
void TForm::UpdateSize() {
    const ControlPeer& peer = Handle();
    const int width = peer.Scaled(clientWidth_), height = peer.Scaled(clientHeight_);
    const SIZE frame = FrameAround(peer.hwnd, width, height, peer.dpi);
    SetWindowPos(peer.hwnd, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(peer.hwnd, &client);
    if (client.right != width || client.bottom != height)
        SetWindowPos(peer.hwnd, nullptr, 0, 0, frame.cx + width - client.right, frame.cy + height - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::UpdateColors() {
    Handle().SetColors(ColorToRGB(Color()), ColorToRGB(Font().Color));
}

// Tab goes through the children in their Z order, the first one on top.
void TForm::ChainTabStops(const std::vector<TControl*>& stops) {
    HWND after = HWND_TOP;
    for (TControl* control : stops) {
        const HWND hwnd = control->Widget().hwnd;
        if (!hwnd) continue;
        SetWindowPos(hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = hwnd;
    }
    if (!stops.empty() && stops.front()->Widget().hwnd) SetFocus(stops.front()->Widget().hwnd);
}
