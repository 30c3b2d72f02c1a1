/*
 * Holds the shared state of one export and the path helpers the stages use to stay inside the
 * output root. Two kinds of test live here: text-only ones (PathElements, RelativeBelow,
 * PlaceBelowRoot) that split paths into elements and compare them ignoring ASCII case, and
 * file-system ones (FinalPath, CrossesNoLink, IsInsideOutput) that resolve links or look for
 * reparse points. ReplaceExportFile and CreateFolderInside combine both before they write.
 * CopyExportFileOnce keeps a source|destination set on top of CopyExportFile so repeated requests
 * cost nothing.
 */
#include "assets/ExportWork.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "assets/MapExport.h"
#include "assets/WideText.h"
#include "core/CheckedFiles.h"
#include "core/DevicePaths.h"
#include "core/FileIo.h"
#include "core/LexicalPath.h"

namespace qor {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The names of a path with its drive or server, without separators and "." elements.
std::vector<std::wstring> PathElements(const std::wstring& path) {
    std::vector<std::wstring> elements;
    for (const std::filesystem::path& element : std::filesystem::path(path)) {
        std::wstring text = element.wstring();
        if (text == L"." || std::all_of(text.begin(), text.end(), IsSeparator)) continue;
        elements.push_back(std::move(text));
    }
    return elements;
}

// Compares only the first count elements of each; callers make sure both have that many.
bool SameElements(const std::vector<std::wstring>& a, const std::vector<std::wstring>& b, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (CompareIgnoringAsciiCase(a[i], b[i]) != 0) return false;
    }
    return true;
}

bool SamePathElements(const std::wstring& a, const std::wstring& b) {
    const std::vector<std::wstring> first = PathElements(a);
    const std::vector<std::wstring> second = PathElements(b);
    // Two empty element lists do not match, so an empty path equals nothing.
    return !first.empty() && first.size() == second.size() && SameElements(first, second, first.size());
}

std::wstring ParentFolder(const std::wstring& path) {
    std::size_t end = path.size();
    while (end > 0 && IsSeparator(path[end - 1])) --end;
    const std::size_t separator = path.find_last_of(L"\\/", end == 0 ? 0 : end - 1);
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

// No folder between the root and `folder` is a link or junction. Resolving the final path is
// not enough on its own: Wine reports a path through a host link as it was opened.
bool CrossesNoLink(const std::wstring& outputRoot, const std::wstring& folder) {
    const std::wstring relative = RelativeBelow(folder, outputRoot);
    // When the folder is not strictly below the root it passes only if it is the root itself.
    if (relative.empty()) return SamePathElements(folder, outputRoot);
    std::wstring current = outputRoot;
    // Each step from the root down is checked, so a junction at any level is caught; an element
    // that does not exist counts as no link.
    for (const std::wstring& element : PathElements(relative)) {
        current = JoinPath(current, element);
        const DWORD attributes = GetFileAttributesW(current.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return false;
    }
    return true;
}

// The existing folder lies in the output root, and does so also with links resolved.
bool IsInsideOutput(const std::wstring& outputRoot, const std::wstring& existingFolder) {
    if (!CrossesNoLink(outputRoot, existingFolder)) return false;
    // Resolved paths are compared as well, so the text test and the resolved test must both agree.
    const std::wstring root = FinalPathOrSelf(outputRoot);
    const std::wstring folder = FinalPathOrSelf(existingFolder);
    return SamePathElements(folder, root) || !RelativeBelow(folder, root).empty();
}

}  // namespace

ExportWork::ExportWork(const std::wstring& assetRootPath, const std::wstring& outputRoot, bool lowercaseNames,
                       const std::function<bool()>& cancelCallback, MapExportResult& exportResult)
    : assetRoot(assetRootPath),
      assetFolder(JoinPath(outputRoot, L"vira work")),
      lowercase(lowercaseNames),
      cancel(cancelCallback),
      result(exportResult),
      copy{cancel, result, lowercase, registry} {}

bool ExportWork::Cancelled() {
    // An empty callback never cancels; once it answers true, result.cancelled is set.
    if (!cancel || !cancel()) return false;
    result.cancelled = true;
    return true;
}

std::wstring ExportPathKey(const std::wstring& path) {
    // Core's form keeps a path with a NUL whole: folded, it could share the key of the file its
    // ".." parts lead back to, and hide behind it or mark it done.
    return ToLowerCase(LexicallyNormalPath(path));
}

bool CopyExportFileOnce(ExportWork& work, const WrittenPath& source, const std::wstring& destination) {
    // Keyed on the shown source and the destination, so one source sent to two destinations is
    // copied twice, while two spellings of one pair count once.
    std::wstring key = ExportPathKey(source.Shown());
    key += L'|';
    key += ExportPathKey(destination);
    if (work.copiedFiles.count(key) != 0) return true;
    // A failed copy is not recorded, so a later request for the same pair tries again.
    if (!CopyExportFile(work.copy, source, destination)) return false;
    work.copiedFiles.insert(std::move(key));
    return true;
}

std::wstring PlaceBelowRoot(const std::wstring& path, const std::wstring& root) {
    return RelativeBelow(LexicallyNormalPath(path), LexicallyNormalPath(root));
}

bool IsUsableRelativeName(const std::wstring& relative) {
    if (relative.empty() || std::filesystem::path(relative).is_absolute()) return false;
    // Only a leading ".." is refused: ..\a fails, a\..\b passes.
    return !(relative.size() >= 2 && relative[0] == L'.' && relative[1] == L'.');
}

std::wstring LastPathComponent(const std::wstring& path) {
    std::size_t end = path.size();
    while (end > 0 && IsSeparator(path[end - 1])) --end;
    const std::size_t separator = path.find_last_of(L"\\/", end == 0 ? 0 : end - 1);
    const std::size_t start = separator == std::wstring::npos || end == 0 ? 0 : separator + 1;
    return path.substr(start, end - start);
}

bool FinalPath(const std::wstring& path, std::wstring& final) {
    // Paths that NamesNoFile rejects are never opened.
    if (NamesNoFile(path)) return false;
    FileHandle handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.Valid()) return false;
    // Starts at MAX_PATH; when that is too small the call returns the size needed, the buffer
    // grows to it and the second attempt normally fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = GetFinalPathNameByHandleW(handle.Get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return false;
        // On success the length excludes the terminator, so it must be below the buffer size.
        if (length < buffer.size()) {
            final.assign(buffer.data(), length);
            // Without the long-path prefix, so that it compares with the other paths here.
            if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) {
                // \\?\UNC\server\share becomes \\server\share; a drive path just loses \\?\.
                final.replace(0, 8, L"\\\\");
            } else if (final.rfind(L"\\\\?\\", 0) == 0) {
                final.erase(0, 4);
            }
            return true;
        }
        buffer.resize(length + 1);
    }
    return false;
}

