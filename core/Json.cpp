/*
 * Builds JSON as a tree of JsonValue nodes and writes it as text, either compact or in a pretty
 * layout that keeps small containers on one line. Set and Push turn a node into an object or an
 * array as they add to it, so a tree can grow from a default Null. Serialize recurses over the
 * tree; in pretty mode each container first asks FitsOnOneLine, which serializes that container
 * compactly to measure it.
 */
#include "core/Json.h"

#include <windows.h>

#include <climits>
#include <cmath>
#include <cstdio>

namespace qor {

namespace {

// Both limits are lengths in bytes of the compact text. The wider one applies only to flat
// objects, and kFlatObjectArrayItems is how many scalar items a member array may hold while its
// object still counts as flat.
constexpr size_t kOneLineLimit = 110;
constexpr size_t kFlatObjectOneLineLimit = 240;
constexpr size_t kFlatObjectArrayItems = 8;

bool IsScalar(const JsonValue& value) {
    switch (value.kind) {
        case JsonKind::Null:
        case JsonKind::Bool:
        case JsonKind::Number:
        case JsonKind::String:
            return true;
        default:
            return false;
    }
}

bool AllScalars(const std::vector<JsonValue>& items) {
    for (const JsonValue& item : items) {
        if (!IsScalar(item)) return false;
    }
    return true;
}

void AppendInteger(std::string& out, long long value) {
    // Unsigned magnitude so that the most negative value cannot overflow.
    unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char digits[24];
    int count = 0;
    // Digits come out least significant first and are appended in reverse; the do-while writes a
    // single 0 for zero, and 120 gives 0,2,1, appended as 120.
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) out += '-';
    while (count > 0) out += digits[--count];
}

}  // namespace

JsonValue JsonValue::FromBool(bool value) {
    JsonValue v;
    v.kind = JsonKind::Bool;
    v.boolValue = value;
    return v;
}

JsonValue JsonValue::FromInt(int32_t value) { return FromNumber(static_cast<double>(value)); }

JsonValue JsonValue::FromUnsigned(uint32_t value) { return FromNumber(static_cast<double>(value)); }

JsonValue JsonValue::FromNumber(double value) {
    JsonValue v;
    v.kind = JsonKind::Number;
    v.numberValue = value;
    return v;
}

JsonValue JsonValue::FromWide(const std::wstring& value) {
    JsonValue v;
    v.kind = JsonKind::String;
    // An empty input gives an empty string, and a length above INT_MAX cannot be passed to
    // WideCharToMultiByte.
    if (value.empty() || value.size() > static_cast<size_t>(INT_MAX)) return v;
    const int wideLength = static_cast<int>(value.size());
    // WC_ERR_INVALID_CHARS makes the conversion fail on an unpaired surrogate; the value then
    // stays an empty string.
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, value.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return v;
    std::string utf8(static_cast<size_t>(size), '\0');
    const int written =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, value.data(), wideLength, &utf8[0], size, nullptr, nullptr);
    if (written == size) v.text = std::move(utf8);
    return v;
}

JsonValue JsonValue::FromCString(const char* value) { return FromText(value ? std::string(value) : std::string()); }

JsonValue JsonValue::FromText(std::string value) {
    JsonValue v;
    v.kind = JsonKind::String;
    v.text = std::move(value);
    return v;
}

JsonValue JsonValue::MakeArray() {
    JsonValue v;
    v.kind = JsonKind::Array;
    return v;
}

JsonValue JsonValue::MakeObject() {
    JsonValue v;
    v.kind = JsonKind::Object;
    return v;
}

JsonValue& JsonValue::Set(const std::string& key, JsonValue value) {
    kind = JsonKind::Object;
    // Keys are found by a linear search, so a repeated key overwrites its value in place and keeps
    // its original position.
    for (auto& member : members) {
        if (member.first == key) {
            member.second = std::move(value);
            return member.second;
        }
    }
    members.emplace_back(key, std::move(value));
    return members.back().second;
}

JsonValue& JsonValue::Push(JsonValue value) {
    kind = JsonKind::Array;
    items.push_back(std::move(value));
    return items.back();
}

