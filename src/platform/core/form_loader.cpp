/*
 * Builds a form from its text description and checks it against the fields and methods the form
 * class publishes. The text is parsed first, then the form's own properties are read, then each
 * child is created, placed and filled in. Only when every field has its object are the components
 * told they are loaded, and scaling to the screen's font comes last. A mismatch throws EReadError
 * and leaves the form half built for the caller to delete, as BuildForm does.
 */
#include "form_loader.h"

#include <algorithm>
#include <set>

#include "control.h"
#include "exceptions.h"
#include "form.h"
#include "form_text.h"
#include "property_value.h"
#include "published.h"

namespace {

[[noreturn]] void Fail(std::string_view source, int line, std::string_view message, std::string_view word) {
    throw EReadError(FormErrorMessage(source, line, message, word));
}

// Lines are applied in the order of the text, which counts where one overrides another, as
// ParentFont and Font. do.
void ReadProperties(TComponent& component, const FormObject& object, std::string_view source,
                    const PropertyValue::HandlerLookup& handlers) {
    for (const FormProperty& property : object.properties)
        component.ReadProperty(PropertyValue(property, source, handlers, property.name));
}

}  // namespace

void ReadForm(TForm& form, const TPublished& published, std::string_view text, std::string_view source) {
    const FormObject root = ParseFormText(text, source);
    if (root.className != published.className) Fail(source, root.line, "unknown form class", root.className);

    // Holds references to the form and the published tables, so it serves only during this call; a
    // name that is not published gives an empty event.
    const PropertyValue::HandlerLookup handlers = [&](std::string_view name) -> TNotifyEvent {
        for (const TPublished::Method& method : published.methods)
            if (method.name == name) return method.bind(form);
        return {};
    };

    form.SetName(root.name);
    // Comes before the children, so that the form's font and colour are in place when controls are
    // put on it.
    ReadProperties(form, root, source, handlers);

    std::set<std::string_view> bound;
    for (const FormObject& child : root.children) {
        // The classes a form may hold are those its fields hold.
        if (std::none_of(published.fields.begin(), published.fields.end(),
                         [&](const TPublished::Field& f) { return f.className == child.className; }))
            Fail(source, child.line, "unknown class", child.className);
        const auto field = std::find_if(published.fields.begin(), published.fields.end(),
                                        [&](const TPublished::Field& f) { return f.name == child.name; });
        if (field == published.fields.end()) Fail(source, child.line, "unknown component", child.name);
        if (field->className != child.className)
            Fail(source, child.line, "the field holds a " + std::string(field->className) + ", not",
                 child.className);
        // Each field holds one object, so a second one of the same name is refused before anything
        // is created for it.
        if (!bound.insert(field->name).second) Fail(source, child.line, "component given twice", child.name);
        if (!child.children.empty())
            Fail(source, child.children.front().line, "only the form holds components",
                 child.children.front().name);

        TComponent* component = field->create(form);
        component->SetName(child.name);
        // Placed before its properties are read, so it starts from the form's font: a lone
        // Font.Height line then changes the height and keeps the form's family.
        if (auto* control = dynamic_cast<TControl*>(component)) form.InsertControl(control);
        ReadProperties(*component, child, source, handlers);
    }
    // The loop above ensured that every object has a field; this ensures that every field has an
    // object, so none is left unset.
    for (const TPublished::Field& field : published.fields)
        if (!bound.contains(field.name)) Fail(source, root.line, "no object for the field", field.name);

    // Also guards the scaling below, where this value is the divisor.
    if (form.TextHeight() == 0) Fail(source, root.line, "missing property", "TextHeight");
    // The form comes last, after all its components have finished loading.
    for (TComponent* component : form.Components()) component->Loaded();
    form.Loaded();

    // Designed where the font came out TextHeight pixels high: where it comes
    // out otherwise, everything grows or shrinks with it.
    const int measured = form.MeasuredTextHeight();
    // With a TextHeight of 13 and a measured 16, a control 130 wide becomes 160.
    if (measured != form.TextHeight()) form.ChangeScale(measured, form.TextHeight());
}

void ReadFormResource(TForm& form, const TPublished& published) {
    const std::optional<std::string> text = FormResourceText(published);
    if (!text) throw EReadError("the executable carries no form description " + std::string(published.formFile));
    ReadForm(form, published, *text, published.formFile);
}
