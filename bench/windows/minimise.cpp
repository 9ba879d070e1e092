// Minimises the program's window as Windows does for "Show desktop" (Win+D)
// and for a taskbar click: from outside, whatever buttons its frame has.
// Under Wine, an X window manager's iconify does not minimise a window
// without a minimise button: Wine keeps such a window as it was.
#include <windows.h>

int main() {
    const HWND window = FindWindowW(L"TurlikonForm", nullptr);
    if (!window) return 2;
    ShowWindow(window, SW_MINIMIZE);
    return IsIconic(window) ? 0 : 1;
}
