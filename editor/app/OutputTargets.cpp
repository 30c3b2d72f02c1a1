// Outputs of the active map written into the folders the settings name for them, and the
// guard of the lower-case mode against names that differ only in case.

#include "editor/app/OutputTargets.h"

#include <windows.h>

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "assets/LowercaseNames.h"
#include "assets/ResourceReferences.h"
#include "core/EnvironmentFaceNames.h"
#include "core/FileIo.h"
#include "core/OutputFiles.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

// Message for lower-case mode when an existing name differs only in case; the write is refused
// before any file is touched.
constexpr wchar_t kCaseClash[] = L"Lowercase export requires a new output folder; existing files were not changed.";

// Both slash kinds count, so "C:/maps" and "C:\maps" are split and checked the same way.
bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "X:\" or "X:/", or a network or device path ("\\server\...", "\\?\...", "\\.\...").
bool IsAbsoluteRoot(const std::wstring& root) {
    // Only an ASCII letter counts as a drive, and the separator is required, so "d:" or "d:maps"
    // is rejected.
    const bool drive = root.size() >= 3 &&
                       ((root[0] >= L'A' && root[0] <= L'Z') || (root[0] >= L'a' && root[0] <= L'z')) &&
                       root[1] == L':' && IsSeparator(root[2]);
    // Two leading separators must be followed by a non-separator, so three separators in a row are
    // not taken as a root name.
    const bool rootName = root.size() >= 3 && IsSeparator(root[0]) && IsSeparator(root[1]) && !IsSeparator(root[2]);
    return drive || rootName;
}

// Splits on either separator and drops empty pieces, so "a\\b//c\" gives {"a","b","c"}, and an
// empty or all-separator path gives no components.
std::vector<std::wstring> Components(const std::wstring& path) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        if (end > start) parts.push_back(path.substr(start, end - start));
        // Steps one past the separator; after the last piece start passes the end and the loop
        // stops.
        start = end + 1;
    }
    return parts;
}

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    // Ordinal comparison with case ignored (last argument TRUE), so no locale rules take part in
    // deciding a clash.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// Three outcomes let callers tell an absent name, which leaves the path free, from a listing that
// could not be read, which is treated as not free.
enum class Lookup { kNone, kFound, kFailed };

// The first entry of `folder` whose name equals `name` ignoring case.
Lookup FindEntryIgnoringCase(const std::wstring& folder, const std::wstring& name, WIN32_FIND_DATAW& entry) {
    // Every entry is listed with the pattern folder\* and compared by SameIgnoringCase, so
    // matching follows that ordinal rule and not the file system's own.
    const std::wstring pattern = JoinPath(folder, L"*");
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    // A listing with no match reports ERROR_FILE_NOT_FOUND and means no entry; any other error is
    // kFailed.
    if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? Lookup::kNone : Lookup::kFailed;
    Lookup result = Lookup::kNone;
    do {
        // On a match the loop breaks with entry still holding that entry, which the caller reads
        // for its exact spelling and attributes.
        if (SameIgnoringCase(entry.cFileName, name)) {
            result = Lookup::kFound;
            break;
        }
    } while (FindNextFileW(find, &entry));
    // A full listing ends with ERROR_NO_MORE_FILES; any other error means it stopped early, so
    // absence is not proven.
    if (result == Lookup::kNone && GetLastError() != ERROR_NO_MORE_FILES) result = Lookup::kFailed;
    FindClose(find);
    return result;
}

// folder\<map name>\<relative name>, lower-cased below the folder in lower-case mode together
// with the resource paths inside a text file; every replaced file keeps a backup.
bool WriteIntoOutputFolder(const std::wstring& folder, const std::wstring& mapName, const std::wstring& relativeName,
                           const OutputPieces& pieces, bool lowercase, std::wstring& message) {
    std::wstring target = JoinPath(mapName, relativeName);
    // A map name such as ".." would lead out of the folder.
    if (mapName.empty() || !IsSafeRelativePath(target)) {
        message = L"Ungültige Map-Ausgabe.";
        return false;
    }
    if (!lowercase) return SafeWriteFile(JoinPath(folder, target), pieces, message);
    // Only the part below the folder is lower-cased; the folder text from the settings keeps its
    // case.
    target = LowercaseExportPath(target);
    if (!LowercasePathIsFree(folder, target)) {
        message = kCaseClash;
        return false;
    }
    // Files that are not text dependencies are written byte for byte under the lower-cased name.
    if (!IsTextDependency(relativeName)) return SafeWriteFile(JoinPath(folder, target), pieces, message);
    const bool ifl = LowerCaseExtension(relativeName) == L".ifl";
    std::string text;
    // The pieces are joined because the references inside a text file are rewritten over the whole
    // text.
    for (const std::string_view piece : pieces) text += piece;
    return SafeWriteFile(JoinPath(folder, target), LowercaseResourceReferences(text, ifl), message);
}

}  // namespace

