#pragma once
// Every byte of the files of a map folder except AreaData.txt (AreaDataBlocks.h):
// Setting.txt, TextureSet.txt, the sector grids and the small per-sector text files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/MapModel.h"

namespace qor {

// File sizes and magic numbers of the sector grids.
constexpr std::size_t kHeightFileSize = kHeightGridSide * kHeightGridSide * 2;  // 34,322
constexpr std::size_t kTileFileSize = kTileGridSide * kTileGridSide;            // 66,564
constexpr std::size_t kAttributeHeaderSize = 6;
constexpr std::size_t kAttributeFileSize = kAttributeHeaderSize + kAttributeGridSide * kAttributeGridSide;
constexpr std::uint16_t kAttributeMagic = 2634;
constexpr std::uint16_t kWaterMagic = 5426;
constexpr std::size_t kWaterHeaderSize = 7;
constexpr std::size_t kWaterBaseSize = kWaterHeaderSize + kWaterGridSide * kWaterGridSide;  // 16,391
constexpr std::size_t kWaterMaxFileSize = kWaterBaseSize + 4 * 255;                         // 17,411
constexpr std::uint8_t kNoWaterIndex = 255;
constexpr std::size_t kShadowRawSize = 131072;

// Contents that a new map's sector files start with.
inline constexpr std::string_view kNewAreaDataText = "AreaDataFile\r\n";
inline constexpr std::string_view kNewAreaPropertyText =
    "ScriptType AreaProperty\r\n\r\nAreaName \"\"\r\n\r\nNumWater 0\r\n";
inline constexpr std::string_view kNewAreaAmbienceText = "AreaAmbienceDataFile\r\n\r\nSoundDataCount 0\r\n";

// --- Setting.txt ---

// Fills only the fields whose keys occur. False with a message when the file cannot be
// opened or MapSize is outside 1..64; CellScale and HeightScale below range get defaults.
bool ReadMapSettings(const std::wstring& path, MapSettings& settings, std::wstring& message);
// Parses Setting.txt text that is already in memory; same rules as ReadMapSettings.
bool ParseMapSettings(std::string_view text, MapSettings& settings, std::wstring& message);
// Setting.txt of a new map of the given size.
std::string NewMapSettingText(int sectorsX, int sectorsY);
// Replaces every line whose first word is the key (any case) by "Key\tvalue\r\n", keeping
// all other bytes; appends the line when none matched. `key` is the canonical spelling.
std::string ReplaceSettingValue(std::string_view text, std::string_view key, std::string_view value);

// --- TextureSet.txt ---

// The file a slot's text (the bytes between its quotes) names, read with the asset root: the part
// after the first "vira work\" under the root, else a text with its own root as it stands, else
// the text joined to the root. The one reading of a slot, for the loader, the save and the export.
WrittenPath TextureSlotFile(std::string_view written, const std::wstring& assetRoot);

// Each slot is written in a form that TextureSlotFile, with the same asset root, reads back as the
// slot's file: the text it was read from while that still names it, else the first of its full
// path, "d:\vira work\" and its path below the root, and its short form whose ANSI form is
// exact. False when none does: a look-alike would name another texture, or none. `badSlot` then
// names the slot (0-based) and `text` is unchanged.
bool BuildTextureSetText(const std::vector<TextureSlot>& slots, const std::wstring& assetRoot, std::string& text,
                         std::size_t* badSlot = nullptr);

// --- Sector grids ---

// Each reads straight into the sector's grid when the file is a regular file of the exact
// size (attr.atr: when its header matches) and returns whether the grid was filled.
bool ReadHeightFile(const std::wstring& path, Sector& sector);
bool ReadTileFile(const std::wstring& path, Sector& sector);
bool ReadAttributeFile(const std::wstring& path, Sector& sector);

std::string HeightFileBytes(const Sector::HeightGrid& grid);
std::string TileFileBytes(const Sector::TileGrid& grid);
std::string AttributeFileBytes(const Sector::AttributeGrid& grid);

// Raw height 10000 everywhere, the height of a new map.
void FillDefaultHeightGrid(Sector::HeightGrid& grid);

// --- water.wtr ---

// Decodes the bytes into the sector's water levels. Sets waterFileUsable and returns false
// when the file is refused; cells decoded before the fault keep their levels.
bool ReadWaterFile(std::string_view bytes, Sector& sector);
// Reads water.wtr of a sector folder as the loader does: a missing file means no water;
// one that is too large or unreadable makes the sector's water unusable.
void LoadWaterFile(const std::wstring& path, Sector& sector);
// The complete water.wtr of the sector; false (bytes unchanged) when the sector's water is
// unusable, a level is below -1 or more than 255 distinct levels are used.
bool WriteWaterFile(const Sector& sector, std::string& bytes);
// AreaProperty.txt text with its NumWater lines set to the level count.
std::string UpdateNumWaterText(std::string_view text, int levelCount);

}  // namespace qor
