#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text of a form description, parsed but not yet applied:
//
//   object Form1: TForm1
//     Caption = 'Turlikon'
//     BorderIcons = [biSystemMenu]
//     object Label1: TLabel
//       Left = 56
//     end
//   end

struct FormValue {
    enum class Kind { Integer, String, Identifier, Set };
    Kind kind = Kind::Integer;
    std::int64_t integer = 0;
    std::string text;                // String (UTF-8) or Identifier
    std::vector<std::string> items;  // Set
};

struct FormProperty {
    std::string name;  // may be dotted: Font.Height
    FormValue value;
    int line = 0;
    std::string word;  // the value as written, for error messages
};

struct FormObject {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<FormProperty> properties;
    std::vector<FormObject> children;
};

// Throws EReadError naming `source`, the line and the offending word.
FormObject ParseFormText(std::string_view text, std::string_view source);

// The one format for every reader error: "Unit1.dfm:12: unknown property 'Captoin'".
std::string FormErrorMessage(std::string_view source, int line, std::string_view message,
                             std::string_view word);
