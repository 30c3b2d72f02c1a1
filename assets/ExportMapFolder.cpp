/*
 * Walks a map folder depth first with MapFolderWalk, which both public operations share:
 * CopyMapFolder copies each regular file to the same relative place under the map's output folder,
 * and ScanMapFolderUsage reads water.wtr headers and AreaData.txt object blocks. The walk shows
 * folders to its callback before deciding whether to enter them, and the callback can end it at
 * any entry. CollectPlacedIds is a small line state machine: a "Start Object" line, then a
 * position line, then the id line.
 */
#include "assets/ExportMapFolder.h"

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string_view>

#include "assets/LeadingNumber.h"
#include "assets/LineReader.h"
#include "assets/MapExport.h"
#include "assets/PropertyFileList.h"
#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/WrittenPaths.h"

namespace qor {

namespace {

// The byte at this offset of water.wtr is read as its count of water levels; the header buffer is
// one byte longer so the read ends exactly there.
constexpr std::size_t kWaterLevelCountOffset = 6;

std::wstring NormalKey(const std::wstring& path) {
    std::wstring key = ExportPathKey(path);
    while (key.size() > 3 && key.back() == L'\\') key.pop_back();
    return key;
}

// Visits every entry below a map folder, depth first. Folders reached through links are not
// entered, nor backup folders or the export's own output folder.
class MapFolderWalk {
public:
    // `visit` gets the full and the relative path and whether the entry is a regular file
    // (links followed); returning false ends the walk.
    using Visit = std::function<bool(const std::wstring&, const std::wstring&, bool)>;

    MapFolderWalk(const std::wstring& outputRoot, Visit visit, std::function<void()> onError)
        : outputKey_(NormalKey(outputRoot)), visit_(std::move(visit)), onError_(std::move(onError)) {}

    // False when the walk was ended by `visit`.
    bool Walk(const std::wstring& folder, const std::wstring& relative) {
        WIN32_FIND_DATAW found;
        // The "*" pattern lists every entry, including "." and "..", which are skipped below.
        const HANDLE search = FindFirstFileExW(JoinPath(folder, L"*").c_str(), FindExInfoBasic, &found,
                                               FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (search == INVALID_HANDLE_VALUE) {
            // A folder that denies access is skipped silently; any other failure is reported
            // through onError_ and the walk goes on with the next sibling.
            if (GetLastError() != ERROR_ACCESS_DENIED) onError_();
            return true;
        }
        bool going = true;
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            going = Entry(folder, relative, name, found.dwFileAttributes);
        } while (going && FindNextFileW(search, &found));
        FindClose(search);
        return going;
    }

private:
    bool Entry(const std::wstring& folder, const std::wstring& relative, const std::wstring& name, DWORD attributes) {
        const std::wstring path = JoinPath(folder, name);
        const std::wstring childRelative = relative.empty() ? name : relative + L"\\" + name;
        const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            // Folders are shown to visit_ too, as not regular, so a cancel is seen even in folders
            // without files.
            if (!visit_(path, childRelative, false)) return false;
            // Links to folders, backup folders in any case and the output folder are shown but not
            // entered; without the last, an export inside its map folder would copy its own
            // output.
            const bool skipped = link || ToLowerCase(name) == L"_revizer_backup" || NormalKey(path) == outputKey_;
            return skipped || Walk(path, childRelative);
        }
        // A link is tested by following it; any other entry counts as regular unless it has the
        // device attribute.
        const bool regular = link ? IsRegularFileFollowingLinks(path) : (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
        return visit_(path, childRelative, regular);
    }

    std::wstring outputKey_;
    Visit visit_;
    std::function<void()> onError_;
};

}  // namespace

void CopyMapFolder(ExportWork& work, const std::wstring& mapFolder, const std::wstring& mapOutputFolder) {
    MapFolderWalk walk(
        work.result.outputFolder,
        [&](const std::wstring& path, const std::wstring& relative, bool regularFile) {
            // Cancelled also sets result.cancelled, and returning false ends the whole walk.
            if (work.Cancelled()) return false;
            // Found by listing the map folder the user chose.
            if (regularFile) {
                // The outcome is not checked: a failure is already a line in missing and the walk
                // goes on.
                CopyExportFile(work.copy, WrittenPath::ChosenByUser(path), JoinPath(mapOutputFolder, relative));
            }
            return true;
        },
        [&] { work.result.missing.push_back(L"Map-Verzeichnis: " + mapFolder); });
    walk.Walk(mapFolder, L"");
}

MapFolderUsage ScanMapFolderUsage(const std::wstring& mapFolder, const std::wstring& outputRoot) {
    MapFolderUsage usage;
    MapFolderWalk walk(
        outputRoot,
        [&](const std::wstring& path, const std::wstring&, bool regularFile) {
            if (!regularFile) return true;
            const std::wstring name = ToLowerCase(std::filesystem::path(path).filename().wstring());
            if (name == L"water.wtr") {
                unsigned char header[kWaterLevelCountOffset + 1] = {};
                // Water is set only when the read succeeds and the level byte is nonzero; any
                // water.wtr below the map folder counts.
                if (ReadFileRange(path, 0, header, sizeof header) && header[kWaterLevelCountOffset] > 0) {
                    usage.hasWater = true;
                }
            } else if (name == L"areadata.txt") {
                // Every AreaData.txt below the map folder adds its ids to the same set.
                CollectPlacedIds(path, usage.usedIds);
            }
            return true;
        },
        [] {});
    walk.Walk(mapFolder, L"");
    return usage;
}

void CollectPlacedIds(const std::wstring& areaDataFile, std::set<std::uint32_t>& ids) {
    enum class Expect { kNothing, kPosition, kId };
    Expect expect = Expect::kNothing;
    LineReader reader(areaDataFile);
    std::string_view line;
    while (reader.Next(line)) {
        const std::string_view trimmed = TrimmedView(line);
        // A trimmed line starting with "Start Object" opens a block and restarts the sequence,
        // even inside an unfinished block.
        if (trimmed.substr(0, 12) == "Start Object") {
            expect = Expect::kPosition;
        } else if (trimmed.empty() || expect == Expect::kNothing) {
            continue;
        } else if (expect == Expect::kPosition) {
            // The first non-blank line after the header is the position and is skipped.
            expect = Expect::kId;
        } else {
            std::uint64_t id = 0;
            // The id is read as 64 bits and kept as its low 32; a line without a leading number
            // ends the block with nothing added.
            if (ReadLeadingUnsigned64(trimmed, id)) ids.insert(static_cast<std::uint32_t>(id));
            expect = Expect::kNothing;
        }
    }
}

}  // namespace qor
