// What a Windows screen reader reads of the program's window: for the window
// and each of its controls, in the order Windows lists them, a line
// "CLASS|NAME|focused" (or "|-"), from the accessibility interface that
// AccessibleObjectFromWindow gives, as a screen reader calls it, from
// outside the program. Status 2 if there is no window.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>

namespace {

BOOL CALLBACK Describe(HWND window, LPARAM) {
    wchar_t windowClass[64] = L"";
    GetClassNameW(window, windowClass, 64);
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&accessible))) ||
        !accessible) {
        wprintf(L"%ls|(no accessible object)|-\n", windowClass);
        return TRUE;
    }
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    accessible->get_accName(self, &name);
    VARIANT state;
    VariantInit(&state);
    accessible->get_accState(self, &state);
    const bool focused = state.vt == VT_I4 && (state.lVal & STATE_SYSTEM_FOCUSED);
    wprintf(L"%ls|%ls|%ls\n", windowClass, name ? name : L"(no name)", focused ? L"focused" : L"-");
    SysFreeString(name);
    accessible->Release();
    return TRUE;
}

}  // namespace

int main() {
    CoInitialize(nullptr);
    const HWND window = FindWindowW(L"TurlikonForm", nullptr);
    if (!window) return 2;
    Describe(window, 0);
    EnumChildWindows(window, &Describe, 0);
    CoUninitialize();
    return 0;
}
