#pragma once

#include <functional>

class TObject {
public:
    virtual ~TObject() = default;
};

// An event: the handler gets the object that raised it.
using TNotifyEvent = std::function<void(TObject* Sender)>;