bool JsonValue::FitsOnOneLine() const {
    // An array of scalars stays on one line whatever its length; only arrays that hold containers
    // are measured.
    if (kind == JsonKind::Array && AllScalars(items)) return true;
    if (kind != JsonKind::Array && kind != JsonKind::Object) return true;

    bool flat = kind == JsonKind::Object;
    if (flat) {
        for (const auto& member : members) {
            const JsonValue& value = member.second;
            const bool shortScalarArray =
                value.kind == JsonKind::Array && value.items.size() <= kFlatObjectArrayItems && AllScalars(value.items);
            if (!IsScalar(value) && !shortScalarArray) {
                flat = false;
                break;
            }
        }
    }
    std::string compact;
    // Measuring is a full compact serialization of the subtree, and nested containers measure
    // again, so a deep tree is serialized many times in pretty mode.
    Serialize(compact, 0, false);
    return compact.size() <= (flat ? kFlatObjectOneLineLimit : kOneLineLimit);
}

void JsonValue::Serialize(std::string& out, int depth, bool pretty) const {
    switch (kind) {
        case JsonKind::Bool:
            out += boolValue ? "true" : "false";
            return;
        case JsonKind::Number:
            AppendJsonNumber(out, numberValue);
            return;
        case JsonKind::String:
            AppendJsonString(out, text);
            return;
        case JsonKind::Raw:
            out += text.empty() ? std::string("null") : text;
            return;
        case JsonKind::Array:
        case JsonKind::Object:
            break;
        default:
            out += "null";
            return;
    }

    if (depth < 0) depth = 0;
    const bool isObject = kind == JsonKind::Object;
    const size_t count = isObject ? members.size() : items.size();
    // An empty container always prints as {} or []. A child gets multi-line mode only from a
    // parent that broke its own lines, so everything inside a one-line container stays compact.
    const bool multiLine = pretty && count > 0 && !FitsOnOneLine();

    out += isObject ? '{' : '[';
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        if (multiLine) {
            out += '\n';
            // Items are indented two spaces deeper than the container's own level, and the closing
            // bracket goes back to that level.
            out.append(2 * static_cast<size_t>(depth) + 2, ' ');
        }
        if (isObject) {
            AppendJsonString(out, members[i].first);
            out += multiLine ? ": " : ":";
            members[i].second.Serialize(out, depth + 1, multiLine);
        } else {
            items[i].Serialize(out, depth + 1, multiLine);
        }
    }
    if (multiLine) {
        out += '\n';
        out.append(2 * static_cast<size_t>(depth), ' ');
    }
    out += isObject ? '}' : ']';
}

std::string JsonValue::ToText(bool pretty) const {
    std::string out;
    Serialize(out, 0, pretty);
    return out;
}

void AppendJsonString(std::string& out, const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (byte) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void AppendJsonNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Whole numbers below 1e15 in magnitude are exact in a double and print as integers, so 3.0
    // writes 3 and -0.0 writes 0.
    if (std::fabs(value) < 1e15 && value == std::floor(value)) {
        AppendInteger(out, static_cast<long long>(value));
        return;
    }

    // Large enough for any finite double in fixed notation (309 digits).
    char buffer[400];
    // Other values get three decimals, and trailing zeros are then dropped: 2.5 prints as 2.500
    // and becomes 2.5, while 1e20 keeps no fraction at all.
    const int length = std::snprintf(buffer, sizeof buffer, "%.3f", value);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) {
        out += "null";
        return;
    }

    // Rebuilt from the digits so that a decimal comma of the C locale cannot
    // leak into the JSON text.
    const char* p = buffer;
    std::string text;
    if (*p == '-') text += *p++;
    while (*p >= '0' && *p <= '9') text += *p++;
    std::string fraction;
    while (*p != '\0' && (*p < '0' || *p > '9')) ++p;
    while (*p >= '0' && *p <= '9') fraction += *p++;
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) {
        text += '.';
        text += fraction;
    }
    // A small negative value such as -0.0001 prints as -0.000, loses its whole fraction and leaves
    // -0, which is written as 0.
    out += text == "-0" ? std::string("0") : text;
}

}  // namespace qor
