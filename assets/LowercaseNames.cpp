/*
 * Lower-cases ASCII letters in export paths and in resource references inside text files.
 * LowercaseElement is the shared rule for a single path element. LowercaseExportPath splits a wide
 * path into a root and elements and rejoins them with '\'. LowercaseResourceReferences walks the
 * text line by line and skips comment lines. LowercaseLine chooses which tokens are paths and
 * hands each to LowercasePathToken, which acts only on names with a resource extension. Every
 * change happens in place in a copy, so the length never changes.
 */
#include "assets/LowercaseNames.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "assets/ResourceReferences.h"

namespace qor {

namespace {

template <typename Char>
bool IsPathSeparator(Char c) {
    return c == Char('\\') || c == Char('/');
}

template <typename Char>
void LowercaseAscii(Char* begin, Char* end) {
    for (Char* c = begin; c != end; ++c) {
        if (*c >= Char('A') && *c <= Char('Z')) *c = static_cast<Char>(*c - Char('A') + Char('a'));
    }
}

template <typename Char>
bool AllAscii(const Char* begin, const Char* end) {
    // A char of 0x80 or above is negative where char is signed, and it converts to a large value,
    // so it counts as non-ASCII too.
    return std::all_of(begin, end, [](Char c) { return static_cast<std::uint32_t>(c) < 128; });
}

// One path element or component, in place: an all-ASCII one is lower-cased whole; otherwise
// only an all-ASCII extension, so that no text is ever converted between encodings.
template <typename Char>
void LowercaseElement(Char* begin, Char* end) {
    if (AllAscii<Char>(begin, end)) {
        LowercaseAscii(begin, end);
        return;
    }
    // The last dot marks the extension. For example, "Bäume.DDS" becomes "Bäume.dds", while a
    // non-ASCII name without a dot is left unchanged.
    Char* dot = end;
    for (Char* c = end; c != begin;) {
        if (*--c == Char('.')) {
            dot = c;
            break;
        }
    }
    if (dot != end && AllAscii<Char>(dot, end)) LowercaseAscii(dot, end);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool StartsComment(std::string_view text, std::size_t at, std::size_t end) {
    // Comments start with '#', ';' or "//".
    return text[at] == '#' || text[at] == ';' || (text[at] == '/' && at + 1 < end && text[at + 1] == '/');
}

constexpr std::string_view kPathKeys[] = {"textureset",   "environment",    "buildingfile", "dungeonblockfile",
                                          "treefile",     "effectfile",     "ambiencefile", "texture",
                                          "meshfilename", "motionfilename", "filename"};

bool IsPathKey(std::string_view key) {
    // A key matches if it is in the list, contains "texturefilename" anywhere, or starts with
    // "skyboxtexture".
    return std::find(std::begin(kPathKeys), std::end(kPathKeys), key) != std::end(kPathKeys) ||
           key.find("texturefilename") != std::string_view::npos || key.rfind("skyboxtexture", 0) == 0;
}

// Display texts of a property, never paths.
bool IsNameKey(std::string_view key) { return key == "propertyname" || key == "propertytype" || key == "scripttype"; }

// One line [first, lineEnd) whose first non-blank byte is `first`, lower-cased in `out`.
void LowercaseLine(std::string& out, std::size_t first, std::size_t lineEnd, bool ifl) {
    // This view stays valid while tokens change, because only bytes of out are rewritten and its
    // size stays the same.
    const std::string_view text = out;
    // The content ends where a comment begins outside quotes; blanks before it do not count.
    std::size_t contentEnd = lineEnd;
    bool quoted = false;
    for (std::size_t i = first; i < lineEnd; ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && StartsComment(text, i, lineEnd) && (i == first || IsBlank(text[i - 1]))) {
            contentEnd = i;
            break;
        }
    }
    while (contentEnd > first && IsBlank(text[contentEnd - 1])) --contentEnd;

    std::size_t keyEnd = first;
    while (keyEnd < contentEnd && !IsBlank(text[keyEnd])) ++keyEnd;
    // The key is lower-cased in a copy, only for comparison; the key in out is left as written.
    std::string key(text.substr(first, keyEnd - first));
    LowercaseAscii(key.data(), key.data() + key.size());
    if (IsNameKey(key)) return;

    const bool pathKey = IsPathKey(key);
    // A line counts as a path when it is in an ifl file, holds a single token, starts with a
    // separator, or has a drive colon as its second byte.
    const bool pathLine = ifl || keyEnd == contentEnd || IsPathSeparator(text[first]) ||
                          (first + 1 < contentEnd && text[first + 1] == ':');
    std::size_t valueStart = first;
    if (pathKey && !ifl) {
        valueStart = keyEnd;
        while (valueStart < contentEnd && IsBlank(text[valueStart])) ++valueStart;
    }
    // The whole value, blanks included: "treefile d:\vira work\Tree 01.spt" names one file.
    if ((pathKey || pathLine) && valueStart < contentEnd && text[valueStart] != '"') {
        LowercasePathToken(out, valueStart, contentEnd);
    }

    // Every quoted string and every blank-separated token is also tried on its own. Lower-casing a
    // value twice changes nothing, and an unclosed quote ends the line.
    std::size_t i = first;
    while (i < contentEnd) {
        if (text[i] == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos || close >= contentEnd) return;
            LowercasePathToken(out, i + 1, close);
            i = close + 1;
        } else if (IsBlank(text[i])) {
            ++i;
        } else {
            std::size_t end = i;
            while (end < contentEnd && !IsBlank(text[end]) && text[end] != '"') ++end;
            // This catches a comment glued to a closing quote, which the scan above did not cut
            // because no blank precedes it.
            if (StartsComment(text, i, end)) return;
            LowercasePathToken(out, i, end);
            i = end;
        }
    }
}

}  // namespace

