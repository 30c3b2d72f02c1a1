/*
 * Reads and writes the files of a map folder. Setting.txt is parsed into MapSettings and edited
 * key by key. TextureSet.txt is built from texture slots whose narrow paths must read back as the
 * same file. The sectors' fixed-size height, tile and attribute grids are read straight from one
 * open handle. water.wtr is decoded into per-cell levels and encoded back with a table of distinct
 * levels. A sector's waterFileUsable flag, set by the water readers, decides whether
 * WriteWaterFile will write it.
 */
#include "core/MapFolderFiles.h"

#include <windows.h>

#include <algorithm>
#include <sstream>

#include "core/ByteView.h"
#include "core/CheckedFiles.h"
#include "core/FileIo.h"
#include "core/LexicalPath.h"
#include "core/NarrowPaths.h"
#include "core/NumberText.h"
#include "core/TextHelpers.h"
#include "core/WrittenPaths.h"

namespace qor {

namespace {

// The first run of characters without white space, lower-cased.
std::string FirstWordLower(std::string_view line) {
    // Stream extraction skips leading white space, so a blank line gives an empty word, and that
    // word matches no key.
    std::istringstream in{std::string(line)};
    std::string word;
    in >> word;
    return ToLowerNarrow(word);
}

// Everything after the first word, trimmed.
std::string RestAfterFirstWord(std::string_view trimmed) {
    // A line with only one word yields an empty value. For "TextureSet\tsets\\a b.txt" the result
    // is "sets\\a b.txt", with its inner space kept.
    const std::size_t end = trimmed.find_first_of(" \t\r\n");
    if (end == std::string_view::npos) return {};
    return TrimWhitespace(trimmed.substr(end));
}

// Replaces every line whose first word matches; appends `appended` when none did.
template <typename MakeLine>
std::string ReplaceKeyedLines(std::string_view text, std::string_view lowerKey, MakeLine makeLine,
                              std::string_view appended) {
    // `lowerKey` must already be lower case, because only the line's first word is folded. Every
    // matching line is replaced, duplicates included. `makeLine` receives the whole line with its
    // ending.
    std::string out;
    out.reserve(text.size() + appended.size());
    bool matched = false;
    for (const TextLine& line : SplitLinesKeepingEnds(text)) {
        if (FirstWordLower(line.text) == lowerKey) {
            out += makeLine(line.text);
            matched = true;
        } else {
            out += line.text;
        }
    }
    if (!matched) out += appended;
    return out;
}

}  // namespace

// --- Setting.txt ---

bool ParseMapSettings(std::string_view text, MapSettings& settings, std::wstring& message) {
    // Keys are case-insensitive, and lines that are blank or start with '#' or ';' are skipped.
    for (const TextLine& line : SplitLinesKeepingEnds(text)) {
        // Capped first: a copy of a line of one long number costs more than reading it.
        const std::string trimmed = TrimWhitespace(CapNumberRuns(line.text));
        if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';') continue;
        std::istringstream in(trimmed);
        std::string key;
        in >> key;
        key = ToLowerNarrow(key);
        // Extraction straight into the field: a malformed number stores 0, a missing one
        // (only blanks left) leaves the field as it was.
        if (key == "cellscale") {
            in >> settings.CellScale;
        } else if (key == "heightscale") {
            in >> settings.HeightScale;
        } else if (key == "viewradius") {
            in >> settings.ViewRadius;
        } else if (key == "mapsize") {
            in >> settings.MapSize.x >> settings.MapSize.y;
        } else if (key == "baseposition") {
            in >> settings.BasePosition.x >> settings.BasePosition.y;
        } else if (key == "textureset") {
            // The value is the rest of the trimmed line, not one extracted word, so a path with
            // spaces survives whole.
            settings.TextureSet = RestAfterFirstWord(trimmed);
        } else if (key == "environment") {
            settings.Environment = RestAfterFirstWord(trimmed);
        }
    }
    // The check runs after the loop, so the last MapSize line wins. A file with no MapSize line
    // passes only if `settings` already held a valid size.
    if (settings.MapSize.x < 1 || settings.MapSize.x > kMaxMapSectors || settings.MapSize.y < 1 ||
        settings.MapSize.y > kMaxMapSectors) {
        message = L"MapSize in setting.txt ist ungültig oder nicht unterstützt.";
        return false;
    }
    // A CellScale below 1, such as the 0 a malformed number stores, becomes 200.
    if (settings.CellScale < 1) settings.CellScale = 200;
    // Also catches NaN, which no comparison with 0 lets through.
    if (!(settings.HeightScale > 0.0f)) settings.HeightScale = 0.5f;
    return true;
}

