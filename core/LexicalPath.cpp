#include "core/LexicalPath.h"

#include <filesystem>
#include <vector>

namespace qor {

namespace {

bool HasRootName(const std::wstring& part) { return part.size() >= 2 && part[1] == L':'; }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The path being built: root name, root directory, then its parts; an empty last part stands
// for a trailing separator and only ever follows a non-empty one.
struct NormalPath {
    std::wstring rootName;
    bool rootDirectory = false;
    std::vector<std::wstring> parts;

    bool HasFileName() const { return !parts.empty() && !parts.back().empty(); }
    // Appending an empty path: a separator after a file name.
    void AppendSeparator() {
        if (HasFileName()) parts.emplace_back();
    }
    void AppendName(const std::wstring& name) {
        if (!parts.empty() && parts.back().empty()) parts.pop_back();
        parts.push_back(name);
    }
    void DotDot() {
        if (HasFileName()) {
            if (parts.back() == L"..") return AppendName(L"..");
            parts.pop_back();
            if (!parts.empty()) parts.emplace_back();
        } else if (parts.empty()) {
            if (!rootDirectory) parts.emplace_back(L"..");
        } else if (parts[parts.size() - 2] != L"..") {
            parts.pop_back();
            parts.pop_back();
            if (!parts.empty()) parts.emplace_back();
        } else {
            AppendName(L"..");
        }
    }
};

}  // namespace

std::wstring LexicallyNormalPath(const std::wstring& path) {
    if (path.empty()) return std::wstring();
    if (path.find_first_not_of(L"\\/") == std::wstring::npos) {
        // Only separators: the library keeps them all as the root.
        std::wstring slashed = path;
        for (wchar_t& c : slashed) {
            if (c == L'/') c = L'\\';
        }
        return slashed;
    }
    // The root from the first name alone, the parts split here: the library's parse and walk
    // of a path of many thousands of parts costs far more than their count.
    std::size_t firstName = path.find_first_not_of(L"\\/");
    firstName = path.find_first_of(L"\\/", firstName);
    const std::filesystem::path head(path.substr(0, firstName));
    NormalPath out;
    out.rootName = head.root_name().native();
    for (wchar_t& c : out.rootName) {
        if (c == L'/') c = L'\\';
    }
    std::size_t at = out.rootName.size();
    out.rootDirectory = at < path.size() && IsSeparator(path[at]);
    while (at < path.size() && IsSeparator(path[at])) ++at;
    while (at < path.size()) {
        std::size_t end = at;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        const std::wstring part = path.substr(at, end - at);
        at = end;
        while (at < path.size() && IsSeparator(path[at])) ++at;
        if (part == L"..") {
            out.DotDot();
        } else if (part == L".") {
            out.AppendSeparator();
        } else if (HasRootName(part) && part.compare(0, 2, out.rootName) != 0) {
            // A part with a drive of its own replaces what came before, as appending it would.
            out = NormalPath();
            out.rootName = part.substr(0, 2);
            if (part.size() > 2) out.parts.push_back(part.substr(2));
        } else {
            out.AppendName(HasRootName(part) ? part.substr(2) : part);
        }
        // A separator that ends the path: the library's empty last part.
        if (at == path.size() && end != path.size()) out.AppendSeparator();
    }
    if (out.parts.size() >= 2 && out.parts.back().empty() && out.parts[out.parts.size() - 2] == L"..") {
        out.parts.pop_back();
    }
    std::wstring text = out.rootName;
    if (out.rootDirectory) text += L'\\';
    for (std::size_t i = 0; i < out.parts.size(); ++i) {
        if (i != 0) text += L'\\';
        text += out.parts[i];
    }
    return text.empty() ? std::wstring(L".") : text;
}

}  // namespace qor