std::wstring LowercaseExportPath(const std::wstring& path) {
    std::wstring result;
    std::size_t at = 0;
    // Root name: a network server ("\\server") or a drive ("C:").
    if (path.size() > 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]) && !IsPathSeparator(path[2])) {
        at = 2;
        while (at < path.size() && !IsPathSeparator(path[at])) ++at;
    } else if (path.size() >= 2 && path[1] == L':') {
        at = 2;
    }
    result = path.substr(0, at);
    LowercaseElement(result.data(), result.data() + result.size());
    // A rooted path keeps one backslash after its root. "C:foo" has none, and its first element
    // follows the root directly.
    if (at < path.size() && IsPathSeparator(path[at])) result += L'\\';
    bool first = true;
    while (at < path.size()) {
        while (at < path.size() && IsPathSeparator(path[at])) ++at;
        if (at == path.size()) {
            // A separator at the end stays one.
            if (!first) result += L'\\';
            break;
        }
        const std::size_t start = at;
        while (at < path.size() && !IsPathSeparator(path[at])) ++at;
        if (!first) result += L'\\';
        const std::size_t elementStart = result.size();
        result.append(path, start, at - start);
        LowercaseElement(result.data() + elementStart, result.data() + result.size());
        first = false;
    }
    return result;
}

void LowercasePathToken(std::string& text, std::size_t start, std::size_t end) {
    end = std::min(end, text.size());
    // Only a token ending in a resource extension is changed.
    if (start >= end || !HasResourceExtension(std::string_view(text).substr(start, end - start))) return;
    std::size_t componentStart = start;
    // Running to i == end handles the final component, which has no separator after it.
    for (std::size_t i = start; i <= end; ++i) {
        if (i == end || IsPathSeparator(text[i])) {
            LowercaseElement(text.data() + componentStart, text.data() + i);
            componentStart = i + 1;
        }
    }
}

std::string LowercaseResourceReferences(std::string_view text, bool ifl) {
    std::string out(text);
    if (text.empty() || text.find('\0') != std::string_view::npos) return out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t lineEnd = text.find_first_of("\r\n", at);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::size_t first = at;
        while (first < lineEnd && IsBlank(text[first])) ++first;
        // A line whose first non-blank byte starts a comment is left untouched.
        if (first < lineEnd && !StartsComment(text, first, lineEnd)) LowercaseLine(out, first, lineEnd, ifl);
        at = lineEnd;
        while (at < text.size() && (text[at] == '\r' || text[at] == '\n')) ++at;
    }
    return out;
}

}  // namespace qor
