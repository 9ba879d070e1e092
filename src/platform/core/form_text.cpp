/*
 * Turns the text of a form description into a tree of FormObject values. The lexer cuts the text
 * into tokens on demand, and the parser holds just one of them, the current token, deciding by it
 * what comes next and recursing for nested objects. Lexer and parser both move strictly forward,
 * except that the lexer steps back over blanks it looked past after a string. The first error
 * throws EReadError, so a caller gets a whole tree or none. Names are checked for form only, not
 * for whether such a class or property exists.
 */
#include "form_text.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "exceptions.h"

namespace {

// Far deeper than any form needs; keeps a runaway text from exhausting the stack.
constexpr int kMaxNesting = 16;
constexpr std::size_t kMaxWordInMessage = 40;

enum class TokenKind { End, Identifier, Integer, String, Symbol };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;  // as written
    std::string value; // String: the decoded UTF-8 text
    // Held in 64 bits, but the lexer lets only values that fit in 32 bits through.
    std::int64_t integer = 0;
    // The line the token starts on; a string joined with + may end further down.
    int line = 1;
};

// The cast matters: a byte of 0x80 or more can be a negative char, which std::isalpha and
// std::isdigit must not be given.
bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || std::isdigit(static_cast<unsigned char>(c)); }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Expects a valid code point; ReadString has already refused zero, surrogates and anything above
// 0x10FFFF. Code 169 takes the two-byte branch: 169 >> 6 is 2, giving 0xC2, and the low six bits,
// 0x29, give 0xA9.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

class Lexer {
public:
    Lexer(std::string_view text, std::string_view source) : text_(text), source_(source) {}

    // The line is a parameter because the parser reports where its current token began, while
    // line_ may already be further down.
    [[noreturn]] void Fail(int line, std::string_view message, std::string_view word) const {
        throw EReadError(FormErrorMessage(source_, line, message, word));
    }

    // Blanks go first, so that token.line is the line of the token itself. At the end of the text
    // each further call returns another End token.
    Token Next() {
        SkipBlanks();
        Token token;
        token.line = line_;
        if (pos_ >= text_.size()) return token;
        const std::size_t start = pos_;
        const char c = text_[pos_];
        if (IsIdentifierStart(c)) {
            // Dotted names (Font.Height) are one word.
            while (pos_ < text_.size() &&
                   (IsIdentifierChar(text_[pos_]) ||
                    (text_[pos_] == '.' && pos_ + 1 < text_.size() && IsIdentifierStart(text_[pos_ + 1]))))
                ++pos_;
            // A dot joins the word only when a letter or underscore follows it, so "Font." yields
            // Font and then fails on the dot.
            token.kind = TokenKind::Identifier;
        } else if (IsDigit(c) || (c == '-' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) {
            // Steps over the first digit or the minus sign; a minus with no digit behind it never
            // gets here and is an unexpected character.
            ++pos_;
            while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
            token.kind = TokenKind::Integer;
            const std::string_view digits = text_.substr(start, pos_ - start);
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), token.integer);
            // 2147483648 parses into 64 bits and is refused by the limits; a number too long even
            // for 64 bits is refused through the error code.
            if (error != std::errc{} || end != digits.data() + digits.size() ||
                token.integer < std::numeric_limits<std::int32_t>::min() ||
                token.integer > std::numeric_limits<std::int32_t>::max())
                Fail(line_, "number out of range", digits);
        } else if (c == '\'' || c == '#') {
            ReadString(token);
        } else if (c == ':' || c == '=' || c == '[' || c == ']' || c == ',') {
            ++pos_;
            token.kind = TokenKind::Symbol;
        } else {
            Fail(line_, "unexpected character", text_.substr(start, 1));
        }
        // The text runs up to pos_, so each branch must leave pos_ just past its token.
        token.text = std::string(text_.substr(start, pos_ - start));
        return token;
    }

private:
    // Counts lines by '\n' alone, so a "\r\n" ending counts once.
    void SkipBlanks() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') ++line_;
            else if (c != ' ' && c != '\t' && c != '\r') break;
            ++pos_;
        }
    }

    // 'It''s' #169 'x', and pieces joined by + across lines, make one string.
    void ReadString(Token& token) {
        token.kind = TokenKind::String;
        const std::size_t begin = pos_;
        for (;;) {
            // Each round reads one piece, quoted or #code, and then decides whether another
            // follows.
            if (pos_ < text_.size() && text_[pos_] == '\'') {
                ++pos_;
                for (;;) {
                    // A quoted piece must close on its own line. The message gives the line where
                    // the whole string began.
                    if (pos_ >= text_.size() || text_[pos_] == '\n')
                        Fail(token.line, "unterminated string", text_.substr(begin, pos_ - begin));
                    if (text_[pos_] == '\'') {
                        // The doubled quote is tested before the closing one: '' is an empty
                        // string, while '''' opens, adds one quote and closes.
                        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                            token.value += '\'';
                            pos_ += 2;
                            continue;
                        }
                        ++pos_;
                        break;
                    }
                    token.value += text_[pos_++];
                }
            } else if (pos_ < text_.size() && text_[pos_] == '#') {
                const std::size_t start = pos_++;
                while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
                const std::string_view digits = text_.substr(start + 1, pos_ - start - 1);
                std::uint32_t code = 0;
                const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
                // A # without digits, or a code that is no Unicode character, is refused here,
                // since AppendUtf8 doesn't check.
                if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
                    code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                    Fail(line_, "bad character code", text_.substr(start, pos_ - start));
                AppendUtf8(token.value, code);
            } else {
                return;
            }
            // A + after a piece continues the string, possibly on the next line.
            const std::size_t afterPiece = pos_;
            const int lineAfterPiece = line_;
            SkipBlanks();
            if (pos_ < text_.size() && text_[pos_] == '+') {
                ++pos_;
                SkipBlanks();
                if (pos_ >= text_.size() || (text_[pos_] != '\'' && text_[pos_] != '#'))
                    Fail(line_, "expected a string after '+'", pos_ < text_.size() ? text_.substr(pos_, 1) : "+");
            } else if (pos_ >= text_.size() || (text_[pos_] != '\'' && text_[pos_] != '#') || line_ != lineAfterPiece) {
                pos_ = afterPiece;
                line_ = lineAfterPiece;
                return;
            }
        }
    }

    std::string_view text_;
    std::string_view source_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