std::wstring FinalPathOrSelf(const std::wstring& path) {
    std::wstring final;
    return FinalPath(path, final) ? final : path;
}

std::wstring RelativeBelow(const std::wstring& path, const std::wstring& root) {
    const std::vector<std::wstring> pathElements = PathElements(path);
    const std::vector<std::wstring> rootElements = PathElements(root);
    // The path must have more elements than the root, so the root itself gives empty;
    // C:\Out\maps\a.dds under c:\out gives maps\a.dds.
    if (rootElements.empty() || pathElements.size() <= rootElements.size() ||
        !SameElements(pathElements, rootElements, rootElements.size())) {
        return {};
    }
    std::wstring relative;
    for (std::size_t i = rootElements.size(); i < pathElements.size(); ++i) {
        // A ".." anywhere after the root makes the result empty, since it could lead back out.
        if (pathElements[i] == L"..") return {};
        if (!relative.empty()) relative += L'\\';
        relative += pathElements[i];
    }
    return relative;
}

bool ReplaceExportFile(const std::wstring& outputRoot, const std::wstring& path, std::string_view bytes) {
    // The search and the removal below would act on the name cut at a NUL.
    if (NamesNoFile(path) || !IsInsideOutput(outputRoot, ParentFolder(path))) return false;
    std::wstring target = path;
    WIN32_FIND_DATAW found;
    // Finding the entry gives its name as stored, so the new file keeps that spelling; the entry
    // itself is deleted rather than anything it leads to.
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        target = JoinPath(ParentFolder(path), found.cFileName);
        FindClose(search);
        DeleteFileW(target.c_str());  // a failure shows as the creation failing
    }
    unsigned long error = 0;
    // kCreateNew fails if something is still at the name, so nothing is written through an entry
    // left in place.
    return WriteWholeFile(target, bytes, WriteMode::kCreateNew, error);
}

bool CreateFolderInside(const std::wstring& outputRoot, const std::wstring& folder) {
    if (NamesNoFile(folder)) return false;
    std::wstring existing = folder;
    while (!existing.empty() && !PathEntryExists(existing)) existing = ParentFolder(existing);
    // Nothing existing at all, or an existing part outside the root, refuses the whole creation.
    if (existing.empty() || !IsInsideOutput(outputRoot, existing)) return false;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder), error);
    // The error code is ignored; the result is whether the folder exists afterwards, which also
    // covers one that existed already.
    return IsDirectory(folder);
}

bool PathEntryExists(const std::wstring& path) {
    return !NamesNoFile(path) && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace qor
