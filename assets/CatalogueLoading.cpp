#include <string_view>
#include <unordered_set>
#include <utility>

#include "assets/AssetCatalogue.h"
#include "assets/LeadingNumber.h"
#include "assets/LineReader.h"
#include "assets/PropertyFileList.h"
#include "assets/ResourcePaths.h"
#include "assets/WideText.h"
#include "core/AsciiCase.h"
#include "core/FileIo.h"
#include "core/TextHelpers.h"
#include "core/UserFiles.h"

namespace qor {

namespace {

// What separates the key of a property line from its value.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// `lowerKey` is lower case already.
bool KeyIs(std::string_view key, std::string_view lowerKey) {
    if (key.size() != lowerKey.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i] >= 'A' && key[i] <= 'Z' ? static_cast<char>(key[i] - 'A' + 'a') : key[i];
        if (c != lowerKey[i]) return false;
    }
    return true;
}

bool IsModelKey(std::string_view key) {
    return KeyIs(key, "buildingfile") || KeyIs(key, "dungeonblockfile") || KeyIs(key, "treefile") ||
           KeyIs(key, "effectfile") || KeyIs(key, "ambiencefile");
}

// The file name without its last extension; a name that is only an extension stays whole.
std::wstring StemOf(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    const std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

// The folder part of a file path, with its separator.
std::wstring FolderOf(const std::wstring& file) {
    const std::size_t separator = file.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : file.substr(0, separator + 1);
}

// The favourites file keys entries by relative path with '/' separators in ASCII lower case.
void ApplyFavorite(const std::unordered_map<std::wstring, std::wstring>& favoritesByPath, AssetEntry& entry) {
    if (favoritesByPath.empty()) return;
    std::wstring key = FoldAscii(entry.propertyRelativePath);
    for (wchar_t& c : key) {
        if (c == L'\\') c = L'/';
    }
    const auto found = favoritesByPath.find(key);
    if (found == favoritesByPath.end()) return;
    entry.favorite = true;
    entry.collection = found->second;
}

}  // namespace

bool AssetCatalogue::ParsePropertyFile(const std::wstring& path, const std::wstring& assetRoot, AssetEntry& entry) {
    LineReader reader(path);
    std::string_view line;
    // Lines cut for their length are damaged: at the top they make the file unusable, further
    // down they are skipped.
    if (!reader.Next(line) || reader.LineWasCut() || TrimmedView(line) != "YPRT") return false;
    std::uint64_t id = 0;
    if (!reader.Next(line) || reader.LineWasCut() || !ReadLeadingUnsigned64(TrimmedView(line), id)) return false;

    AssetEntry parsed;
    parsed.id = static_cast<std::uint32_t>(id);
    std::string model;
    while (reader.Next(line)) {
        const std::string_view text = TrimmedView(line);
        if (text.empty() || reader.LineWasCut()) continue;
        std::size_t keyEnd = 0;
        while (keyEnd < text.size() && !IsBlank(text[keyEnd])) ++keyEnd;
        const std::string_view key = text.substr(0, keyEnd);
        const std::string_view rest = text.substr(keyEnd);
        if (KeyIs(key, "propertyname")) {
            parsed.name = AnsiToWideWithFallback(TrimQuotedValue(rest));
        } else if (KeyIs(key, "propertytype")) {
            parsed.type = AnsiToWideWithFallback(TrimQuotedValue(rest));
        } else if (IsModelKey(key)) {
            model = TrimQuotedValue(rest);
        }
    }
    if (model.empty()) return false;

    parsed.propertyPath = path;
    parsed.propertyRelativePath = RelativeToRoot(path, assetRoot);
    const WrittenPath modelPath = ResolveResourcePath(model, assetRoot, std::wstring());
    parsed.modelPath = modelPath.Shown();
    parsed.modelRelativePath = RelativeToRoot(parsed.modelPath, assetRoot);
    // A share or device named by the file is never looked at, so the entry stays hidden.
    parsed.modelPresent = IsRegularFileFollowingLinks(modelPath.Openable());
    if (parsed.name.empty()) parsed.name = StemOf(path);
    if (parsed.type.empty()) parsed.type = L"Unknown";
    entry = std::move(parsed);
    return true;
}

bool AssetCatalogue::Load(const std::wstring& assetRoot, const std::wstring& favoritesFile, std::wstring& status,
                          bool forceRebuild) {
    Clear();
    root = assetRoot;
    LoadFavorites(favoritesFile);
    const std::wstring cacheFile = UserFilePath(FolderOf(favoritesFile), UserFileKind::kAssetCache);

    if (!forceRebuild && IsRegularFile(cacheFile) && ReadCache(cacheFile, assetRoot)) {
        for (AssetEntry& entry : entries) ApplyFavorite(favoritesByPath, entry);
        SortAndIndex();
        loaded = true;
        status = std::to_wstring(entries.size()) + L" gültige Objekte aus Cache geladen; " +
                 std::to_wstring(hiddenCount) + L" defekte ausgeblendet. F5 baut den Index neu.";
        return true;
    }

    // A rejected cache may have set its hidden count; the scan counts its own.
    entries.clear();
    hiddenCount = 0;
    const std::vector<WrittenPath> files = ListPropertyFiles(assetRoot);
    entries.reserve(files.size());
    std::unordered_set<std::uint32_t> takenIds;
    takenIds.reserve(files.size());
    AssetEntry entry;
    for (const WrittenPath& file : files) {
        // An index line that names no file is no usable property file.
        if (!file.NamesFile() || !ParsePropertyFile(file.Openable(), assetRoot, entry)) continue;
        if (!entry.modelPresent) {
            ++hiddenCount;
            continue;
        }
        if (!takenIds.insert(entry.id).second) continue;
        ApplyFavorite(favoritesByPath, entry);
        entries.push_back(std::move(entry));
    }
    SortAndIndex();
    loaded = true;
    WriteCache(cacheFile);  // a failed write only costs the next start a scan
    status = std::to_wstring(entries.size()) + L" gültige Objekte geladen; " + std::to_wstring(hiddenCount) +
             L" mit fehlendem Modell/SPT ausgeblendet. Index wurde gecacht.";
    return true;
}

}  // namespace qor
