#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "component.h"

// What a form class lets its form description bind by name: its component
// fields, each with the class it holds, and its handlers. Member pointers keep
// every entry checked by the compiler.
struct TPublished {
    struct Field {
        std::string_view name;
        std::string_view className;
        // Creates the component, owned by `form`, and stores it in the field.
        std::function<TComponent*(TComponent& form)> create;
    };
    struct Method {
        std::string_view name;
        std::function<TNotifyEvent(TComponent& form)> bind;
    };

    std::string_view className;
    std::string_view formFile;  // its form description, among the executable's resources
    std::vector<Field> fields;
    std::vector<Method> methods;
};

// `form` below is always an instance of Form: the table is Form's own.
template <class Form, class Component>
TPublished::Field PublishedField(std::string_view name, Component* Form::*field) {
    return {name, Component::ClassName, [field](TComponent& form) -> TComponent* {
                auto& self = static_cast<Form&>(form);
                self.*field = new Component(&self);
                return self.*field;
            }};
}

template <class Form>
TPublished::Method PublishedMethod(std::string_view name, void (Form::*handler)(TObject*)) {
    return {name, [handler](TComponent& form) -> TNotifyEvent {
                return TNotifyEvent(static_cast<Form*>(&form), handler);
            }};
}
