/*
 * Creates a new map folder on disk and then loads it. CreateMap checks the size, refuses a folder
 * that already exists, creates the folder and writes Setting.txt. It then makes one folder per
 * sector, each holding the same starting files, which NewSectorFiles builds only once. Finally it
 * hands the folder to LoadMap, so the document holds what was actually written.
 */
#include "core/MapCreation.h"

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "core/ByteView.h"
#include "core/CheckedFiles.h"
#include "core/FileIo.h"
#include "core/MapFolderFiles.h"
#include "core/MapLoading.h"

namespace qor {

namespace {

// Every sector of a new map starts with the same files.
std::vector<std::pair<const wchar_t*, std::string>> NewSectorFiles() {
    // Every height is set to the default that FillDefaultHeightGrid gives, and every tile is set
    // to 1, so the new map starts flat and uniform.
    Sector::HeightGrid heights;
    FillDefaultHeightGrid(heights);
    Sector::TileGrid tiles;
    tiles.fill(1);

    // This is the layout WriteWaterFile produces for a sector without water: a header, a level
    // count of zero, and kNoWaterIndex in every cell.
    std::string water;
    AppendLittleEndian<std::uint16_t>(water, kWaterMagic);
    AppendLittleEndian<std::uint16_t>(water, kWaterGridSide);
    AppendLittleEndian<std::uint16_t>(water, kWaterGridSide);
    water.push_back('\0');  // no levels
    water.append(static_cast<std::size_t>(kWaterGridSide) * kWaterGridSide, static_cast<char>(kNoWaterIndex));

    // The shadow map is all 0xFF bytes, and the attribute grid is value-initialised, so every cell
    // is zero.
    return {
        {L"height.raw", HeightFileBytes(heights)},
        {L"tile.raw", TileFileBytes(tiles)},
        {L"shadowmap.raw", std::string(kShadowRawSize, '\xFF')},
        {L"attr.atr", AttributeFileBytes(Sector::AttributeGrid{})},
        {L"water.wtr", std::move(water)},
        {L"AreaData.txt", std::string(kNewAreaDataText)},
        {L"AreaProperty.txt", std::string(kNewAreaPropertyText)},
        {L"AreaAmbienceData.txt", std::string(kNewAreaAmbienceText)},
    };
}

// The error code is dropped, since callers only report success or failure.
bool WriteNewFile(const std::wstring& path, std::string_view bytes) {
    unsigned long error = 0;
    return WriteWholeFile(path, bytes, WriteMode::kCreateNew, error);
}

}  // namespace

bool CreateMap(MapDocument& document, const std::wstring& folder, int sectorsX, int sectorsY, std::wstring& message) {
    // Each axis must lie between 1 and kMaxNewMapSectors; a size of 0x5 fails here before anything
    // touches the disk.
    if (sectorsX < 1 || sectorsX > kMaxNewMapSectors || sectorsY < 1 || sectorsY > kMaxNewMapSectors) {
        message = L"Die Kartengröße muss zwischen 1x1 und 16x16 Sektoren liegen.";
        return false;
    }
    if (PathExistsOrThrow(folder)) {
        message = L"Eine Map mit diesem Namen existiert bereits.";
        return false;
    }
    std::error_code error;
    // This also creates missing parent folders. The error_code overload reports a failure instead
    // of throwing.
    std::filesystem::create_directories(std::filesystem::path(folder), error);
    if (error) {
        message = L"Map-Ordner konnte nicht erstellt werden: " + ErrorText(error);
        return false;
    }
    if (!WriteNewFile(JoinPath(folder, L"Setting.txt"), NewMapSettingText(sectorsX, sectorsY))) {
        message = L"Setting.txt konnte nicht erstellt werden.";
        return false;
    }

    // Every file is checked: a map missing any of them would load with silent gaps.
    const auto sectorFiles = NewSectorFiles();
    for (int sx = 0; sx < sectorsX; ++sx) {
        for (int sy = 0; sy < sectorsY; ++sy) {
            const std::wstring sectorFolder = JoinPath(folder, SectorFolderName(sx, sy));
            // A failed CreateDirectoryW still counts as success if a directory is already there.
            // Once `written` is false, the && short-circuits, so the sector's remaining files are
            // skipped.
            bool written = CreateDirectoryW(sectorFolder.c_str(), nullptr) || IsDirectory(sectorFolder);
            for (const auto& [name, bytes] : sectorFiles) {
                written = written && WriteNewFile(JoinPath(sectorFolder, name), bytes);
            }
            if (!written) {
                message = L"Sektordateien konnten nicht erstellt werden.";
                return false;
            }
        }
    }
    // LoadMap's result and message become this call's result and message.
    return LoadMap(document, folder, message);
}

}  // namespace qor
