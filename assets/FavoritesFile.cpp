/*
 * Reads and writes the favourites text file. ReadFavoritesFile streams lines from a LineReader
 * into a FavoritesParser, which turns "@folder\t" lines into collection names and other lines into
 * path-to-collection members, charging each newly kept record against a byte budget.
 * FormatFavoritesFile writes the same layout with a byte order mark and CRLF line ends.
 * ReplaceFileContent swaps the new bytes in through a temporary file. foldedNames_ holds the
 * lower-cased form of every entry in content_.collections, so a name is looked up without scanning
 * the list.
 */
#include "assets/FavoritesFile.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "assets/LineReader.h"
#include "assets/WideText.h"
#include "core/CheckedFiles.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kFolderTag = "@folder\t";
// What a kept record costs besides its text: container nodes and string headers.
constexpr std::size_t kRecordCost = 64;

// Turns the file's lines, one at a time, into its content.
class FavoritesParser {
public:
    explicit FavoritesParser(const FavoritesReadLimits& limits) : limits_(limits) {}

    void ReadLine(std::string_view raw, bool first) {
        // The byte order mark is stripped only from the first line, and before trimming, so the
        // tag and folder tests below see the real first character.
        if (first && raw.substr(0, kByteOrderMark.size()) == kByteOrderMark) raw.remove_prefix(kByteOrderMark.size());
        const std::string line = TrimWhitespace(raw);
        if (line.empty()) return;
        if (line.size() > kFolderTag.size() && line.compare(0, kFolderTag.size(), kFolderTag) == 0) {
            std::wstring name = Utf8ToWide(std::string_view(line).substr(kFolderTag.size()));
            // A repeated name, compared in lower-cased form, is skipped before Keep, so it costs
            // nothing from the budget.
            if (!name.empty() && !IsKnownName(name) && Keep(line.size())) AddName(std::move(name));
            return;
        }
        const std::size_t tab = line.find('\t');
        // A line without a TAB is taken whole as a path in the built-in collection.
        std::wstring folder = tab == std::string::npos ? std::wstring(kBuiltInCollection)
                                                       : Utf8ToWide(std::string_view(line).substr(0, tab));
        const std::wstring path =
            Utf8ToWide(tab == std::string::npos ? std::string_view(line) : std::string_view(line).substr(tab + 1));
        if (folder.empty() || path.empty()) return;
        std::wstring key = ToLowerCase(path);
        const bool newName = !IsKnownName(folder);
        const auto known = content_.collectionByPath.find(key);
        // Only a new name or a new path is charged. Moving a known path to another known
        // collection is free. For example, "A\tx.dds" followed by "A\tX.DDS" is charged once,
        // because both lines map to the key "x.dds".
        if ((newName || known == content_.collectionByPath.end()) && !Keep(line.size())) return;
        // A collection named only by a member line is added at its first appearance, after any
        // earlier "@folder" names.
        if (newName) AddName(folder);
        if (known != content_.collectionByPath.end()) {
            // A later line for the same path replaces its collection, but the key keeps its first
            // lower-cased form.
            known->second = std::move(folder);
        } else {
            content_.collectionByPath.emplace(std::move(key), std::move(folder));
        }
    }

    FavoritesFileContent Take() { return std::move(content_); }

private:
    bool IsKnownName(const std::wstring& name) const { return foldedNames_.count(ToLowerCase(name)) != 0; }
    void AddName(std::wstring name) {
        foldedNames_.insert(ToLowerCase(name));
        content_.collections.push_back(std::move(name));
    }
    bool Keep(std::size_t lineBytes) {
        const std::size_t cost = lineBytes + kRecordCost;
        // The remaining room is computed without unsigned underflow. Example: with a maximum of
        // 1000 and 900 kept, a 40-byte line costs 104, which is more than 100, so the line is
        // refused.
        if (cost > limits_.maxKeptBytes - std::min(keptBytes_, limits_.maxKeptBytes)) return false;
        keptBytes_ += cost;
        return true;
    }

    const FavoritesReadLimits& limits_;
    FavoritesFileContent content_;
    std::unordered_set<std::wstring> foldedNames_;  // collection names, so each look-up is a hash
    std::size_t keptBytes_ = 0;
};

}  // namespace

FavoritesFileContent ReadFavoritesFile(const std::wstring& path, const FavoritesReadLimits& limits) {
    LineReader reader(path);
    if (!reader.IsOpen()) {
        FavoritesFileContent none;
        try {
            // A file that cannot be opened counts as failed only when the path exists, so a
            // missing file reads as empty without a flag. An exception from the check counts as a
            // failure.
            none.readFailed = PathExistsOrThrow(path);
        } catch (const std::filesystem::filesystem_error&) {
            none.readFailed = true;
        }
        return none;
    }
    FavoritesParser parser(limits);
    std::string_view line;
    for (bool first = true; reader.Next(line); first = false) {
        // A cut line is skipped whole, so a shortened path never becomes an entry.
        if (!reader.LineWasCut()) parser.ReadLine(line, first);
    }
    FavoritesFileContent content = parser.Take();
    content.readFailed = reader.ReadFailed();
    return content;
}

std::string FormatFavoritesFile(const std::vector<std::wstring>& collections, const std::vector<AssetEntry>& entries) {
    std::string text(kByteOrderMark);
    for (const std::wstring& name : collections) {
        text += kFolderTag;
        text += WideToUtf8(name);
        text += "\r\n";
    }
    for (const AssetEntry& entry : entries) {
        if (!entry.favorite) continue;
        std::wstring path = entry.propertyRelativePath;
        // Paths are written with '/' whatever separator the entry holds.
        std::replace(path.begin(), path.end(), L'\\', L'/');
        text += WideToUtf8(entry.collection.empty() ? std::wstring(kBuiltInCollection) : entry.collection);
        text += '\t';
        text += WideToUtf8(path);
        text += "\r\n";
    }
    return text;
}

bool ReplaceFileContent(const std::wstring& path, std::string_view bytes) {
    const std::wstring temporary = path + L".qor.tmp";
    unsigned long error = 0;
    // The rename happens only after a full write. MOVEFILE_WRITE_THROUGH makes the call return
    // only once the move is on disk.
    if (WriteWholeFile(temporary, bytes, WriteMode::kTruncateAndFlush, error) &&
        MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    DeleteFileW(temporary.c_str());
    return false;
}

}  // namespace qor
