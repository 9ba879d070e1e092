// Linked into the program for a test: Windows refuses to make any window
// of the class that TURLIKON_REFUSED_CLASS names, as it refuses one when a
// process's handle quota or the desktop heap is used up. A hook for
// computer-based training, set before main, says no to each; the error box
// and its button are made.
#include <windows.h>

#include <string>

namespace {

std::wstring refused;

bool OfClass(HWND window, const std::wstring& name) {
    wchar_t found[64];
    return window && GetClassNameW(window, found, 64) && name == found;
}

// Not the error box's own button: a message box is a dialog.
LRESULT CALLBACK Refuse(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && OfClass(reinterpret_cast<HWND>(wParam), refused) &&
        !OfClass(reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs->hwndParent, L"#32770"))
        return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

const bool hooked = [] {
    wchar_t name[64];
    const DWORD length = GetEnvironmentVariableW(L"TURLIKON_REFUSED_CLASS", name, 64);
    if (length == 0 || length >= 64) return false;
    refused.assign(name, length);
    return SetWindowsHookExW(WH_CBT, &Refuse, nullptr, GetCurrentThreadId()) != nullptr;
}();

}  // namespace
