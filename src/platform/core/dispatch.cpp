#include "dispatch.h"

#include <cstdio>
#include <exception>

std::function<void(const std::string&)> ShowExceptionHook = [](const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
};

void (*BeforeHandlerHook)() = nullptr;

void ReportError(const char* message) noexcept {
    try {
        ShowExceptionHook(message);
    } catch (...) {
        // Nothing left to tell it with: the event loop must go on regardless.
    }
}

void Dispatch(TNotifyEvent event, TObject* sender) noexcept {
    if (!event) return;
    if (BeforeHandlerHook) BeforeHandlerHook();
    Guarded([&] { event(sender); });
}
