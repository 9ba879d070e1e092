#pragma once

#include "component.h"

// Every event reaches its handler through here. An error the handler lets
// escape is shown in the standard error box and the program goes on: no
// exception ever unwinds into Qt's event loop.
void Dispatch(const TNotifyEvent& event, TObject* sender) noexcept;
