// The map favourites: the star of a map row and its file next to the program, written
// through a temporary file with the previous content kept as ".bak".

#include <windows.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/LineReader.h"
#include "core/CheckedFiles.h"
#include "core/DevicePaths.h"
#include "core/FileIo.h"
#include "core/LexicalPath.h"
#include "core/TextHelpers.h"
#include "core/UserFiles.h"
#include "editor/app/EditorApp.h"
#include "editor/app/UserFileSaveHold.h"
#include "editor/ui/LibraryRecords.h"

namespace qor {

namespace {

// Strict UTF-8: false on any malformed sequence.
bool DecodeUtf8Line(std::string_view bytes, std::wstring& wide) {
    wide.clear();
    if (bytes.empty()) return true;
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
    const int size = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (needed <= 0) return false;
    wide.resize(static_cast<std::size_t>(needed));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), needed) == needed;
}

// Strict UTF-8 of a key: false on an unpaired surrogate.
bool EncodeUtf8Key(const std::wstring& key, std::string& bytes) {
    bytes.clear();
    if (key.empty()) return true;
    if (key.size() > static_cast<std::size_t>(INT_MAX)) return false;
    const int size = static_cast<int>(key.size());
    const int needed = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, key.data(), size, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return false;
    bytes.resize(static_cast<std::size_t>(needed));
    return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, key.data(), size, bytes.data(), needed, nullptr,
                               nullptr) == needed;
}

// The new content of the favourites file into `temp`; false when it cannot be written whole.
bool WriteFavoritesTemp(const std::wstring& temp, const MapFavoriteSet& favorites) {
    std::vector<std::wstring> keys(favorites.keys.begin(), favorites.keys.end());
    std::sort(keys.begin(), keys.end());
    std::string content;
    for (const std::wstring& key : keys) {
        std::string bytes;
        if (!EncodeUtf8Key(key, bytes)) return false;
        content += bytes;
        content += "\r\n";
    }
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = content.empty() ||
              (WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
               written == content.size());
    ok = FlushFileBuffers(file) && ok;
    return CloseHandle(file) && ok;
}

}  // namespace

MapFavoriteSet ReadMapFavoritesFile(const std::wstring& path) {
    MapFavoriteSet favorites;
    LineReader reader(path);
    std::string_view bytes;
    std::wstring wide;
    while (reader.Next(bytes)) {
        if (reader.LineWasCut()) continue;
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
        if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
        // A UTF-16 unit takes at most three bytes: a longer line is no path.
        if (bytes.empty() || bytes.size() > 3 * kLongestWindowsPath) continue;
        // A NUL cuts the name: the line names no folder, like one that is no UTF-8.
        if (!DecodeUtf8Line(bytes, wide) || wide.size() > kLongestWindowsPath || HoldsNul(wide)) continue;
        favorites.keys.insert(MapFolderKey(wide));
    }
    return favorites;
}

std::wstring EditorApp::MapFavoritesFile(const std::wstring& path) const {
    return path.empty() ? UserFileInExeFolder(UserFileKind::kMapFavorites) : path;
}

void EditorApp::LoadMapFavorites(const std::wstring& path) {
    MapFavorites = ReadMapFavoritesFile(MapFavoritesFile(path));
}

bool EditorApp::SaveMapFavorites(const std::wstring& path) {
    if (UserFileSavesHeld()) return true;
    const std::wstring target = MapFavoritesFile(path);
    const std::wstring temp = target + L".tmp";
    const std::wstring backup = target + L".bak";
    // A save that fails leaves no temporary file behind; target and ".bak" stay as they were.
    const auto fail = [&temp] {
        DeleteFileW(temp.c_str());
        return false;
    };
    if (!WriteFavoritesTemp(temp, MapFavorites)) return fail();
    const DWORD targetAttributes = GetFileAttributesW(target.c_str());
    if (targetAttributes == INVALID_FILE_ATTRIBUTES) {
        return MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) || fail();
    }
    // Windows refuses to replace a read-only file; some file systems would not, the user's flag still holds.
    if (targetAttributes & FILE_ATTRIBUTE_READONLY) return fail();
    std::string previousBackup;
    const bool hadBackup = ReadWholeFile(backup, previousBackup);
    if (!CopyFileOver(target, backup)) return fail();
    // The copy takes a read-only flag along; the backup must stay replaceable.
    const DWORD attributes = GetFileAttributesW(backup.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetFileAttributesW(backup.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    }
    if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    if (hadBackup) {
        unsigned long ignored = 0;
        WriteWholeFile(backup, previousBackup, WriteMode::kTruncateAndFlush, ignored);
    } else {
        DeleteFileW(backup.c_str());
    }
    return fail();
}

void EditorApp::ToggleMapFavorite(std::size_t mapIndex, bool save) {
    if (mapIndex >= MapLibrary.size()) return;
    const std::wstring key = MapFolderKey(MapLibrary[mapIndex].path);
    const bool removed = MapFavorites.keys.erase(key) != 0;
    if (!removed) MapFavorites.keys.insert(key);
    if (save && !SaveMapFavorites()) {
        if (removed) {
            MapFavorites.keys.insert(key);
        } else {
            MapFavorites.keys.erase(key);
        }
        StatusText = L"Karten-Favoriten konnten nicht gespeichert werden.";
        return;
    }
    RebuildLibraryList();
    if (IsMapLoaded()) {
        const std::filesystem::path open(Document.folderPath);
        for (std::size_t row = 0; row < VisibleMapRows.size(); ++row) {
            if (std::filesystem::path(MapLibrary[static_cast<std::size_t>(VisibleMapRows[row])].path) == open) {
                SelectedMap = static_cast<int>(row);
            }
        }
    }
    StatusText = removed ? L"Karte aus Favoriten entfernt."
                         : L"Karte zu Favoriten hinzugefügt. Der Stern lädt oder ändert die Map nicht.";
}

}  // namespace qor
