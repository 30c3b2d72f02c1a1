#include "core/LexicalPath.h"

#include <filesystem>
#include <string_view>

#include "core/AsciiCase.h"
#include "core/DevicePaths.h"

namespace qor {

namespace {

bool HasRootName(std::wstring_view part) { return part.size() >= 2 && part[1] == L':'; }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The path being built, written out as it goes: root name, root directory, then its parts
// joined by backslashes. An empty last part stands for a trailing separator and only ever
// follows a non-empty one. The text alone and a count of its parts: under this platform's heap
// every large block is fresh memory, dearer than the work on it, so a long path keeps no table
// beside its text; a removed part is found by its separator, which each character passes once.
class NormalPath {
public:
    explicit NormalPath(std::size_t capacity) { text_.reserve(capacity); }

    // Starts again from a root: what came before is dropped.
    void SetRoot(std::wstring_view rootName, bool rootDirectory) {
        text_.assign(rootName);
        if (rootDirectory) text_ += L'\\';
        rootName_ = rootName;
        rootDirectory_ = rootDirectory;
        base_ = text_.size();
        count_ = 0;
    }
    const std::wstring& RootName() const { return rootName_; }

    // Appending an empty path: a separator after a file name.
    void AppendSeparator() {
        if (HasFileName()) Push({});
    }
    void AppendName(std::wstring_view name) {
        if (LastIsEmpty()) Pop();
        Push(name);
    }
    void DotDot() {
        if (count_ == 1 && LastIsEmpty()) Pop();  // "C:\\C:": an empty first part
        if (HasFileName()) {
            if (EndsWithDotDot(text_.size())) return AppendName(L"..");
            Pop();
            if (count_ != 0) Push({});
        } else if (count_ == 0) {
            if (!rootDirectory_) Push(L"..");
        } else if (!EndsWithDotDot(text_.size() - 1)) {
            Pop();
            Pop();
            if (count_ != 0) Push({});
        } else {
            AppendName(L"..");
        }
    }
    // The library's form keeps no empty part after a last "..".
    std::wstring Finish() {
        if (LastIsEmpty() && EndsWithDotDot(text_.size() - 1)) Pop();
        return text_.empty() ? std::wstring(L".") : std::move(text_);
    }

private:
    // A later empty part ends the text in its separator; a first one (a drive part of the same
    // drive, "C:\\C:") adds nothing.
    bool LastIsEmpty() const { return count_ == 1 ? text_.size() == base_ : count_ > 1 && text_.back() == L'\\'; }
    bool HasFileName() const { return count_ != 0 && !LastIsEmpty(); }
    // Whether the part that ends at `end` is "..".
    bool EndsWithDotDot(std::size_t end) const {
        return end >= base_ + 2 && text_[end - 1] == L'.' && text_[end - 2] == L'.' &&
               (end - 2 == base_ || text_[end - 3] == L'\\');
    }
    void Push(std::wstring_view name) {
        if (count_ != 0) text_ += L'\\';
        text_.append(name);
        ++count_;
    }
    void Pop() {
        text_.resize(count_ > 1 ? text_.rfind(L'\\') : base_);
        --count_;
    }

    std::wstring text_;
    std::wstring rootName_;
    bool rootDirectory_ = false;
    std::size_t base_ = 0;
    std::size_t count_ = 0;
};

}  // namespace

std::wstring LexicallyNormalPath(const std::wstring& path) {
    if (path.empty()) return std::wstring();
    // Its ".." parts could take away the NUL and the name before it, and the path would pass for
    // one that names a file.
    if (HoldsNul(path)) return path;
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
    std::wstring rootName = head.root_name().native();
    for (wchar_t& c : rootName) {
        if (c == L'/') c = L'\\';
    }
    std::size_t at = rootName.size();
    NormalPath out(path.size() + 1);
    out.SetRoot(rootName, at < path.size() && IsSeparator(path[at]));
    while (at < path.size() && IsSeparator(path[at])) ++at;
    const std::wstring_view text(path);
    while (at < path.size()) {
        std::size_t end = at;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        const std::wstring_view part = text.substr(at, end - at);
        at = end;
        while (at < path.size() && IsSeparator(path[at])) ++at;
        if (part == L"..") {
            out.DotDot();
        } else if (part == L".") {
            out.AppendSeparator();
        } else if (HasRootName(part) && part.substr(0, 2) != out.RootName()) {
            // A part with a drive of its own replaces what came before, as appending it would.
            out.SetRoot(part.substr(0, 2), false);
            if (part.size() > 2) out.AppendName(part.substr(2));
        } else {
            out.AppendName(HasRootName(part) ? part.substr(2) : part);
        }
        // A separator that ends the path: the library's empty last part.
        if (at == path.size() && end != path.size()) out.AppendSeparator();
    }
    return out.Finish();
}

std::wstring LexicallyBelow(const std::wstring& path, const std::wstring& root) {
    if (root.empty()) return {};
    std::wstring base = LexicallyNormalPath(root);
    if (base.back() != L'\\') base += L'\\';
    const std::wstring normal = LexicallyNormalPath(path);
    if (normal.size() <= base.size() || FoldAscii(normal.substr(0, base.size())) != FoldAscii(base)) return {};
    return normal.substr(base.size());
}

}  // namespace qor
