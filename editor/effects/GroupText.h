#pragma once
// The nested block text of effect scripts: groups and lists in braces, keys with values,
// and list lines. Reading never fails; what cannot be read is simply absent.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

struct GroupTextNode {
    std::string name;  // lower-cased; empty for the root
    bool isList = false;
    std::map<std::string, std::string> values;  // lower-cased key -> rest of the line as read (*)
    std::vector<GroupTextNode> children;        // groups and lists in file order
    std::vector<std::string> lines;             // a list's lines as read (CR kept) (*)
    // (*) with every run of digits cut to kMaxNumberChars, as every number is read anyway

    GroupTextNode() = default;
    // Dismantles deep trees without recursion: a script's nesting is outside input.
    ~GroupTextNode();
    GroupTextNode(GroupTextNode&&) = default;
    GroupTextNode& operator=(GroupTextNode&&) = default;
    // A copy would recurse as deep as the script nests.
    GroupTextNode(const GroupTextNode&) = delete;
    GroupTextNode& operator=(const GroupTextNode&) = delete;

    // The first child of that exact name, or null.
    const GroupTextNode* FindChild(std::string_view childName) const;
    // CleanValueText of the value; empty when the key is missing.
    std::string GetValue(const std::string& key) const;
    // The value's leading number (0 when it has none); the default when the value is empty
    // or the number is not finite.
    float GetFloat(const std::string& key, float fallback) const;
    // The first three numbers of the value, or (0, 0, 0) when it has fewer.
    void GetVector3(const std::string& key, float out[3]) const;
    // The second number of the list's first line (not checked for finiteness), else the default.
    float FirstEventValue(std::string_view listName, float fallback) const;
};

// An unreadable file gives an empty root.
GroupTextNode ReadGroupText(const std::wstring& path);
GroupTextNode ParseGroupText(std::string_view text);

// The text between the first and the last double quote when there are two; else trimmed.
std::string CleanValueText(std::string_view text);
// The white-space separated tokens that are whole numbers ("inf" and "nan" included).
std::vector<float> ParseFloatList(std::string_view text);

// A float from a script as a 32-bit integer, toward zero; out-of-range values saturate and
// NaN gives 0 (a plain conversion of those is undefined).
int TruncateToInt(float value);

}  // namespace qor
