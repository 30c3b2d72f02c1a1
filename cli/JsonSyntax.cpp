/*
 * Checks that a byte string is valid UTF-8 and is exactly one JSON object, without building any
 * values. IsSingleJsonObject runs the UTF-8 test first, then a Checker. Each Checker method
 * advances one shared cursor over one grammar element and returns false at the first mismatch,
 * leaving the cursor where parsing stopped. Object and Array carry a nesting depth, so deep input
 * fails instead of recursing without limit. Only the outcome is returned; no position or message
 * is reported.
 */
#include "cli/JsonSyntax.h"

#include <windows.h>

#include <climits>
#include <cstring>

namespace qor::cli {

namespace {

// Depth counts from 0 at the top object, and each nested object or array adds one; a depth above
// this fails.
constexpr int kDeepestNesting = 256;

// Asks Windows to convert with MB_ERR_INVALID_CHARS and a null buffer, which only measures; a
// result of 0 means an invalid sequence. Text longer than INT_MAX is refused because the length
// parameter is an int. Empty text passes here and then fails in the Checker.
bool IsUtf8(std::string_view text) {
    if (text.empty()) return true;
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0) >
           0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Recursive descent over RFC 8259; each function consumes one grammar element or fails.
class Checker {
public:
    explicit Checker(std::string_view text) : text_(text) {}

    // The first byte must be '{' with no leading space, and only white space may follow the
    // object.
    bool WholeTextIsOneObject() {
        if (Peek() != '{' || !Object(0)) return false;
        SkipSpace();
        return at_ == text_.size();
    }

private:
    char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    bool AtEnd() const { return at_ >= text_.size(); }

    // The NUL test is needed because strchr also finds the terminating null of its string, which
    // would otherwise count a NUL byte as space.
    void SkipSpace() {
        while (!AtEnd() && std::strchr(" \t\r\n", text_[at_]) && text_[at_] != '\0') ++at_;
    }

    bool Take(char c) {
        if (AtEnd() || text_[at_] != c) return false;
        ++at_;
        return true;
    }

    // Anything that does not start a container, string or literal is tried as a number, which also
    // fails at the end of the text.
    bool Value(int depth) {
        SkipSpace();
        switch (Peek()) {
            case '{':
                return Object(depth + 1);
            case '[':
                return Array(depth + 1);
            case '"':
                return String();
            case 't':
                return Word("true");
            case 'f':
                return Word("false");
            case 'n':
                return Word("null");
            default:
                return Number();
        }
    }

    bool Object(int depth) {
        if (depth > kDeepestNesting || !Take('{')) return false;
        SkipSpace();
        if (Take('}')) return true;
        for (;;) {
            SkipSpace();
            // Keys must be strings; a trailing comma before '}' fails here because the next
            // character is not a quote.
            if (Peek() != '"' || !String()) return false;
            SkipSpace();
            if (!Take(':') || !Value(depth)) return false;
            SkipSpace();
            if (Take('}')) return true;
            if (!Take(',')) return false;
        }
    }

    bool Array(int depth) {
        if (depth > kDeepestNesting || !Take('[')) return false;
        SkipSpace();
        if (Take(']')) return true;
        for (;;) {
            if (!Value(depth)) return false;
            SkipSpace();
            if (Take(']')) return true;
            if (!Take(',')) return false;
        }
    }

    bool String() {
        if (!Take('"')) return false;
        while (!AtEnd()) {
            const unsigned char c = static_cast<unsigned char>(text_[at_++]);
            if (c == '"') return true;
            // Raw control characters below 0x20 are rejected inside a string. Bytes above 0x7F
            // pass because UTF-8 was checked beforehand.
            if (c < 0x20) return false;
            if (c != '\\') continue;
            if (AtEnd()) return false;
            const char escape = text_[at_++];
            // Only checks that four hex digits follow u; the digits are not decoded.
            if (escape == 'u') {
                for (int k = 0; k < 4; ++k) {
                    if (AtEnd() || !IsHexDigit(text_[at_++])) return false;
                }
            } else if (!std::strchr("\"\\/bfnrt", escape) || escape == '\0') {
                return false;
            }
        }
        // Reaching the end of the text without a closing quote fails.
        return false;
    }

    bool Digits() {
        const std::size_t start = at_;
        while (IsDigit(Peek())) ++at_;
        return at_ > start;
    }

    bool Number() {
        Take('-');
        // A leading 0 is taken alone, so in 01 the 0 is the whole number and the caller then fails
        // on the 1. Otherwise at least one digit is needed, so a lone minus fails.
        if (!Take('0') && (!IsDigit(Peek()) || !Digits())) return false;
        if (Take('.') && !Digits()) return false;
        if (Take('e') || Take('E')) {
            // The exponent sign is optional and may be either + or -.
            if (!Take('+')) Take('-');
            if (!Digits()) return false;
        }
        return true;
    }

    bool Word(const char* word) {
        const std::size_t length = std::strlen(word);
        // substr clamps at the end of the text, so a word cut off by the end compares unequal
        // instead of reading past it.
        if (text_.substr(at_, length) != word) return false;
        at_ += length;
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

bool IsSingleJsonObject(std::string_view text) { return IsUtf8(text) && Checker(text).WholeTextIsOneObject(); }

}  // namespace qor::cli
