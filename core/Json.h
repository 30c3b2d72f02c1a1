#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qor {

enum class JsonKind : int32_t {
    Null = 0,
    Bool = 1,
    Number = 2,
    String = 3,
    Array = 4,
    Object = 5,
    Raw = 6,  // ready JSON text copied unchanged by the writer
};

// A JSON tree built by the programs and turned into text by one writer.
// There is no reader.
struct JsonValue {
    JsonKind kind = JsonKind::Null;
    bool boolValue = false;
    double numberValue = 0.0;
    std::string text;  // UTF-8; the string for String, the JSON text for Raw
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;  // insertion order, unique keys

    static JsonValue FromBool(bool value);
    static JsonValue FromInt(int32_t value);
    static JsonValue FromUnsigned(uint32_t value);
    static JsonValue FromNumber(double value);
    // Empty string when the text is not valid UTF-16.
    static JsonValue FromWide(const std::wstring& value);
    // The bytes are taken as UTF-8 as they are; null gives "".
    static JsonValue FromCString(const char* value);
    static JsonValue FromText(std::string value);
    static JsonValue MakeArray();
    static JsonValue MakeObject();

    // Turns the value into an object (keeping its members) and sets the member;
    // an existing key keeps its position. The reference is valid until the next
    // change of the members.
    JsonValue& Set(const std::string& key, JsonValue value);
    // Turns the value into an array (keeping its items) and appends one item.
    JsonValue& Push(JsonValue value);

    void Serialize(std::string& out, int depth, bool pretty) const;
    std::string ToText(bool pretty) const;

    // Pretty-mode layout test for a container: whether it is written on one line.
    bool FitsOnOneLine() const;
};

void AppendJsonString(std::string& out, const std::string& text);
void AppendJsonNumber(std::string& out, double value);

}  // namespace qor
