#pragma once

#include <type_traits>

class TObject {
public:
    virtual ~TObject() = default;
};

// An event: a method of an object, called with the object that raised the
// event. It is plain data, an object and a method, so that whoever raises an
// event copies it before the call, and a handler may replace or clear its own
// event without pulling its code from under itself.
struct TNotifyEvent {
    using Method = void (TObject::*)(TObject* Sender);

    TNotifyEvent() = default;
    // `Object` must be a TObject: the method is then called on the very
    // object it belongs to, as the component library's method pointers are.
    template <class T>
    TNotifyEvent(T* Object, void (T::*method)(TObject*)) : Data(Object), Code(static_cast<Method>(method)) {}

    explicit operator bool() const { return Data != nullptr && Code != nullptr; }
    void operator()(TObject* Sender) const { (Data->*Code)(Sender); }

    TObject* Data = nullptr;
    Method Code = nullptr;
};

static_assert(std::is_trivially_copyable_v<TNotifyEvent>);
