/*
 * Gives a component typed access to one parsed property. Each accessor checks the kind the parser
 * recorded before it reads the value, and every refusal ends in RejectWord, which adds the source
 * and line.
 */
#include "property_value.h"

#include "exceptions.h"
#include "form_text.h"

// Keeps references to `property` and `handlers` and views of the strings, so all of them must
// outlive this object.
PropertyValue::PropertyValue(const FormProperty& property, std::string_view source,
                             const HandlerLookup& handlers, std::string_view name)
    : property_(property), source_(source), handlers_(handlers), name_(name) {}

// Removes the prefix by length without comparing it, so the caller must have matched it first.
PropertyValue PropertyValue::Member(std::string_view prefix) const {
    return PropertyValue(property_, source_, handlers_, name_.substr(prefix.size()));
}

// Reports the full name, "Font.Height", even when name_ is down to "Height".
void PropertyValue::RejectName() const { RejectWord("unknown property", property_.name); }

void PropertyValue::RejectValue(std::string_view why) const { RejectWord(why, property_.word); }

void PropertyValue::RejectWord(std::string_view why, std::string_view word) const {
    throw EReadError(FormErrorMessage(source_, property_.line, why, word));
}

std::int32_t PropertyValue::Integer() const {
    if (property_.value.kind != FormValue::Kind::Integer) RejectValue("expected a number");
    // Loses nothing for parsed text: the lexer has refused numbers outside 32 bits.
    return static_cast<std::int32_t>(property_.value.integer);
}

std::int32_t PropertyValue::Integer(std::int32_t min, std::int32_t max) const {
    const std::int32_t value = Integer();
    if (value < min || value > max)
        RejectValue("number must be from " + std::to_string(min) + " to " + std::to_string(max));
    return value;
}

bool PropertyValue::Boolean() const { return Enum<bool>({{"True", true}, {"False", false}}); }

std::string PropertyValue::String() const {
    if (property_.value.kind != FormValue::Kind::String) RejectValue("expected a string");
    return property_.value.text;
}

std::string_view PropertyValue::Identifier() const {
    if (property_.value.kind != FormValue::Kind::Identifier) RejectValue("expected a name");
    return property_.value.text;
}

std::vector<std::string> PropertyValue::Set() const {
    if (property_.value.kind != FormValue::Kind::Set) RejectValue("expected a set");
    return property_.value.items;
}

// An empty event from the lookup means no such handler.
TNotifyEvent PropertyValue::Handler() const {
    const std::string_view name = Identifier();
    TNotifyEvent handler = handlers_(name);
    if (!handler) RejectWord("unknown handler", name);
    return handler;
}
