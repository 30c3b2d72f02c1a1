#include "cli/DdsTargets.h"

#include <windows.h>

#include <filesystem>

#include "assets/WideText.h"
#include "cli/CliErrors.h"
#include "cli/CliText.h"
#include "cli/PathForms.h"
#include "core/FileIo.h"

namespace qor::cli {

namespace {

// The extension from the last "." of the file name, so ".dds" alone counts too.
bool HasDdsExtension(const std::wstring& path) {
    const std::size_t nameStart = path.find_last_of(L"\\/");
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (nameStart != std::wstring::npos && dot < nameStart)) return false;
    return ToLowerCase(path.substr(dot)) == L".dds";
}

// Depth first in the order the folder lists its entries. Entries that cannot be listed are
// skipped; linked folders are not followed, so a link back to a parent cannot loop.
void WalkFolder(const std::wstring& folder, const std::wstring& base, std::vector<DdsTarget>& targets) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(JoinPath(folder, L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = JoinPath(folder, name);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
            if (ToLowerCase(name) == L"_revizer_backup") continue;
            WalkFolder(path, base, targets);
        } else if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) && HasDdsExtension(name)) {
            targets.push_back({path, base});
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

std::wstring ParentFolder(const std::wstring& path) { return std::filesystem::path(path).parent_path().wstring(); }

}  // namespace

std::vector<DdsTarget> CollectDdsTargets(const std::vector<std::wstring>& arguments) {
    std::vector<DdsTarget> targets;
    for (const std::wstring& argument : arguments) {
        const std::wstring path = AbsoluteNormalPath(argument);
        if (IsRegularFile(path)) {
            if (!HasDdsExtension(path)) ThrowCliError("not a .dds file: " + Utf8FromWide(argument), kExitUsage);
            targets.push_back({path, ParentFolder(path)});
        } else if (IsDirectory(path)) {
            WalkFolder(path, path, targets);
        } else {
            ThrowCliError("not found: " + Utf8FromWide(argument), kExitUsage);
        }
    }
    return targets;
}

}  // namespace qor::cli
