/*
 * Reads a map folder into a MapDocument. Setting.txt is read first, and its MapSize decides how
 * many sectors are built. Each sector is created in place and filled from its folder's height,
 * tile, water, attribute and AreaData files. ValidateMap then turns the sector flags and DDS
 * header checks into the issue list. The document is reset whenever the load fails or throws, so
 * no partial map remains.
 */
#include "core/MapLoading.h"

#include <cstdint>
#include <string>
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
    // Unlike the scan's version, trailing separators are not stripped, so "C:\maps\Foo\" gives an
    // empty map name.
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// The preferred spelling when something is there, else the lower-case one.
std::wstring PreferredOrLower(const std::wstring& folder, const wchar_t* preferred, const wchar_t* lower) {
    std::wstring path = JoinPath(folder, preferred);
    // A failed status query throws instead of returning false; LoadMap catches it only to reset
    // the document before rethrowing.
    if (PathExistsOrThrow(path)) return path;
    return JoinPath(folder, lower);
}

void LoadSector(MapDocument& document, const std::wstring& folder, int sx, int sy, Sector& sector) {
    sector.sectorX = sx;
    sector.sectorY = sy;
    // A freshly loaded sector has both of these flags set, so its attribute overlay and its mesh
    // count as out of date.
    sector.attributeOverlayStale = true;
    sector.meshRebuildNeeded = true;
    sector.sectorFolder = JoinPath(folder, SectorFolderName(sx, sy));
    sector.heightRawPath = JoinPath(sector.sectorFolder, L"height.raw");

    // The presence flags come straight from the reader results. LoadWaterFile returns nothing and
    // records problems in waterFileUsable itself.
    sector.heightPresent = ReadHeightFile(sector.heightRawPath, sector);
    sector.tilesPresent = ReadTileFile(JoinPath(sector.sectorFolder, L"tile.raw"), sector);
    LoadWaterFile(JoinPath(sector.sectorFolder, L"water.wtr"), sector);
    sector.attributesPresent = ReadAttributeFile(JoinPath(sector.sectorFolder, L"attr.atr"), sector);
    ReadWholeFile(PreferredOrLower(sector.sectorFolder, L"AreaData.txt", L"areadata.txt"), sector.areaDataText);
    // The area data is parsed only after its text has been read. The height range is computed last
    // because it reads the height grid filled above.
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
    // The reset happens first, so nothing from a previously loaded map survives into this one.
    document.Reset();
    try {
        document.folderPath = folder;
        document.mapName = LastComponent(folder);
        const std::wstring settingsPath = PreferredOrLower(folder, L"Setting.txt", L"setting.txt");
        if (!ReadMapSettings(settingsPath, document.settings, message)) {
            // ReadMapSettings may already have filled some fields before refusing the file, so the
            // document is cleared again.
            document.Reset();
            return false;
        }
        LoadSectors(document, folder);
    } catch (...) {
        // A half-read map must not look like a loaded one.
        document.Reset();
        throw;
    }
    // This runs outside the try block, after every sector has been loaded.
    ValidateMap(document);
    return true;
}

void ValidateMap(MapDocument& document) {
    std::vector<MapIssue>& issues = document.loadIssues;
    // The list is rebuilt from scratch on each call, not appended to.
    issues.clear();

    // Only missing heights count against completeness; water and DDS problems give warnings but
    // leave it true.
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
        // Two DDS files are checked per sector, so the count can reach twice the number of
        // sectors.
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
    // The info line appears only when every sector has its height.raw.
    if (allComplete) issues.push_back({kIssueInfo, L"Alle Terrainsektoren sind vollständig."});
}

}  // namespace qor
