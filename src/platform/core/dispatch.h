#pragma once

#include <exception>
#include <functional>
#include <string>

#include "notify_event.h"

// Every event reaches its handler through here. An error the handler lets
// escape goes to ShowExceptionHook and the program goes on: no exception ever
// unwinds into Qt's event loop. The event is taken by value: the handler may
// replace the very member it was read from.
void Dispatch(TNotifyEvent event, TObject* sender) noexcept;

// Shows an error as one that escaped a handler is shown.
void ReportError(const char* message) noexcept;

// Runs `work` where no exception may pass, as a window procedure is: an
// error it lets escape goes to ShowExceptionHook, as a handler's does.
// Returns whether it ran to its end. A template, so that the work of every
// window message costs no allocation.
template <class Work>
bool Guarded(Work&& work) noexcept {
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        ReportError(error.what());
    } catch (...) {
        ReportError("Unknown error");
    }
    return false;
}

// Shows an error that escaped a handler. The application installs its
// standard error box here when it starts; until then the error is written to
// standard error, so that this unit needs nothing of the application.
extern std::function<void(const std::string& message)> ShowExceptionHook;

// Runs before every handler, so that the handler sees every tick that fell
// due before it: the timer unit installs its delivery of due ticks here.
extern void (*BeforeHandlerHook)();
