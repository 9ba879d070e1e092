/*
 * Paces frames on Windows from the monitor's refresh rate, runs timed wakes and gathers label
 * texts until a frame ends. Each wake is a Windows timer on one hidden window, made on first need;
 * its id leads from WM_TIMER through a shared map to the callback. Texts held during RunOwnFrame
 * reach their windows when the outermost call ends. A wake refers back to its Win32Frames, which
 * must outlive it.
 */
#include <algorithm>
#include <utility>

#include "dispatch.h"
#include "exceptions.h"
#include "win32_application.h"
#include "win32_peer.h"

namespace {

constexpr wchar_t kWakeClass[] = L"TurlikonTimerWakes";

}  // namespace

// A SetTimer timer of the wake window, from construction to destruction.
class TimerWake final : public Wake {
public:
    TimerWake(Win32Frames& frames, std::chrono::nanoseconds period, std::function<void()> wake)
        : frames_(frames), id_(++frames.lastWake_), period_(period) {
        frames_.wakes_[id_] = std::move(wake);
        Arm();
    }
    ~TimerWake() override {
        // A WM_TIMER already queued survives KillTimer; with the map entry gone, WakeProc finds
        // nothing and drops it.
        KillTimer(frames_.wakeWindow_, id_);
        frames_.wakes_.erase(id_);
    }
    std::chrono::nanoseconds Period() const override { return period_; }
    // Where Windows will not set the timer anew, the one it has goes on as
    // it was, and so does the period it tells.
    void SetPeriod(std::chrono::nanoseconds period) override {
        if (SetTimer(frames_.WakeWindow(), id_, Elapse(period), nullptr)) period_ = period;
    }

private:
    // Rounds to the nearest millisecond, not below USER_TIMER_MINIMUM (10 ms): 16,666,666 ns plus
    // 500,000 truncates to 17 ms, and 1 ms becomes 10. Period() still tells the unrounded value.
    static UINT Elapse(std::chrono::nanoseconds period) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(period + std::chrono::microseconds(500));
        return static_cast<UINT>(std::max<long long>(USER_TIMER_MINIMUM, ms.count()));
    }
    void Arm() {
        if (!SetTimer(frames_.WakeWindow(), id_, Elapse(period_), nullptr)) {
            // Called from the constructor, so a throw here means the destructor never runs: the
            // entry has to go now.
            frames_.wakes_.erase(id_);
            throw EOutOfResources("Not enough timers available");
        }
    }

    Win32Frames& frames_;
    UINT_PTR id_;
    std::chrono::nanoseconds period_;
};

Win32Frames::~Win32Frames() {
    if (wakeWindow_) DestroyWindow(wakeWindow_);
}

std::chrono::nanoseconds Win32Frames::Pace() const {
    // A minimized or hidden form needs no frames. With no form at all, the primary monitor sets
    // the pace.
    if (form_ && (IsIconic(form_) || !IsWindowVisible(form_))) return NoFrames;
    int hertz = 60;
    if (const HMONITOR monitor = MonitorFromWindow(form_, MONITOR_DEFAULTTOPRIMARY)) {
        MONITORINFOEXW info{};
        info.cbSize = sizeof info;
        DEVMODEW mode{};
        mode.dmSize = sizeof mode;
        // Windows reports 0 or 1 for the hardware's default rate, which is no real frequency; 60
        // Hz then stands, giving 16,666,666 ns.
        if (GetMonitorInfoW(monitor, &info) && EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode) &&
            mode.dmDisplayFrequency > 1)
            hertz = static_cast<int>(mode.dmDisplayFrequency);
    }
    return std::chrono::nanoseconds(1'000'000'000 / hertz);
}

void Win32Frames::Follow(HWND form) {
    form_ = form;
    monitor_ = form ? MonitorFromWindow(form, MONITOR_DEFAULTTOPRIMARY) : nullptr;
}

void Win32Frames::PaceChanged() {
    for (FrameListener* listener : listeners_) listener->FramePaceChanged();
}

void Win32Frames::MonitorMayHaveChanged() {
    const HMONITOR now = form_ ? MonitorFromWindow(form_, MONITOR_DEFAULTTOPRIMARY) : nullptr;
    // Moves within one monitor end here, so listeners hear only of a change of monitor.
    if (now == monitor_) return;
    monitor_ = now;
    PaceChanged();
}

void Win32Frames::RunOwnFrame(const std::function<void()>& work) {
    // Calls may nest, as when work opens a modal loop: the inner one restores true and returns,
    // leaving the texts to the outermost.
    const bool was = std::exchange(holding_, true);
    work();
    holding_ = was;
    if (holding_) return;
    while (!heldTexts_.empty()) {
        ControlPeer* peer = heldTexts_.front();
        // Taken off the list before it is applied, and the front read afresh each time, so the
        // list may change during ApplyText.
        heldTexts_.erase(heldTexts_.begin());
        peer->ApplyText();
    }
}

void Win32Frames::HoldText(ControlPeer* peer) {
    // A peer is listed once however often its text changes; three captions in a frame cost one
    // ApplyText, with the last.
    if (std::find(heldTexts_.begin(), heldTexts_.end(), peer) == heldTexts_.end()) heldTexts_.push_back(peer);
}

void Win32Frames::DropHeldText(ControlPeer* peer) { std::erase(heldTexts_, peer); }

std::unique_ptr<Wake> Win32Frames::StartWake(std::chrono::nanoseconds period, std::function<void()> wake) {
    return std::make_unique<TimerWake>(*this, period, std::move(wake));
}

HWND Win32Frames::WakeWindow() {
    if (wakeWindow_) return wakeWindow_;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &Win32Frames::WakeProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWakeClass;
    RegisterClassW(&windowClass);
    wakeWindow_ = CreateWindowExW(0, kWakeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    // SetTimer on no window would make a timer that no wake procedure sees.
    if (!wakeWindow_) ThrowWindowNotMade();
    SetWindowLongPtrW(wakeWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return wakeWindow_;
}

LRESULT CALLBACK Win32Frames::WakeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        auto* frames = reinterpret_cast<Win32Frames*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (!frames) return 0;
        const auto wake = frames->wakes_.find(wParam);
        // A copy: the wake may free its own timer. Whatever it lets escape
        // is shown, as in the form's procedure.
        if (wake != frames->wakes_.end()) {
            const std::function<void()> call = wake->second;
            Guarded(call);
        }
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
