#pragma once

#include <optional>
#include <string>
#include <string_view>

class TForm;
struct TPublished;

// Builds `form` from the text of its form description: creates the
// components into the fields that `published` names, sets their properties,
// binds their events, and scales the whole by the form's text height. An
// unknown class, component, property, handler or value throws EReadError
// with `source`, the line and the word.
void ReadForm(TForm& form, const TPublished& published, std::string_view text, std::string_view source);

// The same, from the form description that the executable carries for the
// class.
void ReadFormResource(TForm& form, const TPublished& published);

// The text of the form description that the executable carries for the
// class, or nothing: each backend reads it from where its platform keeps
// resources, by the description's file name or the class's.
std::optional<std::string> FormResourceText(const TPublished& published);
