/*
 * Runs a handler behind a noexcept boundary: an empty event is skipped, and whatever the handler
 * throws becomes a message.
 */
#include "dispatch.h"

#include <exception>

#include "application.h"

void Dispatch(const TNotifyEvent& event, TObject* sender) noexcept {
    if (!event) return;
    try {
        event(sender);
    } catch (const std::exception& error) {
        Application->ShowException(error.what());
    } catch (...) {
        Application->ShowException("Unknown error");
    }
}
