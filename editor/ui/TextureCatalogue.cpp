/*
 * Keeps the catalogue of .dds terrain textures, each identified by a lower-cased normalised path
 * key, together with the user's favourites and named folders. Open resets everything and reads the
 * favourites file. StartScan then prepares a recursive walk of "terrainmaps", and the caller
 * advances it in time slices through ScanStep. Every texture enters through AddEntry, which keeps
 * `index` (key to position in `entries`) in step with `entries`. Favourites whose file is missing
 * wait in absentEntries so that Save can write them again; Save rewrites the whole file after each
 * folder change.
 */
#include "editor/ui/TextureCatalogue.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cwctype>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "assets/FavoritesFile.h"
#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/LexicalPath.h"
#include "editor/ui/LibraryRecords.h"

namespace qor {

namespace {

// Lower-cases each wide character with towlower, so two keys that differ only in case compare
// equal.
std::wstring LowerPath(std::wstring path) {
    std::transform(path.begin(), path.end(), path.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return path;
}

// Invalid UTF-8 gives an empty text.
std::wstring StrictUtf8ToWide(std::string_view bytes) {
    // Empty input and input too long for the int length that MultiByteToWideChar takes both give
    // an empty text before any conversion is tried.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::wstring();
    const int size = static_cast<int>(bytes.size());
    // This first call only measures. MB_ERR_INVALID_CHARS makes it return 0 on any invalid
    // sequence instead of substituting replacement characters.
    const int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (needed <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), needed) != needed) {
        return std::wstring();
    }
    return wide;
}

// Only the last path component is examined, so a dot in a folder name does not count. The
// comparison ignores case, so "Rock.DDS" qualifies while "maps\.dds" (dot at position 0) does not.
bool HasDdsExtension(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of(L'.');
    // A name that is only ".dds" has no extension.
    return dot != std::wstring::npos && dot != 0 && LowerPath(name.substr(dot)) == L".dds";
}

}  // namespace

// Normalises first and lower-cases second, so separator and case differences collapse into one
// key.
std::wstring TextureKey(const std::wstring& path) { return LowerPath(NormalizeMapFolder(path)); }

bool SamePathIgnoringCase(const std::wstring& a, const std::wstring& b) { return TextureKey(a) == TextureKey(b); }

std::wstring TextureSearchText(const std::wstring& text) { return LowerPath(text); }

// Starts with 8 buckets and a maximum load factor of 1, so the table rehashes as soon as it holds
// more keys than buckets.
TextureCatalogue::TextureCatalogue() : index(8) { index.max_load_factor(1.0f); }

TextureCatalogue::~TextureCatalogue() {
    scanIterator.reset();
    index.clear();
    assetRoot.clear();
    favouritesFile.clear();
    folders.clear();
    entries.clear();
}

// The scan comes with the texture browser; opening reads the favourites file.
void TextureCatalogue::Open(const std::wstring& root, const std::wstring& favorites, bool startScan, bool force) {
    // Reopening the same root and favourites file (compared by key) keeps what is already loaded
    // and scanned, and can only start a scan. `force` skips this check and reloads from scratch.
    if (opened && !force && SamePathIgnoringCase(root, assetRoot) && SamePathIgnoringCase(favorites, favouritesFile)) {
        if (startScan) StartScan();
        return;
    }
    assetRoot = root;
    favouritesFile = favorites;
    scanIterator.reset();
    scanning = false;
    scanComplete = false;
    opened = true;
    entries.clear();
    absentEntries.clear();
    index.clear();
    // "Favoriten" is always the first folder, and DeleteFolder refuses to remove it.
    folders.assign(1, L"Favoriten");
    ReadFavoritesFile();
    if (startScan) StartScan();
}