class Parser {
public:
    // Loads the first token, since the parse methods expect current_ to be the one they are to
    // look at.
    Parser(std::string_view text, std::string_view source) : lexer_(text, source) { Advance(); }

    FormObject ParseRoot() {
        FormObject root = ParseObject(1);
        if (current_.kind != TokenKind::End) Fail("text after the last 'end'");
        return root;
    }

private:
    // An End token has no text of its own, so the message says "end of text" in its place.
    [[noreturn]] void Fail(std::string_view message) const {
        lexer_.Fail(current_.line, message, current_.kind == TokenKind::End ? "end of text" : current_.text);
    }
    void Advance() { current_ = lexer_.Next(); }
    bool AtSymbol(char symbol) const {
        return current_.kind == TokenKind::Symbol && current_.text.size() == 1 && current_.text[0] == symbol;
    }
    void Expect(char symbol) {
        if (!AtSymbol(symbol)) Fail(std::string("expected '") + symbol + "'");
        Advance();
    }
    // Refuses dotted words, which leaves property names as the one place where a dot is accepted.
    // The name is copied before Advance replaces the token.
    std::string ExpectIdentifier(std::string_view what) {
        if (current_.kind != TokenKind::Identifier || current_.text.find('.') != std::string::npos)
            Fail(std::string("expected ") + std::string(what));
        std::string name = current_.text;
        Advance();
        return name;
    }
    // Keywords are plain identifiers to the lexer and are compared with case, so "End" isn't
    // "end".
    bool AtKeyword(std::string_view keyword) const {
        return current_.kind == TokenKind::Identifier && current_.text == keyword;
    }

    FormObject ParseObject(int depth) {
        if (!AtKeyword("object")) Fail("expected 'object'");
        // The root is depth 1, so sixteen levels are read and the seventeenth fails before it
        // recurses further.
        if (depth > kMaxNesting) Fail("objects nested too deep");
        FormObject object;
        object.line = current_.line;
        Advance();
        object.name = ExpectIdentifier("a component name");
        Expect(':');
        object.className = ExpectIdentifier("a class name");
        for (;;) {
            if (AtKeyword("end")) {
                Advance();
                return object;
            }
            if (AtKeyword("object")) {
                // Properties and children may alternate in the text. Each list keeps its own
                // order, but their order relative to each other is not kept.
                object.children.push_back(ParseObject(depth + 1));
                continue;
            }
            if (current_.kind != TokenKind::Identifier) Fail("expected a property name or 'end'");
            object.properties.push_back(ParseProperty());
        }
    }

    FormProperty ParseProperty() {
        FormProperty property;
        property.line = current_.line;
        property.name = current_.text;
        Advance();
        Expect('=');
        // Taken before Advance moves on. For a string this is the source spelling, with its quotes
        // and # codes, not the decoded text.
        property.word = current_.text;
        FormValue& value = property.value;
        switch (current_.kind) {
        case TokenKind::Integer:
            value.kind = FormValue::Kind::Integer;
            value.integer = current_.integer;
            Advance();
            break;
        case TokenKind::String:
            value.kind = FormValue::Kind::String;
            value.text = current_.value;
            Advance();
            break;
        case TokenKind::Identifier:
            value.kind = FormValue::Kind::Identifier;
            value.text = ExpectIdentifier("a value");
            break;
        case TokenKind::Symbol:
            if (!AtSymbol('[')) Fail("expected a value");
            value.kind = FormValue::Kind::Set;
            Advance();
            property.word = "[";
            // An empty set is valid, but a comma must be followed by an element, so "[a,]" fails.
            if (!AtSymbol(']')) {
                for (;;) {
                    value.items.push_back(ExpectIdentifier("a set element"));
                    if (AtSymbol(']')) break;
                    Expect(',');
                }
            }
            // Rebuilt from the items, so spacing is evened out: "[a,b]" is shown as "[a, b]".
            property.word += [&] {
                std::string joined;
                for (const auto& item : value.items) joined += (joined.empty() ? "" : ", ") + item;
                return joined;
            }() + "]";
            Advance();
            break;
        case TokenKind::End:
            Fail("expected a value");
        }
        return property;
    }

    Lexer lexer_;
    Token current_;
};

}  // namespace

// The limit counts bytes: a word of 40 is shown whole, one of 41 as its first 40 and "...".
std::string FormErrorMessage(std::string_view source, int line, std::string_view message,
                             std::string_view word) {
    std::string shown(word.substr(0, kMaxWordInMessage));
    if (word.size() > kMaxWordInMessage) shown += "...";
    return std::string(source) + ":" + std::to_string(line) + ": " + std::string(message) + " '" + shown + "'";
}

// The tree holds its own copies of all strings, so `text` and `source` need to last only for the
// call.
FormObject ParseFormText(std::string_view text, std::string_view source) {
    return Parser(text, source).ParseRoot();
}
