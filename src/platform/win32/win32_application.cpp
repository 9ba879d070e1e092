#include "windows_api.h"

#include <commctrl.h>

#include <cstdlib>
#include <string>

#include "dispatch.h"
#include "form.h"
#include "form_loader.h"
#include "published.h"
#include "win32_application.h"
#include "win32_dpi.h"
#include "win32_peer.h"
#include "xp_manifest.h"

namespace {

std::string ProgramName() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, length);
    name = name.substr(name.find_last_of(L"\\/") + 1);
    if (const auto dot = name.find_last_of(L'.'); dot != std::wstring::npos) name.resize(dot);
    return Narrow(name);
}

}  // namespace

void ApplicationPeerDeleter::operator()(ApplicationPeer* peer) const { delete peer; }

ApplicationPeer* TApplication::NewPeer() { return new ApplicationPeer; }

FramePace& TApplication::Frames() const { return peer_->frames; }

// Windows never calls exit() from inside the loop on the program's behalf.
bool TApplication::PlatformRunning() const { return false; }

void TApplication::MainFormChanged() { peer_->frames.Follow(mainForm_ ? mainForm_->Handle().hwnd : nullptr); }

// Windows finds a program by its executable, and shows the version from the
// executable's version resource.
void TApplication::SetIdentity(const std::string&, const std::string&) {}

void TApplication::Initialize() { Initialize(__argc, __argv); }

void TApplication::Initialize(int&, char**) {
    title_ = ProgramName();
    // Before any window: a window takes its process's awareness when made.
    BecomeDpiAware();
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    ShowExceptionHook = [this](const std::string& message) { ShowException(message); };
}

void TApplication::PlatformEnding() {}

int TApplication::Run() {
    int status = EXIT_FAILURE;
    if (mainForm_ && !failedToStart_) {
        mainForm_->Show();
        const HWND window = mainForm_->Handle().hwnd;
        MSG message;
        BOOL got;
        while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
            if (got == -1) break;
            // Tab, Space and Enter, as in a dialog.
            if (IsWindow(window) && IsDialogMessageW(window, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        status = got == 0 ? static_cast<int>(message.wParam) : EXIT_FAILURE;
    }
    DestroyComponents();
    return status;
}

void TApplication::ShowBox(BoxIcon icon, const std::string& text, const std::string& caption) {
    const UINT type = MB_OK | (icon == BoxIcon::error ? MB_ICONERROR : icon == BoxIcon::information ? MB_ICONINFORMATION : 0);
    const HWND owner = mainForm_ && mainForm_->Handle().hwnd ? mainForm_->Handle().hwnd : nullptr;
    MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), type | (owner ? MB_APPLMODAL : MB_TASKMODAL));
}

std::string TApplication::StyleName() const { return "windows"; }

// The executable's RCDATA resource named after the form's class, upper case,
// as the component library names it.
std::optional<std::string> FormResourceText(const TPublished& published) {
    std::wstring name = Wide(published.className);
    for (wchar_t& c : name) c = static_cast<wchar_t>(towupper(c));
    const HRSRC found = FindResourceW(nullptr, name.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (!found) return std::nullopt;
    const HGLOBAL loaded = LoadResource(nullptr, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return std::nullopt;
    return std::string(static_cast<const char*>(data), SizeofResource(nullptr, found));
}

// The manifest the executable carries is in force from the start: Windows
// reads it as it loads the program.
void TXPManifest::Loaded() { TNonVisualComponent::Loaded(); }
