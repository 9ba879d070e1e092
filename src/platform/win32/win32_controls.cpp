/*
 * Puts controls and forms on screen as Win32 windows. A ControlPeer keeps text, bounds, font and
 * colours whether or not its window exists: setters store there, and the Apply methods pass the
 * state on once there is a window. PlacePeer builds a child window from that stored state when its
 * parent has one. The window's user data points back to the peer, which is how message handlers
 * find it, and is cleared before the program destroys the window. Text is UTF-8 in the peers and
 * UTF-16 in calls to Windows.
 */
#include <algorithm>

#include "exceptions.h"
#include "win32_application.h"
#include "win32_peer.h"

namespace {

HFONT MakeFont(const TFont& font, int dpi) {
    LOGFONTW face{};
    // The height scales with the DPI and keeps its sign, which tells GDI whether it means
    // character or cell height: -12 at 144 DPI becomes -18.
    face.lfHeight = MulDiv(font.Height, dpi, USER_DEFAULT_SCREEN_DPI);
    face.lfWeight = font.Style.fsBold ? FW_BOLD : FW_NORMAL;
    face.lfItalic = font.Style.fsItalic;
    face.lfUnderline = font.Style.fsUnderline;
    face.lfStrikeOut = font.Style.fsStrikeOut;
    face.lfCharSet = static_cast<BYTE>(font.Charset);
    face.lfQuality = DEFAULT_QUALITY;
    const std::wstring name = Wide(font.Name);
    // At most 31 characters are copied; the zeroed structure supplies the terminator.
    wcsncpy(face.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&face);
}

// Runs `measure` on the screen with `font` selected.
template <typename Measure>
void WithFont(HFONT font, Measure measure) {
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ was = SelectObject(dc, font);
    measure(dc);
    // GDI must not be left with this font selected, since ApplyFont and the destructor delete it
    // later.
    SelectObject(dc, was);
    ReleaseDC(nullptr, dc);
}

}  // namespace

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    // The first call only counts, the second fills. The length is passed because a view need not
    // end in a zero, and a length of 0 is an error to Windows, hence the early return.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), narrow.data(), length, nullptr,
                        nullptr);
    return narrow;
}

void ThrowWindowNotMade() {
    // Read before anything else here, as a later call could overwrite it; callers come straight
    // from the failed creation.
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length =
        code ? FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                              nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr)
             : 0;
    std::wstring message(text ? text : L"", length);
    if (text) LocalFree(text);
    // System messages end in a line break, which an exception's text should not carry.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    // A refusal by a hook leaves no error code to tell.
    throw EOutOfResources(message.empty() ? "Error creating window" : Narrow(message));
}

// The program frees the window: its procedure no longer finds the peer, so
// that the main form going this way, as a form that failed to build goes,
// does not end the message loop, nor the error box that says why.
ControlPeer::~ControlPeer() {
    // The frames hold plain pointers to peers with a pending text, so this one must leave their
    // list before it goes.
    if (textPending) Win32Application().frames.DropHeldText(this);
    if (hwnd) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
    if (hfont) DeleteObject(hfont);
    if (brush) DeleteObject(brush);
}