bool ReadMapSettings(const std::wstring& path, MapSettings& settings, std::wstring& message) {
    std::string text;
    // On failure `settings` is left untouched; on success it is filled in place by
    // ParseMapSettings.
    if (!ReadWholeFile(path, text)) {
        message = L"setting.txt konnte nicht geöffnet werden.";
        return false;
    }
    return ParseMapSettings(text, settings, message);
}

// The lines are tab-separated with CRLF endings. CellScale 200 and HeightScale 0.5 equal the
// fallbacks ParseMapSettings applies. For 3 by 2 sectors the size line is "MapSize\t3\t2\r\n".
std::string NewMapSettingText(int sectorsX, int sectorsY) {
    std::string text = "ScriptType\tMapSetting\r\n\r\n";
    text += "CellScale\t200\r\n";
    text += "HeightScale\t0.500000\r\n\r\n";
    text += "ViewRadius\t128\r\n\r\n";
    text += "MapSize\t" + std::to_string(sectorsX) + "\t" + std::to_string(sectorsY) + "\r\n";
    text += "BasePosition\t0\t0\r\n";
    text += "TextureSet\ttextureset\\metin2_A1.txt\r\n";
    text += "Environment\tenvironment\\_2nd.msenv\r\n";
    return text;
}

// Each matching line, in any case, becomes key TAB value CRLF, whatever ending it had before. With
// no match, the line is appended after a CRLF so it starts a line of its own.
std::string ReplaceSettingValue(std::string_view text, std::string_view key, std::string_view value) {
    const std::string line = std::string(key) + "\t" + std::string(value) + "\r\n";
    return ReplaceKeyedLines(
        text, ToLowerNarrow(key), [&](std::string_view) { return line; }, "\r\n" + line);
}

// --- TextureSet.txt ---

namespace {

constexpr wchar_t kClientWorkFolder[] = L"d:\\vira work\\";

// Whether the reader, given `narrow` and the asset root, finds the slot's file again.
bool ReadsBackAs(std::string_view narrow, const WrittenPath& file, const std::wstring& assetRoot) {
    // The candidate is resolved the same way a reader of TextureSet.txt would resolve it.
    const WrittenPath read = TextureSlotFile(narrow, assetRoot);
    if (read.Shown() == file.Shown()) return true;  // also a missing file, or one never looked at
    // Otherwise both sides must name a file, and their openable forms must refer to the same one.
    return read.NamesFile() && file.NamesFile() && NamesSameFile(read.Openable(), file.Openable());
}

// The slot's own text while it still names the file, so an unchanged slot keeps its bytes; else
// the first form with an exact ANSI form that reads back as the file.
bool NarrowSlotPath(const TextureSlot& slot, const std::wstring& assetRoot, std::string& narrow) {
    // Candidates are tried in order, and the first that reads back wins: the slot's saved text,
    // the narrow form of its shown path, kClientWorkFolder joined to the part below the asset
    // root, and finally the short path.
    const WrittenPath& file = slot.texturePath;
    if (slot.writtenText && ReadsBackAs(*slot.writtenText, file, assetRoot)) {
        narrow = *slot.writtenText;
        return true;
    }
    const auto accept = [&](std::string form) {
        // An empty conversion means there is no exact narrow form, so that candidate is rejected
        // before the read-back test.
        if (form.empty() || !ReadsBackAs(form, file, assetRoot)) return false;
        narrow = std::move(form);
        return true;
    };
    const std::wstring below = LexicallyBelow(file.Shown(), assetRoot);
    return accept(NarrowNameForFile({file.Shown()})) ||
           (!below.empty() && accept(NarrowNameForFile({kClientWorkFolder + below}))) ||
           accept(NarrowShortPath(file.Openable()));
}

}  // namespace

