#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "notify_event.h"

struct FormProperty;

// One property line of a form description, as a component reads it. Every
// accessor checks the kind of value it expects and throws EReadError with
// the line and the word otherwise.
class PropertyValue {
public:
    using HandlerLookup = std::function<TNotifyEvent(std::string_view name)>;

    PropertyValue(const FormProperty& property, std::string_view source, const HandlerLookup& handlers,
                  std::string_view name);

    // The name the component is asked about: "Height" once "Font." is taken off.
    std::string_view Name() const { return name_; }
    PropertyValue Member(std::string_view prefix) const;

    std::int32_t Integer() const;
    std::int32_t Integer(std::int32_t min, std::int32_t max) const;
    bool Boolean() const;
    std::string String() const;
    std::string_view Identifier() const;
    std::vector<std::string> Set() const;
    TNotifyEvent Handler() const;

    template <class T>
    T Enum(std::initializer_list<std::pair<std::string_view, T>> names) const {
        const std::string_view word = Identifier();
        for (const auto& [name, value] : names)
            if (name == word) return value;
        RejectValue();
    }

    [[noreturn]] void RejectName() const;
    [[noreturn]] void RejectValue(std::string_view why = "unknown value") const;
    [[noreturn]] void RejectWord(std::string_view why, std::string_view word) const;

private:
    const FormProperty& property_;
    std::string_view source_;
    const HandlerLookup& handlers_;
    std::string_view name_;
};