// Painted whole at its new size: a static control repaints only what a
// resize uncovers, and would leave its text cut where it grew.
void ControlPeer::ApplyBounds() {
    // Without a window the bounds just stay in the peer, and PlacePeer creates the window with
    // them.
    if (!hwnd || !control) return;
    SetWindowPos(hwnd, nullptr, Scaled(left), Scaled(top), Scaled(width), Scaled(height),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void ControlPeer::ApplyFont() {
    if (hfont) DeleteObject(hfont);
    hfont = MakeFont(font, dpi);
    // Both caches were measured in the old font; -1 marks the line height as unknown.
    widths_.clear();
    lineHeight_ = -1;
    if (hwnd) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(hfont), TRUE);
}

// In pixels at the peer's DPI, measured on the first call after a font change and remembered until
// the next.
int ControlPeer::LineHeight() const {
    if (lineHeight_ < 0)
        WithFont(hfont, [this](HDC dc) {
            TEXTMETRICW metrics{};
            GetTextMetricsW(dc, &metrics);
            lineHeight_ = metrics.tmHeight;
        });
    return lineHeight_;
}

// Each different text is measured once and its width kept until ApplyFont empties the cache.
int ControlPeer::TextWidth(const std::string& text) const {
    auto found = widths_.find(text);
    if (found == widths_.end())
        WithFont(hfont, [&](HDC dc) {
            const std::wstring wide = Wide(text);
            SIZE size{};
            GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
            found = widths_.emplace(text, size.cx).first;
        });
    return found->second;
}

void ControlPeer::ApplyText() {
    textPending = false;
    if (hwnd) SetWindowTextW(hwnd, Wide(text).c_str());
}

void ControlPeer::SetColors(COLORREF back, COLORREF fore) {
    // The brush test lets the first call through even if the colours equal those the peer started
    // with.
    if (brush && back == background && fore == foreground) return;
    background = back;
    foreground = fore;
    if (brush) DeleteObject(brush);
    brush = CreateSolidBrush(background);
    // Erasing too makes the window ask for its colours again, and so pick up the new brush.
    if (hwnd) InvalidateRect(hwnd, nullptr, TRUE);
}

// Null until the user data is set, so also for messages sent during CreateWindowExW, and again
// once it is cleared: callers must check.
ControlPeer* PeerOf(HWND hwnd) { return reinterpret_cast<ControlPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }
ControlPeer& PeerOf(const TControl& control) { return control.Widget(); }
ControlPeer& PeerOf(const TWinControl& window) { return window.Handle(); }

// Asks the system at each call, so a stored result goes stale when the system colours change.
COLORREF ColorToRGB(TColor color) {
    switch (color) {
    case TColor::clBtnFace: return GetSysColor(COLOR_BTNFACE);
    case TColor::clBtnHighlight: return GetSysColor(COLOR_BTNHIGHLIGHT);
    case TColor::clWindowText: return GetSysColor(COLOR_WINDOWTEXT);
    }
    return 0;
}

void ControlPeerDeleter::operator()(ControlPeer* peer) const { delete peer; }

TWinControl::TWinControl(TComponent* Owner, ControlPeerPtr handle) : TComponent(Owner), handle_(std::move(handle)) {
    // The form's window procedure gets from a peer to its form through this pointer.
    handle_->window = this;
}

// A screen reader reads a standard control's text as it is: nothing to tell.
void TWinControl::ControlTextChanged(TControl*) {}

void TWinControl::FontChanged() {
    handle_->font = font_;
    handle_->ApplyFont();
}

int TControl::Left() const { return widget_->left; }
int TControl::Top() const { return widget_->top; }
int TControl::Width() const { return widget_->width; }
int TControl::Height() const { return widget_->height; }

void TControl::SetBounds(int left, int top, int width, int height) {
    ControlPeer& peer = *widget_;
    // Unchanged bounds stop here, sparing the window a full repaint.
    if (peer.left == left && peer.top == top && peer.width == width && peer.height == height) return;
    peer.left = left;
    peer.top = top;
    peer.width = width;
    peer.height = height;
    peer.ApplyBounds();
}

// The window is made in the parent's, with all that the control holds, or
// goes when it leaves.
void TControl::PlacePeer() {
    ControlPeer& peer = *widget_;
    // Set before any window exists, since ApplyBounds and click handling both pass over a peer
    // without it.
    peer.control = this;
    // A window already taken down with its form has had its handle cleared by WM_DESTROY, so it is
    // not destroyed twice.
    if (peer.hwnd) {
        SetWindowLongPtrW(peer.hwnd, GWLP_USERDATA, 0);
        DestroyWindow(peer.hwnd);
        peer.hwnd = nullptr;
    }
    if (!parent_ || !parent_->Handle().hwnd) return;
    const ControlPeer& window = parent_->Handle();
    // The parent's DPI comes first, because Scaled and ApplyFont below depend on it.
    peer.dpi = window.dpi;
    peer.hwnd = CreateWindowExW(0, peer.windowClass, Wide(peer.text).c_str(), WS_CHILD | WS_VISIBLE | peer.style,
                                peer.Scaled(peer.left), peer.Scaled(peer.top), peer.Scaled(peer.width),
                                peer.Scaled(peer.height), window.hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!peer.hwnd) ThrowWindowNotMade();
    SetWindowLongPtrW(peer.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&peer));
    // A new window starts in the system's font, and the stored one may have been made for another
    // DPI.
    peer.ApplyFont();
}

void TControl::FontChanged() {
    widget_->font = font_;
    widget_->ApplyFont();
}