bool BuildTextureSetText(const std::vector<TextureSlot>& slots, const std::wstring& assetRoot, std::string& text,
                         std::size_t* badSlot) {
    // TextureCount is the number of slots. A slot with no path is still written, with an empty
    // quoted path.
    std::string out = "TextureSet\r\n\r\nTextureCount " + std::to_string(slots.size()) + "\r\n";
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const TextureSlot& slot = slots[i];
        std::string path;
        if (!slot.texturePath.Shown().empty() && !NarrowSlotPath(slot, assetRoot, path)) {
            // On failure `text` is left as it was, and the failing slot's index is reported when
            // the caller asked for it.
            if (badSlot != nullptr) *badSlot = i;
            return false;
        }
        char number[16];
        // Slot numbers are one-based and zero-padded to three digits: index 11 gives "012". Index
        // 1233 gives "1234", since %03u only pads.
        std::snprintf(number, sizeof number, "%03u", static_cast<unsigned>(i + 1));
        out += "Start Texture";
        out += number;
        out += "\r\n    \"" + path + "\"\r\n";
        for (float value : slot.floatParams) out += "    " + FormatFixed6(value) + "\r\n";
        for (std::int32_t value : slot.intParams) out += "    " + std::to_string(value) + "\r\n";
        out += "End Texture";
        out += number;
        out += "\r\n";
    }
    text = std::move(out);
    return true;
}

// --- Sector grids ---

// Each sector file is read through one open handle, straight into its grid: on a large map
// the opens are most of the load's time.

namespace {

// A negative size is refused, so the cast to unsigned is exact.
bool OpenedSize(const FileHandle& file, std::uint64_t& size) {
    LARGE_INTEGER value{};
    if (!GetFileSizeEx(file.Get(), &value) || value.QuadPart < 0) return false;
    size = static_cast<std::uint64_t>(value.QuadPart);
    return true;
}

// ReadUpTo may stop early, so a short read counts as a failure.
bool ReadFully(const FileHandle& file, void* dest, std::size_t count) {
    std::size_t got = 0;
    return ReadUpTo(file.Get(), static_cast<char*>(dest), count, got) && got == count;
}

// The whole grid when the file has exactly its size; an unread grid is all 0.
template <typename Grid>
bool ReadExactGrid(const std::wstring& path, Grid& grid) {
    // A file that is shorter or longer than the grid is refused before the grid is touched.
    const FileHandle file = OpenExistingFile(path, false);
    std::uint64_t size = 0;
    if (!file.Valid() || !OpenedSize(file, size) || size != sizeof(grid)) return false;
    if (ReadFully(file, grid.data(), sizeof(grid))) return true;
    // A read that failed partway may have overwritten part of the grid, so the grid is zeroed.
    grid.fill(0);
    return false;
}

// These are the grid's bytes as held in memory, in the host's byte order and layout.
template <typename Grid>
std::string GridBytes(const Grid& grid) {
    return std::string(reinterpret_cast<const char*>(grid.data()), sizeof(grid));
}

}  // namespace

bool ReadHeightFile(const std::wstring& path, Sector& sector) {
    // This ties the in-memory grid to the file size that ReadExactGrid demands.
    static_assert(sizeof(Sector::HeightGrid) == kHeightFileSize, "height.raw is the grid as stored");
    return ReadExactGrid(path, sector.heightGrid);
}

