// The least a Windows program can do to show the draw: a window with one
// static control that shows one of six digits, large, from the milliseconds
// on the high-resolution clock, looked at once a frame on a 16 ms SetTimer
// and set only when it changes. What the program costs is set against this.
// Usage: bench_paint_floor.exe SECONDS
#include <windows.h>

#include <cstdlib>

namespace {

HWND digit = nullptr;
LARGE_INTEGER frequency, begin;
wchar_t shown = 0;

void CALLBACK Frame(HWND, UINT, UINT_PTR, DWORD) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const long long ms = (now.QuadPart - begin.QuadPart) * 1000 / frequency.QuadPart;
    const wchar_t text[2] = {static_cast<wchar_t>(L'1' + ms % 6), 0};
    if (text[0] != shown) {
        shown = text[0];
        SetWindowTextW(digit, text);
    }
}

void CALLBACK End(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); }

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"PaintFloor";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, L"PaintFloor", L"paint floor", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                                        233, 236, 186, 323, nullptr, nullptr, windowClass.hInstance, nullptr);
    digit = CreateWindowExW(0, L"STATIC", L"0", WS_CHILD | WS_VISIBLE | SS_LEFT, 56, 32, 53, 107, window, nullptr,
                            windowClass.hInstance, nullptr);
    const HFONT font = CreateFontW(-96, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, EASTEUROPE_CHARSET, 0, 0, 0, 0,
                                   L"Arial");
    SendMessageW(digit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ShowWindow(window, SW_SHOWNORMAL);
    SetTimer(nullptr, 0, 16, &Frame);
    SetTimer(nullptr, 0, static_cast<UINT>(seconds * 1000), &End);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DeleteObject(font);
    return 0;
}
