/*
 * Finds map folders with a breadth-first walk from a root. Each folder taken from the queue is
 * first tested for Setting.txt. Its sub-folders are then queued one level deeper until the depth
 * limit is reached. Backup folders are never entered. The collected paths are sorted by their
 * case-folded last component and freed of exact duplicates.
 */
#include "core/MapFolderScan.h"

#include <windows.h>

#include <algorithm>
#include <deque>
#include <string_view>
#include <utility>

#include "core/AsciiCase.h"
#include "core/FileIo.h"

namespace qor {

namespace {

// Saves keep their backups here: copies of map files that must not be listed as maps.
constexpr wchar_t kBackupFolderName[] = L"_revizer_backup";

// The last component, ignoring separators at the end.
std::wstring_view LastComponent(const std::wstring& path) {
    std::wstring_view view(path);
    while (!view.empty() && (view.back() == L'\\' || view.back() == L'/')) view.remove_suffix(1);
    const std::size_t separator = view.find_last_of(L"\\/");
    return separator == std::wstring_view::npos ? view : view.substr(separator + 1);
}

// Sub-folders in listing order; entries that cannot be read are left out.
std::vector<std::wstring> SubFolders(const std::wstring& folder) {
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry;
    HANDLE search =
        FindFirstFileExW(JoinPath(folder, L"*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
        const std::wstring name = entry.cFileName;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || name == L"." || name == L"..") continue;
        // The folded name is compared with the all-lower-case constant, so a backup folder is
        // skipped whatever the case of its A to Z letters.
        if (FoldAscii(name) == kBackupFolderName) continue;
        found.push_back(JoinPath(folder, name));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

}  // namespace

bool IsMapFolder(const std::wstring& folder) {
    // An empty text would name the drive's root folder.
    if (folder.empty()) return false;
    return IsRegularFile(JoinPath(folder, L"Setting.txt")) || IsRegularFile(JoinPath(folder, L"setting.txt"));
}

bool CompareMapFolderNames(const std::wstring& a, const std::wstring& b) {
    const std::wstring_view nameA = LastComponent(a);
    const std::wstring_view nameB = LastComponent(b);
    const auto foldedLess = [](wchar_t x, wchar_t y) { return FoldAscii(x) < FoldAscii(y); };
    // The two folded comparisons together tell "less", "greater" and "equal ignoring case" apart.
    // Only names that are equal this way fall through to the plain whole-path comparison, which
    // keeps a strict weak ordering.
    if (std::lexicographical_compare(nameA.begin(), nameA.end(), nameB.begin(), nameB.end(), foldedLess)) return true;
    if (std::lexicographical_compare(nameB.begin(), nameB.end(), nameA.begin(), nameA.end(), foldedLess)) return false;
    return a < b;
}

std::vector<std::wstring> ScanMapFolders(const std::wstring& root, int depthLimit) {
    std::vector<std::wstring> maps;
    if (!IsDirectory(root)) return maps;
    std::deque<std::pair<std::wstring, int>> queue{{root, 0}};
    while (!queue.empty()) {
        auto [folder, depth] = std::move(queue.front());
        queue.pop_front();
        if (IsMapFolder(folder)) maps.push_back(folder);
        // The map test runs before the depth test, so folders at exactly depthLimit are still
        // checked but never descended into. With depthLimit 0, only the root itself is tested.
        if (depth >= depthLimit) continue;
        for (std::wstring& sub : SubFolders(folder)) queue.emplace_back(std::move(sub), depth + 1);
    }
    std::sort(maps.begin(), maps.end(), CompareMapFolderNames);
    // Identical paths compare equal under CompareMapFolderNames and therefore end up adjacent
    // after the sort, so unique removes every repeat.
    maps.erase(std::unique(maps.begin(), maps.end()), maps.end());
    return maps;
}

}  // namespace qor