bool ReadTileFile(const std::wstring& path, Sector& sector) {
    static_assert(sizeof(Sector::TileGrid) == kTileFileSize, "tile.raw is the grid as stored");
    return ReadExactGrid(path, sector.tileGrid);
}

bool ReadAttributeFile(const std::wstring& path, Sector& sector) {
    const FileHandle file = OpenExistingFile(path, false);
    char header[kAttributeHeaderSize];
    // Only the header and the grid are read. Bytes past them are ignored, since the file size is
    // not checked.
    if (!file.Valid() || !ReadFully(file, header, sizeof header)) return false;
    const ByteView view(std::string_view(header, sizeof header));
    std::uint16_t magic = 0, width = 0, height = 0;
    view.U16(0, magic);
    view.U16(2, width);
    view.U16(4, height);
    // The header's magic must match, and the grid must be kAttributeGridSide square, as
    // AttributeFileBytes writes it.
    if (magic != kAttributeMagic || width != kAttributeGridSide || height != kAttributeGridSide) return false;
    if (ReadFully(file, sector.attributeGrid.data(), sector.attributeGrid.size())) return true;
    sector.attributeGrid.fill(0);  // a file cut short counts as not read
    return false;
}

std::string HeightFileBytes(const Sector::HeightGrid& grid) { return GridBytes(grid); }

std::string TileFileBytes(const Sector::TileGrid& grid) { return GridBytes(grid); }

// This writes the header the reader checks, in little-endian order, followed by the raw grid.
std::string AttributeFileBytes(const Sector::AttributeGrid& grid) {
    std::string bytes;
    bytes.reserve(kAttributeFileSize);
    AppendLittleEndian<std::uint16_t>(bytes, kAttributeMagic);
    AppendLittleEndian<std::uint16_t>(bytes, kAttributeGridSide);
    AppendLittleEndian<std::uint16_t>(bytes, kAttributeGridSide);
    bytes += GridBytes(grid);
    return bytes;
}

void FillDefaultHeightGrid(Sector::HeightGrid& grid) { grid.fill(10000); }

// --- water.wtr ---

bool ReadWaterFile(std::string_view bytes, Sector& sector) {
    // Every cell starts at -1, meaning no water. Each refusal clears waterFileUsable, so the
    // caller can tell a bad file from a sector without water.
    sector.waterLevels.fill(-1);
    sector.waterFileUsable = true;
    const auto refuse = [&sector] {
        sector.waterFileUsable = false;
        return false;
    };

    const ByteView view(bytes);
    std::uint16_t magic = 0, width = 0, height = 0;
    std::uint8_t count = 0;
    if (bytes.size() < kWaterBaseSize || !view.U16(0, magic) || !view.U16(2, width) || !view.U16(4, height) ||
        !view.U8(6, count)) {
        return refuse();
    }
    // Only a square grid of kWaterGridSide cells per side is accepted.
    if (magic != kWaterMagic || width != kWaterGridSide || height != width) return refuse();

    const std::size_t levelCount = count;
    bool wideLevels;
    // The file length selects the level width. With three levels, kWaterBaseSize+12 means signed
    // 4-byte levels and kWaterBaseSize+6 means unsigned 2-byte levels. With zero levels both forms
    // match, and no level is read.
    if (bytes.size() == kWaterBaseSize + 4 * levelCount) {
        wideLevels = true;
    } else if (bytes.size() == kWaterBaseSize + 2 * levelCount) {
        wideLevels = false;
    } else {
        return refuse();
    }

    // The count is one byte, so at most 255 entries are used.
    std::int32_t levels[256];
    for (std::size_t i = 0; i < levelCount; ++i) {
        if (wideLevels) {
            view.I32(kWaterBaseSize + 4 * i, levels[i]);
            // A 4-byte level below -1 is refused, matching what WriteWaterFile accepts.
            if (levels[i] < -1) return refuse();
        } else {
            std::uint16_t level = 0;
            view.U16(kWaterBaseSize + 2 * i, level);
            levels[i] = level;
        }
    }

    for (std::size_t cell = 0; cell < sector.waterLevels.size(); ++cell) {
        // There is one index byte per cell after the header. kNoWaterIndex leaves a cell at -1,
        // and an index past the table refuses the whole file.
        const std::uint8_t index = static_cast<std::uint8_t>(bytes[kWaterHeaderSize + cell]);
        if (index == kNoWaterIndex) continue;
        if (index >= levelCount) return refuse();
        sector.waterLevels[cell] = levels[index];
    }
    return true;
}

