/*
 * Prefers the per-monitor DPI calls, looked up by name on each use, and takes an older call where
 * the lookup or the call itself fails. Windows that lack them therefore follow the same path as a
 * refused call.
 */
#include "win32_dpi.h"

namespace {

// A user32 function that this Windows may not have.
template <typename Function>
Function* User32(const char* name) {
    // GetModuleHandleW loads nothing and takes no reference, so there is nothing to free. It finds
    // user32 because the direct calls below already link to it.
    const FARPROC found = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(found));
}

}  // namespace

void BecomeDpiAware() {
    using SetContext = BOOL WINAPI(DPI_AWARENESS_CONTEXT);
    if (auto* set = User32<SetContext>("SetProcessDpiAwarenessContext"))
        if (set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return;
    // Before Windows 10 1703, or where a shortcut's compatibility setting
    // chose for the user: at least the system's DPI, which Vista has.
    SetProcessDPIAware();
}

int WindowDpi(HWND window) {
    using GetForWindow = UINT WINAPI(HWND);
    if (auto* get = User32<GetForWindow>("GetDpiForWindow"))
        if (const UINT dpi = get(window)) return static_cast<int>(dpi);
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

// The rectangle starts at 0,0 and grows outwards: with 8-pixel side borders, a width of 300
// becomes left -8 and right 308, so 316 is returned. FALSE means no menu bar is counted.
SIZE FrameAround(HWND window, int width, int height, int dpi) {
    RECT frame{0, 0, width, height};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto extended = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    using AdjustForDpi = BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT);
    auto* adjust = User32<AdjustForDpi>("AdjustWindowRectExForDpi");
    if (!adjust || !adjust(&frame, style, FALSE, extended, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(&frame, style, FALSE, extended);
    return {frame.right - frame.left, frame.bottom - frame.top};
}
