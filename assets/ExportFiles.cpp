/*
 * Copies single files into a map export behind a chain of checks: cancel, a destination below the
 * output root on text, a source that is a regular file, in lowercase mode a registry that ties
 * each lower-cased destination to one source, and a containment test that resolves links before
 * any folder is made. After CopyFileW the copy may get its DDS header repaired and, in lowercase
 * mode, its resource references rewritten. Every failure becomes one line in result.missing
 * through Fail, and only a completed copy raises filesCopied. The registry lives for the whole
 * export, so its answers depend on earlier copies.
 */
#include "assets/ExportFiles.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "assets/ExportWork.h"
#include "assets/MapExport.h"
#include "assets/ResourceReferences.h"
#include "core/CheckedFiles.h"
#include "core/DdsHeader.h"
#include "core/FileIo.h"

namespace qor {

namespace {

namespace fs = std::filesystem;

// The path relative to `base`, compared on the text of the paths only.
std::wstring RelativeOnText(const std::wstring& path, const std::wstring& base) {
    // No file system access: C:\Out\maps\a.dds against C:\Out gives maps\a.dds, while a path on
    // another drive gives an empty string.
    return fs::path(path).lexically_relative(fs::path(base)).wstring();
}

// Errors that say the name leads nowhere, as opposed to access or sharing failures, which callers
// treat as failure or as an unknown state.
bool IsMissingError(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
           error == ERROR_BAD_PATHNAME;
}

// The canonical form of a path as far as it exists: the longest existing leading part with
// its links resolved, and the rest as written.
bool CanonicalAsFarAsExists(const std::wstring& path, std::wstring& canonical) {
    // The walk strips one missing element per round and keeps it in rest: for C:\Out\new\a.dds
    // with only C:\Out existing, rest ends as {a.dds, new}.
    fs::path existing = fs::path(path).lexically_normal();
    std::vector<fs::path> rest;
    while (GetFileAttributesW(existing.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // Any other error, such as access denied, gives up rather than guess whether the entry
        // exists.
        if (!IsMissingError(GetLastError())) return false;
        const fs::path parent = existing.parent_path();
        // Reaching the top without finding anything that exists fails; parent == existing stops
        // the loop at a root that is its own parent.
        if (parent.empty() || parent == existing) return false;
        rest.push_back(existing.filename());
        existing = parent;
    }
    std::wstring final;
    // Only the existing part can be resolved through links; the missing rest is kept as written.
    if (!FinalPath(existing.wstring(), final)) return false;
    fs::path result(final);
    // rest was gathered from the leaf upward, so it is appended in reverse to restore the order.
    for (auto part = rest.rbegin(); part != rest.rend(); ++part) result /= *part;
    canonical = result.wstring();
    return true;
}

// Whether `target`, once every link on its way is followed, lies inside `root`.
bool StaysInside(const std::wstring& target, const std::wstring& root) {
    std::wstring canonicalRoot;
    std::wstring canonicalTarget;
    if (!CanonicalAsFarAsExists(root, canonicalRoot) || !CanonicalAsFarAsExists(target, canonicalTarget)) return false;
    // Both sides are canonical, so a link inside the export that leads elsewhere shows up in the
    // relative path; failing to canonicalise either side counts as outside.
    return IsSafeRelativePath(RelativeOnText(canonicalTarget, canonicalRoot));
}

// kUnknown covers failures that say nothing about existence; CopyExportFile treats it like
// kPresent and does not write.
enum class Presence { kAbsent, kPresent, kUnknown };

Presence PresenceOf(const std::wstring& path) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return Presence::kPresent;
    return IsMissingError(GetLastError()) ? Presence::kAbsent : Presence::kUnknown;
}

bool FileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
    // Attribute-only access with all sharing flags lets files held open elsewhere still be
    // identified; backup semantics lets folders open too.
    FileHandle handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return handle.Valid() && GetFileInformationByHandle(handle.Get(), &info);
}

// Identity is volume serial plus file index, so two spellings of one file compare equal; if either
// cannot be opened they count as different.
bool SameFile(const std::wstring& a, const std::wstring& b) {
    BY_HANDLE_FILE_INFORMATION infoA{};
    BY_HANDLE_FILE_INFORMATION infoB{};
    return FileIdentity(a, infoA) && FileIdentity(b, infoB) &&
           infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber && infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
           infoA.nFileIndexLow == infoB.nFileIndexLow;
}

// Normalised, folded by LowercaseExportPath and given '/' separators, so two destinations
// differing only in separators or in folded case share one key.
std::wstring RegistryKey(const std::wstring& destination) {
    std::wstring key = LowercaseExportPath(fs::path(destination).lexically_normal().wstring());
    std::replace(key.begin(), key.end(), L'\\', L'/');
    return key;
}

// Appends the line and gives false, so that each failed step ends the copy in one statement.
bool Fail(MapExportResult& result, std::wstring line) {
    result.missing.push_back(std::move(line));
    return false;
}

}  // namespace