void LoadWaterFile(const std::wstring& path, Sector& sector) {
    const FileHandle file = OpenExistingFile(path, false);
    if (!file.Valid()) {
        const DWORD error = GetLastError();
        // A missing file or folder leaves the sector as it was.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
        // Something is there that cannot be opened: a folder is no water, a file is unusable.
        if (IsRegularFileOrThrow(path)) sector.waterFileUsable = false;
        return;
    }
    std::uint64_t size = 0;
    std::string bytes;
    // A file over kWaterMaxFileSize, or one whose size or bytes cannot be read, is marked
    // unusable.
    if (OpenedSize(file, size) && size <= kWaterMaxFileSize) {
        bytes.resize(static_cast<std::size_t>(size));
        if (ReadFully(file, bytes.data(), bytes.size())) {
            // The result is ignored, because ReadWaterFile records it in waterFileUsable.
            ReadWaterFile(bytes, sector);
            return;
        }
    }
    sector.waterFileUsable = false;
}

bool WriteWaterFile(const Sector& sector, std::string& bytes) {
    // A sector whose water file could not be used gets no new file.
    if (!sector.waterFileUsable) return false;
    std::vector<std::int32_t> distinct;
    for (std::int32_t level : sector.waterLevels) {
        if (level < -1) return false;
        if (level >= 0) distinct.push_back(level);
    }
    std::sort(distinct.begin(), distinct.end());
    // The distinct non-negative levels are sorted and deduplicated. For cells {500, 200, 500, -1}
    // the table is {200, 500}.
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // Index 255 means "no water", so only 255 levels can be numbered.
    if (distinct.size() > 255) return false;

    std::string out;
    out.reserve(kWaterBaseSize + 4 * distinct.size());
    AppendLittleEndian<std::uint16_t>(out, kWaterMagic);
    AppendLittleEndian<std::uint16_t>(out, kWaterGridSide);
    AppendLittleEndian<std::uint16_t>(out, kWaterGridSide);
    out.push_back(static_cast<char>(distinct.size()));
    for (std::int32_t level : sector.waterLevels) {
        if (level < 0) {
            out.push_back(static_cast<char>(kNoWaterIndex));
        } else {
            // The index is the level's position in the sorted table, so the example cells become
            // 1, 0, 1 and kNoWaterIndex.
            const auto at = std::lower_bound(distinct.begin(), distinct.end(), level) - distinct.begin();
            out.push_back(static_cast<char>(at));
        }
    }
    // Levels are always written 4 bytes wide, so ReadWaterFile picks the wide form from the
    // length.
    for (std::int32_t level : distinct) AppendLittleEndian<std::int32_t>(out, level);
    bytes = std::move(out);
    return true;
}

std::string UpdateNumWaterText(std::string_view text, int levelCount) {
    const std::string value = std::to_string(levelCount);
    // Each NumWater line keeps its own ending. With no such line, one is appended between CRLFs;
    // for example, 3 levels gives "NumWater 3".
    return ReplaceKeyedLines(
        text, "numwater", [&](std::string_view line) { return "NumWater " + value + std::string(LineEnding(line)); },
        "\r\nNumWater " + value + "\r\n");
}

}  // namespace qor
