#include "core/LexicalPath.h"

#include <filesystem>
#include <vector>

namespace qor {

namespace {

bool HasRootName(const std::wstring& part) { return part.size() >= 2 && part[1] == L':'; }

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
    const std::filesystem::path parsed(path);
    NormalPath out;
    out.rootName = parsed.root_name().native();
    for (wchar_t& c : out.rootName) {
        if (c == L'/') c = L'\\';
    }
    out.rootDirectory = parsed.has_root_directory();
    for (const std::filesystem::path& element : parsed.relative_path()) {
        const std::wstring& part = element.native();
        if (part == L"..") {
            out.DotDot();
        } else if (part.empty() || part == L".") {
            out.AppendSeparator();
        } else if (HasRootName(part) && part.compare(0, 2, out.rootName) != 0) {
            // A part with a drive of its own replaces what came before, as appending it would.
            out = NormalPath();
            out.rootName = part.substr(0, 2);
            if (part.size() > 2) out.parts.push_back(part.substr(2));
        } else {
            out.AppendName(HasRootName(part) ? part.substr(2) : part);
        }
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