// emplace leaves an existing entry untouched, so the first source registered for a key stays its
// owner and later ones are compared with it.
int LowercaseNameRegistry::Register(const std::wstring& destination, const std::wstring& source) {
    const auto inserted = sources_.emplace(RegistryKey(destination), source);
    if (inserted.second) return kNew;
    return SameFile(inserted.first->second, source) ? kSameSource : kOtherSource;
}

// Only the part below the root is folded: C:\Out\Maps\A.DDS under C:\Out becomes C:\Out joined
// with LowercaseExportPath(Maps\A.DDS); the root itself comes back unchanged.
std::wstring ExportDestinationPath(const std::wstring& destination, const std::wstring& outputFolder, bool lowercase) {
    if (!lowercase) return destination;
    const std::wstring relative = RelativeOnText(destination, outputFolder);
    if (relative.empty() || relative == L".") return destination;
    return JoinPath(outputFolder, LowercaseExportPath(relative));
}

std::wstring ExportDestinationPath(const ExportCopyContext& context, const std::wstring& destination) {
    return ExportDestinationPath(destination, context.result.outputFolder, context.lowercase);
}

bool CopyExportFile(ExportCopyContext& context, const WrittenPath& written, const std::wstring& destination) {
    MapExportResult& result = context.result;
    // Checked before anything else, so a cancel adds no line to missing.
    if (context.cancel && context.cancel()) {
        result.cancelled = true;
        return false;
    }
    // Computed from the destination as given, before lowercasing; it is also the name listed for a
    // repaired DDS header.
    const std::wstring relative = RelativeOnText(destination, result.outputFolder);
    if (!IsSafeRelativePath(relative)) return Fail(result, L"Unsafe destination: " + destination);
    const std::wstring target = ExportDestinationPath(context, destination);
    // The source is tested before the registry records it, so a source that is not a regular file
    // leaves no key behind.
    if (!IsRegularFile(written.Openable())) return Fail(result, written.Shown());
    const std::wstring& source = written.Openable();

    if (context.lowercase) {
        switch (context.registry.Register(target, source)) {
            // This file already went to this name earlier in the export; success only if the copy
            // is really there.
            case LowercaseNameRegistry::kSameSource:
                if (IsRegularFile(target)) return true;
                return Fail(result, L"Lowercase filename collision: " + target);
            case LowercaseNameRegistry::kNew:
                // A new key whose target already exists, or whose presence cannot be told, is not
                // overwritten.
                if (PresenceOf(target) != Presence::kAbsent) return Fail(result, L"Output already exists: " + target);
                break;
            // kOtherSource: two different files would share one lower-cased name.
            default:
                return Fail(result, L"Lowercase filename collision: " + target);
        }
    }

    // Tested before any folder is made, so that a link inside the export cannot lead even a
    // folder creation out of it.
    if (!StaysInside(target, result.outputFolder)) return Fail(result, L"Unsafe destination: " + target);
    std::error_code error;
    // create_directories reports an existing folder without error, so only a real failure stops
    // the copy.
    fs::create_directories(fs::path(target).parent_path(), error);
    if (error) return Fail(result, target);

    // In lowercase mode CopyFileW is told to fail on an existing target, backing up the presence
    // test above; otherwise it overwrites.
    if (!CopyFileW(source.c_str(), target.c_str(), context.lowercase ? TRUE : FALSE)) return Fail(result, source);

    if (LowerCaseExtension(target) == L".dds") {
        // The check runs on the copy, so the source's header is never touched.
        const DdsFileStatus status = CheckDdsFile(target, false);
        if (status == DdsFileStatus::HeaderRepaired) result.repairedDdsHeaders.push_back(relative);
        if (status == DdsFileStatus::FileError) return Fail(result, L"Cannot repair DDS header: " + target);
    }

    // The source is read again rather than the copy, and the copy is rewritten only when
    // lowercasing changed something; .ifl files get their own flag.
    if (context.lowercase && IsTextDependency(source)) {
        std::string bytes;
        if (!ReadWholeFile(source, bytes)) return Fail(result, L"Cannot read text dependency: " + source);
        const std::string lowered = LowercaseResourceReferences(bytes, LowerCaseExtension(source) == L".ifl");
        unsigned long writeError = 0;
        if (lowered != bytes && !WriteWholeFile(target, lowered, WriteMode::kTruncateAndFlush, writeError)) {
            return Fail(result, L"Cannot write text dependency: " + target);
        }
    }

    // Reached only when every step succeeded, including any DDS repair and text rewrite.
    ++result.filesCopied;
    return true;
}

}  // namespace qor
