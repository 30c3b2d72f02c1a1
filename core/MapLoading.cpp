#include "core/MapLoading.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/AreaDataBlocks.h"
#include "core/CheckedFiles.h"
#include "core/DdsHeader.h"
#include "core/FileIo.h"
#include "core/MapFolderFiles.h"

namespace qor {

namespace {

// The last path component; empty when the path ends with a separator.
std::wstring LastComponent(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// The preferred spelling when something is there, else the lower-case one.
std::wstring PreferredOrLower(const std::wstring& folder, const wchar_t* preferred, const wchar_t* lower) {
    std::wstring path = JoinPath(folder, preferred);
    if (PathExistsOrThrow(path)) return path;
    return JoinPath(folder, lower);
}

// The sector files are read through one open handle each, the bytes going straight into
// the grids: on a large map the opens are most of the load's time.

bool OpenedSize(const FileHandle& file, std::uint64_t& size) {
    LARGE_INTEGER value{};
    if (!GetFileSizeEx(file.Get(), &value) || value.QuadPart < 0) return false;
    size = static_cast<std::uint64_t>(value.QuadPart);
    return true;
}

bool ReadFully(const FileHandle& file, void* dest, std::size_t count) {
    std::size_t got = 0;
    return ReadUpTo(file.Get(), static_cast<char*>(dest), count, got) && got == count;
}

// The whole grid when the file has exactly its size; an unread grid stays all 0.
template <typename Grid>
bool ReadGridFile(const std::wstring& path, Grid& grid) {
    const FileHandle file = OpenExistingFile(path, false);
    std::uint64_t size = 0;
    if (!file.Valid() || !OpenedSize(file, size) || size != sizeof(grid)) return false;
    if (ReadFully(file, grid.data(), sizeof(grid))) return true;
    grid.fill(0);
    return false;
}

// attr.atr: the grid when the header is the one the writer puts there (256 x 256) and the
// file holds all of it.
bool ReadAttributes(const std::wstring& path, Sector& sector) {
    static const std::string expected = AttributeFileBytes(Sector::AttributeGrid{}).substr(0, kAttributeHeaderSize);
    const FileHandle file = OpenExistingFile(path, false);
    char header[kAttributeHeaderSize];
    if (!file.Valid() || !ReadFully(file, header, sizeof header)) return false;
    if (std::string_view(header, sizeof header) != expected) return false;
    if (ReadFully(file, sector.attributeGrid.data(), sector.attributeGrid.size())) return true;
    sector.attributeGrid.fill(0);
    return false;
}

// water.wtr: absent means no water; too large or unreadable makes the water unusable.
void ReadWater(const std::wstring& path, Sector& sector) {
    const FileHandle file = OpenExistingFile(path, false);
    if (!file.Valid()) {
        const DWORD error = GetLastError();
        // Rare: something that is there but cannot be opened; the exact rules decide.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && IsRegularFileOrThrow(path)) {
            LoadWaterFile(path, sector);
        }
        return;
    }
    std::uint64_t size = 0;
    std::string bytes;
    if (OpenedSize(file, size) && size <= kWaterMaxFileSize) {
        bytes.resize(static_cast<std::size_t>(size));
        if (ReadFully(file, bytes.data(), bytes.size())) {
            ReadWaterFile(bytes, sector);
            return;
        }
    }
    sector.waterFileUsable = false;
}

void LoadSector(MapDocument& document, const std::wstring& folder, int sx, int sy, Sector& sector) {
    sector.sectorX = sx;
    sector.sectorY = sy;
    sector.attributeOverlayStale = true;
    sector.meshRebuildNeeded = true;
    sector.sectorFolder = JoinPath(folder, SectorFolderName(sx, sy));
    sector.heightRawPath = JoinPath(sector.sectorFolder, L"height.raw");

    sector.heightPresent = ReadGridFile(sector.heightRawPath, sector.heightGrid);
    sector.tilesPresent = ReadGridFile(JoinPath(sector.sectorFolder, L"tile.raw"), sector.tileGrid);
    ReadWater(JoinPath(sector.sectorFolder, L"water.wtr"), sector);
    sector.attributesPresent = ReadAttributes(JoinPath(sector.sectorFolder, L"attr.atr"), sector);
    ReadWholeFile(PreferredOrLower(sector.sectorFolder, L"AreaData.txt", L"areadata.txt"), sector.areaDataText);
    ParseAreaDataText(document, sector);
    document.UpdateSectorHeightRange(sector);
}

void LoadSectors(MapDocument& document, const std::wstring& folder) {
    const int sizeX = document.settings.MapSize.x;
    const int sizeY = document.settings.MapSize.y;
    // Sectors hold their grids inline, so each one is built where it stays: never moved.
    document.sectorGrid.reserve(static_cast<std::size_t>(sizeX) * static_cast<std::size_t>(sizeY));
    for (int sx = 0; sx < sizeX; ++sx) {
        for (int sy = 0; sy < sizeY; ++sy) {
            LoadSector(document, folder, sx, sy, document.sectorGrid.emplace_back());
        }
    }
}

}  // namespace

bool LoadMap(MapDocument& document, const std::wstring& folder, std::wstring& message) {
    document.Reset();
    try {
        document.folderPath = folder;
        document.mapName = LastComponent(folder);
        const std::wstring settingsPath = PreferredOrLower(folder, L"Setting.txt", L"setting.txt");
        if (!ReadMapSettings(settingsPath, document.settings, message)) {
            document.Reset();
            return false;
        }
        LoadSectors(document, folder);
    } catch (...) {
        // A half-read map must not look like a loaded one.
        document.Reset();
        throw;
    }
    ValidateMap(document);
    return true;
}

void ValidateMap(MapDocument& document) {
    std::vector<MapIssue>& issues = document.loadIssues;
    issues.clear();

    bool allComplete = true;
    for (const Sector& sector : document.sectorGrid) {
        if (!sector.waterFileUsable) issues.push_back({kIssueWarning, L"Invalid water.wtr: " + sector.sectorFolder});
        if (!sector.heightPresent) {
            issues.push_back({kIssueError, L"Sektor " + SectorFolderName(sector.sectorX, sector.sectorY) +
                                               L": height.raw fehlt oder hat eine falsche Größe."});
            allComplete = false;
        }
    }

    int damaged = 0;
    for (const Sector& sector : document.sectorGrid) {
        for (const wchar_t* name : {L"shadowmap.dds", L"minimap.dds"}) {
            if (CheckDdsFile(JoinPath(sector.sectorFolder, name), true) == DdsFileStatus::HeaderDamaged) ++damaged;
        }
    }
    if (damaged > 0) {
        issues.push_back({kIssueWarning, L"Damaged DDS headers (black in the game): " + std::to_wstring(damaged) +
                                             L". Export the map or run DivozeCli dds fix to repair them."});
    }

    if (document.settings.TextureSet.empty()) issues.push_back({kIssueWarning, L"TextureSet fehlt in setting.txt."});
    if (document.settings.Environment.empty()) issues.push_back({kIssueWarning, L"Environment fehlt in setting.txt."});
    if (allComplete) issues.push_back({kIssueInfo, L"Alle Terrainsektoren sind vollständig."});
}

}  // namespace qor
