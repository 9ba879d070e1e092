#include "dispatch.h"

#include <cstdio>
#include <exception>

std::function<void(const std::string&)> ShowExceptionHook = [](const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
};

void (*BeforeHandlerHook)() = nullptr;

namespace {

void Report(const std::string& message) noexcept {
    try {
        ShowExceptionHook(message);
    } catch (...) {
        // Nothing left to tell it with: the event loop must go on regardless.
    }
}

}  // namespace

bool Guarded(const std::function<void()>& work) noexcept {
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        Report(error.what());
    } catch (...) {
        Report("Unknown error");
    }
    return false;
}

void Dispatch(TNotifyEvent event, TObject* sender) noexcept {
    if (!event) return;
    if (BeforeHandlerHook) BeforeHandlerHook();
    Guarded([&] { event(sender); });
}