void TextureCatalogue::ReadFavoritesFile() {
    std::string bytes;
    if (!ReadWholeFile(favouritesFile, bytes)) return;
    // Looked up per line: a long list must not be searched from the start each time.
    std::unordered_set<std::wstring> knownFolders(folders.begin(), folders.end());
    std::unordered_map<std::wstring, std::size_t> absentByKey;
    std::unordered_set<std::wstring> checkedMissing;
    for (std::size_t i = 0; i < absentEntries.size(); ++i) absentByKey.emplace(absentEntries[i].key, i);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string_view line(bytes.data() + start, end - start);
        // Moves past the newline. A last line without one ends at the buffer's end, and start then
        // exceeds size, which ends the loop.
        start = end + 1;
        // Accepts CRLF endings, which Save writes, as well as bare LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t tab = line.find('\t');
        // A line without a tab is ignored. Invalid UTF-8 in the tag or value turns that part into
        // empty text.
        if (tab == std::string_view::npos) continue;
        const std::wstring tag = StrictUtf8ToWide(line.substr(0, tab));
        const std::wstring value = StrictUtf8ToWide(line.substr(tab + 1));
        if (tag == L"@folder") {
            // Repeated folder names are dropped; first-seen order is kept.
            if (!value.empty() && knownFolders.insert(value).second) folders.push_back(value);
        } else if (value.size() <= kLongestWindowsPath) {  // a longer one names nothing
            // "@file" marks a plain favourite with no folder. Any other tag is itself the folder
            // name, and such a line also makes the texture a favourite through AddEntry.
            const std::wstring folder = tag == L"@file" ? std::wstring() : tag;
            const std::wstring key = TextureKey(value);
            // A texture found missing on an earlier line is not looked for on disk again.
            if (checkedMissing.count(key) == 0 && !AddEntry(value, true, true) && index.count(key) == 0) {
                checkedMissing.insert(key);
            }
            const auto found = index.find(key);
            if (found != index.end()) {
                // A later folder line overrides an earlier one. An "@file" line (empty folder)
                // never clears a folder.
                if (!folder.empty()) entries[static_cast<std::size_t>(found->second)].folder = folder;
            } else if (HasDdsExtension(value)) {
                KeepAbsentLine(value, key, folder, absentByKey);
            }
        }
    }
}

void TextureCatalogue::KeepAbsentLine(const std::wstring& path, const std::wstring& key, const std::wstring& folder,
                                      std::unordered_map<std::wstring, std::size_t>& absentByKey) {
    // emplace finds an existing key instead of inserting. The first path spelling is kept, and a
    // later non-empty folder replaces the stored one.
    const auto found = absentByKey.emplace(key, absentEntries.size());
    if (!found.second) {
        if (!folder.empty()) absentEntries[found.first->second].folder = folder;
        return;
    }
    absentEntries.push_back(TextureCatalogueEntry{path, folder, true, key});
}

void TextureCatalogue::StartScan() {
    // One scan per open: scanComplete stays true until Open reloads, so later calls do nothing.
    if (!opened || scanning || scanComplete) return;
    ++scansStarted;
    std::error_code error;
    auto iterator = std::make_shared<std::filesystem::recursive_directory_iterator>(
        std::filesystem::path(assetRoot) / L"terrainmaps",
        std::filesystem::directory_options::skip_permission_denied, error);
    // An error or an empty "terrainmaps" marks the scan complete without ever setting `scanning`,
    // so ScanStep returns false at once.
    if (error || *iterator == std::filesystem::recursive_directory_iterator()) {
        scanComplete = true;
        return;
    }
    scanIterator = std::move(iterator);
    scanning = true;
}

bool TextureCatalogue::ScanStep(double budgetMs) {
    if (!scanning || !scanIterator) return false;
    const auto start = std::chrono::steady_clock::now();
    bool added = false;
    // The current element is handled before the time check, so every call processes at least one
    // element even with a zero budget.
    auto& iterator = *scanIterator;
    for (;;) {
        std::error_code error;
        const std::filesystem::directory_entry& element = *iterator;
        // Elements whose type cannot be read are skipped rather than ending the scan.
        if (element.is_regular_file(error) && !error) {
            const std::wstring path = element.path().wstring();
            if (HasDdsExtension(path)) {
                const std::size_t before = entries.size();
                // No existence check is needed here because the walk has just found the file.
                // Already known keys are refused by AddEntry and do not count as added.
                AddEntry(path, false, false);
                added = added || entries.size() > before;
            }
        }
        iterator.increment(error);
        // An increment error ends the scan the same way reaching the end does; elements not yet
        // visited are not added.
        if (error || iterator == std::filesystem::recursive_directory_iterator()) break;
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        // Out of time: the scan stays active, and the next call resumes from the iterator's
        // position.
        if (spent.count() >= budgetMs) return added;
    }
    scanIterator.reset();
    scanning = false;
    scanComplete = true;
    return added;
}

bool TextureCatalogue::AddTexture(const std::wstring& texturePath, bool favorite) {
    return AddEntry(texturePath, favorite, true);
}

void TextureCatalogue::AddSlotTextures(const std::vector<TextureSlot>& slots) {
    // Each slot texture is offered as a non-favourite. AddEntry refuses empty paths, non-.dds
    // paths, known keys and missing files.
    for (const TextureSlot& slot : slots) AddTexture(slot.texturePath.Openable(), false);
}

bool TextureCatalogue::AddEntry(const std::wstring& texturePath, bool favorite, bool checkExists) {
    // The cheap checks run first. The index lookup comes before the disk check, so a known path
    // never touches the disk.
    if (texturePath.empty() || !HasDdsExtension(texturePath)) return false;
    std::wstring key = TextureKey(texturePath);
    if (index.count(key) != 0) return false;
    if (checkExists && !IsRegularFile(texturePath)) return false;
    // The index stores a position in `entries`. Entries are only ever appended and both containers
    // are cleared together in Open, so the positions stay valid.
    index.emplace(key, static_cast<std::int32_t>(entries.size()));
    entries.push_back(TextureCatalogueEntry{texturePath, std::wstring(), favorite, std::move(key)});
    return true;
}

