// What DPI this Windows (or Wine) gives a window of a per-monitor-aware
// process, as the program becomes: "window N system M". On one monitor the
// two are the same on Windows; Wine 10 at 144 DPI says 96 for the window
// while the system, and the fonts it picks, are at 144.
#include <windows.h>

#include <cstdio>

int main() {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"window_dpi";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, L"window_dpi", L"", WS_OVERLAPPED | WS_CAPTION, CW_USEDEFAULT,
                                        CW_USEDEFAULT, 100, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window) return 2;
    std::printf("window %u system %u\n", GetDpiForWindow(window), GetDpiForSystem());
    DestroyWindow(window);
    return 0;
}