bool LowercasePathIsFree(const std::wstring& root, const std::wstring& relativePath) {
    // Both checks come first, so a relative root or an unsafe relative path is never looked up on
    // disk.
    if (!IsAbsoluteRoot(root) || !IsSafeRelativePath(relativePath)) return false;
    std::wstring current = root;
    // Walks down one component at a time; current always names a folder already found with the
    // exact spelling and without a link.
    for (const std::wstring& component : Components(relativePath)) {
        const DWORD attributes = GetFileAttributesW(current.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = GetLastError();
            // Nothing below a missing folder can collide.
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
        WIN32_FIND_DATAW entry{};
        const Lookup lookup = FindEntryIgnoringCase(current, component, entry);
        if (lookup == Lookup::kFailed) return false;
        // No entry in any case means nothing below can clash, so the rest of the path is free.
        if (lookup == Lookup::kNone) return true;
        // An entry found in another case, e.g. component "maps" against existing "Maps", refuses
        // the path.
        if (component != entry.cFileName) return false;
        // A link could lead the write anywhere, also onto a name of another case.
        if (entry.dwFileAttributes == INVALID_FILE_ATTRIBUTES ||
            (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return false;
        }
        current = JoinPath(current, entry.cFileName);
    }
    return true;
}

bool WriteMapOutputPieces(const EditorApp& app, const std::wstring& relativeName, const OutputPieces& pieces,
                          const std::wstring& outputFolder, std::wstring& message) {
    // An empty output folder writes into the map's own folder via WriteMapOutputFile; an exception
    // thrown there becomes this message and false.
    if (outputFolder.empty()) {
        try {
            return WriteMapOutputFile(app.Document.folderPath, relativeName, pieces, message);
        } catch (const std::exception&) {
            message = L"Ausgabeziel konnte nicht geprüft werden.";
            return false;
        }
    }
    // A named output folder needs a loaded map, because the map name forms the subfolder.
    if (!app.IsMapLoaded() || !IsSafeRelativePath(relativeName)) {
        message = L"Ungültige Map-Ausgabe.";
        return false;
    }
    return WriteIntoOutputFolder(outputFolder, app.Document.mapName, relativeName, pieces, app.LowercaseFileNames,
                                 message);
}

bool EditorApp::WriteMapOutput(const std::wstring& relativeName, const std::string& bytes,
                               const std::wstring& outputFolder, std::wstring& message) {
    return WriteMapOutputPieces(*this, relativeName, OutputPieces{bytes}, outputFolder, message);
}

bool EditorApp::EnvironmentCopyText(const MapDocument& document, std::string& text, std::wstring& message) const {
    text.clear();
    // Nothing to copy returns true with empty text: no environment folder set, a map without
    // folder or no environment text.
    if (EnvironmentDirectory.empty() || document.folderPath.empty() || document.environmentText.empty()) return true;
    // The copy lies in its own folder: its face names must find, from there, the files that the
    // map's own text names.
    const std::wstring mapFolder = LowercaseFileNames ? LowercaseExportPath(document.mapName) : document.mapName;
    RelocatedEnvironment copy = RelocateEnvironmentText(document.environmentText, MapRoot, document.folderPath,
                                                        JoinPath(EnvironmentDirectory, mapFolder));
    const std::wstring refused = copy.FirstRefused();
    if (!refused.empty()) {
        message = kUnwritableSkyboxFace + refused;
        return false;
    }
    text = std::move(copy.text);
    return true;
}

bool EditorApp::WriteEnvironmentCopy(const MapDocument& document, const std::string& text, std::wstring& message) {
    // Empty text from EnvironmentCopyText means nothing to write, which counts as success.
    if (text.empty()) return true;
    return WriteIntoOutputFolder(EnvironmentDirectory, document.mapName, L"Environment.msenv", OutputPieces{text},
                                 LowercaseFileNames, message);
}

bool EditorApp::ExportEnvironmentCopy(const MapDocument& document, std::wstring& message) {
    std::string text;
    // The text is built and checked before anything is written; a refused face skips the write,
    // and both steps share message.
    return EnvironmentCopyText(document, text, message) && WriteEnvironmentCopy(document, text, message);
}

}  // namespace qor