bool TextureCatalogue::CreateFolder(const std::wstring& folderName) {
    // CR, LF or TAB would break the tab-separated line format of the favourites file.
    if (folderName.empty() || folderName.find_first_of(L"\r\n\t") != std::wstring::npos) return false;
    // Saves even when the folder already existed.
    if (std::find(folders.begin(), folders.end(), folderName) == folders.end()) folders.push_back(folderName);
    return Save();
}

bool TextureCatalogue::AddToFolder(const std::wstring& texturePath, const std::wstring& folderName) {
    // The result is ignored. A texture that was already known, or has just been added, is found by
    // the loop below; one that could not be added is not, and false is returned without saving.
    AddEntry(texturePath, true, true);
    if (!folderName.empty() && std::find(folders.begin(), folders.end(), folderName) == folders.end()) {
        folders.push_back(folderName);
    }
    for (TextureCatalogueEntry& entry : entries) {
        if (!SamePathIgnoringCase(entry.path, texturePath)) continue;
        entry.folder = folderName;
        return Save();
    }
    return false;
}

bool TextureCatalogue::DeleteFolder(const std::wstring& folderName) {
    // The lower-case comparison refuses "Favoriten" in any spelling of case.
    if (folderName.empty() || LowerPath(folderName) == L"favoriten" ||
        std::find(folders.begin(), folders.end(), folderName) == folders.end()) {
        return false;
    }
    std::error_code error;
    // If it cannot be determined whether the file exists, the deletion is refused rather than
    // risked without a backup.
    const bool exists = std::filesystem::exists(favouritesFile, error);
    if (error) return false;
    if (exists) {
        // A second deletion within one tick finds the first one's backup: it gets a name of its
        // own rather than a refusal, and no backup is ever overwritten.
        const std::wstring backup = favouritesFile + L".before-folder-delete-" + std::to_wstring(GetTickCount64());
        bool copied = CopyFileW(favouritesFile.c_str(), backup.c_str(), TRUE) != FALSE;
        // Tries suffixes -2 to -99, only while the failure is ERROR_FILE_EXISTS. Any other copy
        // error refuses the deletion.
        for (int n = 2; !copied && n <= 99 && GetLastError() == ERROR_FILE_EXISTS; ++n) {
            copied = CopyFileW(favouritesFile.c_str(), (backup + L"-" + std::to_wstring(n)).c_str(), TRUE) != FALSE;
        }
        if (!copied) return false;
    }
    const std::vector<std::wstring> foldersBefore = folders;
    std::vector<TextureCatalogueEntry*> changed;
    // Absent favourites lose the folder too, so the deleted folder cannot come back from their
    // lines. The collected pointers stay valid because neither vector changes size before the
    // restore.
    for (auto* list : {&entries, &absentEntries}) {
        for (TextureCatalogueEntry& entry : *list) {
            if (entry.folder != folderName) continue;
            entry.folder.clear();
            changed.push_back(&entry);
        }
    }
    folders.erase(std::remove(folders.begin(), folders.end(), folderName), folders.end());
    if (Save()) return true;
    // Undo after a failed save: the old folder list and every changed entry's folder come back, so
    // memory matches the file on disk again.
    folders = foldersBefore;
    for (TextureCatalogueEntry* entry : changed) entry->folder = folderName;
    return false;
}

bool TextureCatalogue::Save() const {
    std::string bytes;
    const auto line = [&bytes](const std::wstring& tag, const std::wstring& value) {
        bytes += WideToUtf8(tag);
        bytes += '\t';
        bytes += WideToUtf8(value);
        bytes += "\r\n";
    };
    // Folder lines come first and in order, so empty folders survive a reload.
    for (const std::wstring& folder : folders) line(L"@folder", folder);
    const auto entryLines = [&line](const TextureCatalogueEntry& entry) {
        // An entry can produce two lines, an "@file" line and a folder line. Entries that are
        // neither favourite nor in a folder, such as plain scan results, are not written at all.
        if (entry.favourite) line(L"@file", entry.path);
        if (!entry.folder.empty()) line(entry.folder, entry.path);
    };
    for (const TextureCatalogueEntry& entry : entries) entryLines(entry);
    for (const TextureCatalogueEntry& entry : absentEntries) {
        // An absent favourite whose key has since been found is already written through `entries`,
        // so it is skipped to avoid a duplicate line.
        if (index.count(entry.key) == 0) entryLines(entry);
    }
    // Through a temporary file: a write that fails half-way leaves the old list whole.
    return !favouritesFile.empty() && ReplaceFileContent(favouritesFile, bytes);
}

}  // namespace qor
