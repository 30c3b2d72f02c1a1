/*
 * Parses effect script text line by line into a tree of GroupTextNode. A "group" or "list" line
 * names a node that the next "{" opens, "}" closes the innermost one, and any other line becomes a
 * key and value or, inside a list, a raw line. The node accessors then pull cleaned strings and
 * numbers out, with every number read through ReadCappedFloat. ReadGroupText adds file reading and
 * turns allocation failures into an empty tree.
 */
#include "editor/effects/GroupText.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <utility>

#include "core/FileIo.h"
#include "core/NumberText.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

// The same six characters as std::isspace in the C locale, without depending on the locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The token starting at `from` (after blanks), and where it ends.
std::string_view NextToken(std::string_view line, std::size_t from, std::size_t& end) {
    std::size_t start = from;
    while (start < line.size() && IsBlank(line[start])) ++start;
    end = start;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    // Empty when only blanks remain after `from`; `end` is then the line's size.
    return line.substr(start, end - start);
}

float ReadNumber(std::string_view text, std::size_t& consumed) { return ReadCappedFloat(text, consumed); }

}  // namespace

GroupTextNode::~GroupTextNode() {
    // The children go onto a flat stack, and each popped node hands its children to the stack
    // before it dies. Every node is therefore destroyed childless, and depth never grows the call
    // stack.
    std::vector<GroupTextNode> pending = std::move(children);
    while (!pending.empty()) {
        GroupTextNode node = std::move(pending.back());
        pending.pop_back();
        for (GroupTextNode& child : node.children) pending.push_back(std::move(child));
        node.children.clear();
    }
}

const GroupTextNode* GroupTextNode::FindChild(std::string_view childName) const {
    for (const GroupTextNode& child : children) {
        if (child.name == childName) return &child;
    }
    return nullptr;
}

std::string GroupTextNode::GetValue(const std::string& key) const {
    const auto found = values.find(key);
    return found == values.end() ? std::string() : CleanValueText(found->second);
}

float GroupTextNode::GetFloat(const std::string& key, float fallback) const {
    const std::string value = GetValue(key);
    if (value.empty()) return fallback;
    std::size_t consumed = 0;
    const float number = ReadNumber(value, consumed);
    // A value such as "nan" also gives the fallback, as does an empty value.
    return std::isfinite(number) ? number : fallback;
}

void GroupTextNode::GetVector3(const std::string& key, float out[3]) const {
    const std::vector<float> numbers = ParseFloatList(GetValue(key));
    // All or nothing: "1 2" gives (0, 0, 0), while "1 2 3 4" gives (1, 2, 3).
    for (int i = 0; i < 3; ++i) out[i] = numbers.size() >= 3 ? numbers[i] : 0.0f;
}

float GroupTextNode::FirstEventValue(std::string_view listName, float fallback) const {
    const GroupTextNode* list = FindChild(listName);
    if (list == nullptr || list->lines.empty()) return fallback;
    const std::vector<float> numbers = ParseFloatList(list->lines.front());
    // For example, a first line "0 5" gives 5. A kept CR is harmless because NextToken treats it
    // as a blank.
    return numbers.size() >= 2 ? numbers[1] : fallback;
}

GroupTextNode ParseGroupText(std::string_view text) {
    GroupTextNode root;
    // The root sits at the bottom of `open` and is never popped.
    std::vector<GroupTextNode*> open{&root};
    // Held apart until a "{" line attaches it; pointers into `open` stay valid because a
    // node's children only grow while that node is on top.
    GroupTextNode pending;
    bool hasPending = false;

    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        const std::size_t stop = lf == std::string_view::npos ? text.size() : lf;
        const std::string_view line = text.substr(start, stop - start);
        start = lf == std::string_view::npos ? text.size() : lf + 1;

        std::size_t tokenEnd = 0;
        const std::string token = ToLowerNarrow(NextToken(line, 0, tokenEnd));
        // Blank lines and lines whose first token starts with '#' are skipped.
        if (token.empty() || token[0] == '#') continue;
        if (token == "group" || token == "list") {
            std::size_t nameEnd = 0;
            // A later name replaces one still waiting: "group a", "group b", "{" opens only b.
            pending = GroupTextNode();
            pending.name = ToLowerNarrow(NextToken(line, tokenEnd, nameEnd));
            pending.isList = token == "list";
            hasPending = true;
            continue;
        }
        GroupTextNode& top = *open.back();
        // A "{" with nothing waiting falls through and is stored like any other line, under the
        // key "{".
        if (token == "{" && hasPending) {
            top.children.push_back(std::move(pending));
            pending = GroupTextNode();
            hasPending = false;
            open.push_back(&top.children.back());
            continue;
        }
        if (token == "}") {
            // A surplus "}" at the root is ignored; groups still open at the end stay attached as
            // they are.
            if (open.size() > 1) open.pop_back();
            continue;
        }
        // Kept with their digit runs capped, as every number is read: a line of one number of
        // a million digits would otherwise be copied whole.
        if (top.isList) {
            top.lines.push_back(CapNumberRuns(line));
        } else {
            // A repeated key keeps its last value. The value keeps its leading blanks, which
            // CleanValueText trims later.
            top.values[token] = CapNumberRuns(line.substr(tokenEnd));
        }
    }
    return root;
}

GroupTextNode ReadGroupText(const std::wstring& path) {
    try {
        std::string bytes;
        if (!ReadWholeFile(path, bytes)) return GroupTextNode();
        return ParseGroupText(bytes);
    } catch (const std::bad_alloc&) {
        return GroupTextNode();
    } catch (const std::length_error&) {
        return GroupTextNode();
    }
}

std::string CleanValueText(std::string_view text) {
    const std::size_t first = text.find('"');
    const std::size_t last = text.rfind('"');
    // For example, `  "fire.tga" x` gives fire.tga. A lone quote falls back to the whole text,
    // trimmed.
    if (first != std::string_view::npos && last != first) return std::string(text.substr(first + 1, last - first - 1));
    return TrimWhitespace(text);
}

std::vector<float> ParseFloatList(std::string_view text) {
    std::vector<float> numbers;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = 0;
        const std::string_view token = NextToken(text, position, end);
        position = end;
        if (token.empty()) break;
        std::size_t consumed = 0;
        const float number = ReadNumber(token, consumed);
        // Tokens that are only partly numeric are dropped, so later numbers move up: "1 a 2 3x"
        // gives {1, 2}.
        if (consumed == token.size()) numbers.push_back(number);
    }
    return numbers;
}

int TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    // 2^31 is exact as a float while INT_MAX is not, so anything at or above it saturates; -2^31
    // converts exactly to INT_MIN.
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace qor
