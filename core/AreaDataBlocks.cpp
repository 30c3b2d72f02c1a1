/*
 * Reads and writes a sector's AreaData text. In it, each object is a block from a "Start Object…"
 * line to an "End Object" line, holding a position line, a property id, a rotation "a#b#c" and a
 * height bias. ParseAreaDataText walks the lines with a state machine, appends objects to
 * document.placedObjects, and records each block's byte offset, length and text within
 * sector.areaDataText. RebuildAreaDataText later splices by those offsets: untouched text is
 * copied as loaded, changed blocks are rewritten in place, and deleted or moved-out blocks are
 * dropped. New or moved-in objects are appended with numbers from nextBlockNumber, and the
 * ObjectCount line is then set, so the offsets must come from a parse of that same text.
 */
#include "core/AreaDataBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <string_view>
#include <vector>

#include "core/FileIo.h"
#include "core/NumberText.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

constexpr std::string_view kObjectCountWord = "ObjectCount";
constexpr std::string_view kStartObject = "Start Object";
constexpr std::string_view kEndObject = "End Object";
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kFreshIndent = "    ";
// Positions this far inside a sector's start are taken as already absolute.
constexpr std::int64_t kAbsoluteMargin = 1024;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A stream that reads numbers the same way whatever locale the process may have set.
std::istringstream NumberStream(std::string_view text) {
    std::istringstream in{CapNumberRuns(text)};
    // The classic locale makes the decimal point '.' whatever locale the process has set.
    in.imbue(std::locale::classic());
    return in;
}

// Stream extraction: reading stops at the first value that fails; values not read stay 0.
template <std::size_t N>
void ReadFloats(std::string_view text, float (&values)[N]) {
    std::istringstream in = NumberStream(text);
    for (float& value : values) {
        // Everything is zeroed first, so "12.5 7" read into three values gives 12.5, 7, 0.
        value = 0.0f;
    }
    for (float& value : values) {
        if (!(in >> value)) break;
    }
}

// Decimal with leading blanks and one sign; text after the digits is ignored.
bool ParseInt32Prefix(std::string_view text, std::int32_t& value) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The limit is one larger for a negative number. For example, "-2147483648" is accepted and
    // "2147483648" is refused.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    const std::size_t firstDigit = i;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Refusing as soon as the limit is passed keeps magnitude far from 64-bit overflow,
        // however long the run of digits.
        if (magnitude > limit) return false;
    }
    if (i == firstDigit) return false;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

// Unsigned decimal with leading blanks; text after the digits is ignored.
bool ParseUInt64Prefix(std::string_view text, std::uint64_t& value) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t result = 0;
    const std::size_t firstDigit = i;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        // The check comes before the multiply, so 18446744073709551616 is refused instead of
        // wrapping.
        if (result > (kMax - digit) / 10) return false;
        result = result * 10 + digit;
    }
    if (i == firstDigit) return false;
    value = result;
    return true;
}

// A coordinate read from a block of sector `index`: small values are relative to the
// sector's origin, larger ones already absolute.
float PlaceCoordinate(float value, std::int32_t index, std::int64_t sectorSpan) {
    // The sign is dropped for every sector. For example, with sectorSpan 4096 in sector 2 the
    // origin is 8192: a value of 100 is below 8192 - 1024 and becomes 8292, while 8000 stays 8000.
    float absolute = std::fabs(value);
    if (index > 0) {
        const std::int64_t origin = static_cast<std::int64_t>(index) * sectorSpan;
        if (absolute < static_cast<float>(origin - kAbsoluteMargin)) absolute += static_cast<float>(origin);
    }
    return absolute;
}

std::string BlockName(std::int64_t number) {
    // Negative numbers become 0, and numbers are padded to three digits. For example, 7 gives
    // Object007 and 1234 gives Object1234.
    std::string digits = std::to_string(std::max<std::int64_t>(number, 0));
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return "Object" + digits;
}

std::string PositionText(const MapObject& object) {
    // Flipping the sign bit writes a y of 0 as -0.000000.
    return FormatFixed6(object.worldX) + " " + FormatFixed6(-object.worldY) + " " +
           FormatFixed6(object.worldHeight - object.heightBias);
}

std::string RotationText(const MapObject& object) {
    return FormatFixed6(object.tiltX) + "#" + FormatFixed6(object.tiltY) + "#" + FormatFixed6(object.heading);
}

// The number may exceed 32 bits when many blocks follow a huge stored block number.
std::string BuildBlock(const MapObject& object, std::int64_t number) {
    const std::string name = BlockName(number);
    const std::string position = PositionText(object);
    const std::string rotation = RotationText(object);
    std::string out;
    // An object with no loaded block gets a fresh block: four-space indent, CRLF line ends and a
    // bias of 0.000000.
    if (object.blockText.empty()) {
        out.append("Start ").append(name).append(kCrLf);
        out.append(kFreshIndent).append(position).append(kCrLf);
        out.append(kFreshIndent).append(std::to_string(object.propertyId)).append(kCrLf);
        out.append(kFreshIndent).append(rotation).append(kCrLf);
        out.append(kFreshIndent).append("0.000000").append(kCrLf);
        out.append("End Object").append(kCrLf);
        return out;
    }
    out.reserve(object.blockText.size() + 64);
    // The values mean: -1 outside a block, 0 the position line, 1 the id, 2 the rotation, and 3 or
    // more the lines after it. Only the position and rotation lines are replaced; the id and bias
    // lines stay as loaded.
    int dataLine = -1;
    for (const TextLine& line : SplitLinesKeepingEnds(object.blockText)) {
        const std::string_view ending = LineEnding(line.text);
        std::size_t indentSize = 0;
        while (indentSize < line.text.size() && IsBlank(line.text[indentSize])) ++indentSize;
        const std::string_view indent = line.text.substr(0, indentSize);
        const std::string content = TrimWhitespace(line.text);
        if (StartsWith(content, kStartObject)) {
            // A negative number, as RebuildAreaDataText passes for blocks rewritten in place,
            // keeps the original Start line and its number; otherwise the block is renamed.
            if (number >= 0) {
                out.append(indent).append("Start ").append(name).append(ending);
            } else {
                out.append(line.text);
            }
            dataLine = 0;
        } else if (StartsWith(content, kEndObject)) {
            if (number >= 0) {
                out.append(indent).append(kEndObject).append(ending);
            } else {
                out.append(line.text);
            }
            dataLine = -1;
        } else if (!content.empty() && dataLine >= 0 && !StartsWith(content, kObjectCountWord)) {
            // A count line inside a block is no data line for the reader, so it is not one here.
            if (dataLine == 0) {
                out.append(indent).append(position).append(ending);
            } else if (dataLine == 2) {
                out.append(indent).append(rotation).append(ending);
            } else {
                out.append(line.text);
            }
            ++dataLine;
        } else {
            out.append(line.text);
        }
    }
    return out;
}

bool EndsWithLf(const std::string& text) { return !text.empty() && text.back() == '\n'; }

}  // namespace

void ParseAreaDataText(MapDocument& document, Sector& sector) {
    // The states follow the four data lines of a block in order. In kDone, lines are ignored until
    // the next Start.
    enum class State { kOutside, kPosition, kId, kRotation, kBias, kDone };
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    const std::string& text = sector.areaDataText;
    const std::int32_t sx = sector.sectorX;
    const std::int32_t sy = sector.sectorY;
    // The span is computed in 64 bits before the coordinate offsets are added.
    const std::int64_t sectorSpan = static_cast<std::int64_t>(document.settings.CellScale) * kSectorCells;

    State state = State::kOutside;
    MapObject pending;
    std::size_t current = kNone;
    std::size_t blockStart = 0;      // kept unnarrowed so that cutting the block never misreads
    std::int64_t highestNumber = 0;  // one past the largest block number or count seen
    sector.objectCount = 0;

    for (const TextLine& line : SplitLinesKeepingEnds(text)) {
        const std::string trimmed = TrimWhitespace(line.text);

        if (StartsWith(trimmed, kObjectCountWord)) {
            std::istringstream in = NumberStream(trimmed);
            std::string word;
            int count = 0;
            // For example, "ObjectCount 12" raises highestNumber to at least 12.
            if (in >> word >> count) highestNumber = std::max<std::int64_t>(highestNumber, count);
            continue;
        }

        if (StartsWith(trimmed, kStartObject)) {
            std::int32_t number = 0;
            // For example, "Start Object041" reads 41 and raises highestNumber to at least 42. A
            // number that does not read leaves it as it was.
            if (ParseInt32Prefix(std::string_view(trimmed).substr(kStartObject.size()), number)) {
                highestNumber = std::max<std::int64_t>(highestNumber, static_cast<std::int64_t>(number) + 1);
            }
            // Every block is counted, including one whose id is 0 and never becomes an object.
            ++sector.objectCount;
            pending = MapObject();
            pending.currentSectorX = pending.blockSectorX = sx;
            pending.currentSectorY = pending.blockSectorY = sy;
            // The offset is in bytes from the start of areaDataText, at the block's Start line,
            // and RebuildAreaDataText splices by it.
            pending.blockOffset = static_cast<std::int32_t>(line.start);
            blockStart = line.start;
            current = kNone;
            state = State::kPosition;
            continue;
        }

        // An End line closes a block only after an object was pushed for it. For blocks without an
        // object the line falls through and is skipped as data.
        if (StartsWith(trimmed, kEndObject) && current != kNone) {
            MapObject& object = document.placedObjects[current];
            // The block text runs from the Start line through the End line, including that line's
            // ending.
            const std::size_t end = std::min(line.end, text.size());
            object.blockLength = static_cast<std::int32_t>(end - blockStart);
            object.blockText = text.substr(blockStart, end - blockStart);
            current = kNone;
            continue;
        }

        if (trimmed.empty()) continue;

        switch (state) {
            case State::kPosition: {
                float values[3];
                ReadFloats(trimmed, values);
                // fabs drops the minus sign that PositionText writes before y.
                pending.worldX = PlaceCoordinate(values[0], sx, sectorSpan);
                pending.worldY = PlaceCoordinate(values[1], sy, sectorSpan);
                pending.worldHeight = values[2];
                state = State::kId;
                break;
            }
            case State::kId: {
                std::uint64_t id = 0;
                // The id is cut to 32 bits. If no digits read, the id stays 0 and the block will
                // not be placed.
                if (ParseUInt64Prefix(trimmed, id)) pending.propertyId = static_cast<std::uint32_t>(id);
                state = State::kRotation;
                break;
            }
            case State::kRotation: {
                std::string spaced = trimmed;
                std::replace(spaced.begin(), spaced.end(), '#', ' ');
                float values[3];
                ReadFloats(spaced, values);
                pending.tiltX = values[0];
                pending.tiltY = values[1];
                pending.heading = values[2];
                // The object is added only at the rotation line and only with a non-zero id.
                // Otherwise current stays kNone and the bias line is skipped.
                if (pending.propertyId != 0) {
                    document.placedObjects.push_back(pending);
                    document.objectsRevision = NewObjectsRevision();
                    current = document.placedObjects.size() - 1;
                }
                state = State::kBias;
                break;
            }
            case State::kBias: {
                if (current == kNone) break;
                float values[1];
                ReadFloats(trimmed, values);
                MapObject& object = document.placedObjects[current];
                object.heightBias = values[0];
                // worldHeight includes the bias, and PositionText subtracts it again when writing.
                object.worldHeight += values[0];
                state = State::kDone;
                break;
            }
            case State::kOutside:
            case State::kDone:
                break;
        }
    }

    // For example, three blocks numbered 0, 1 and 9 with "ObjectCount 3" give 10, clamped to the
    // int32 range.
    const std::int64_t next = std::max<std::int64_t>(sector.objectCount, highestNumber);
    sector.nextBlockNumber =
        static_cast<std::int32_t>(std::min<std::int64_t>(next, std::numeric_limits<std::int32_t>::max()));
}

std::string BuildObjectBlockText(const MapObject& object, int blockNumber) { return BuildBlock(object, blockNumber); }

bool RebuildAreaDataText(const MapDocument& document, const Sector& sector, std::string& text, std::wstring& message) {
    const std::int32_t sx = sector.sectorX;
    const std::int32_t sy = sector.sectorY;
    const std::string& loaded = sector.areaDataText;
    const auto isHere = [sx, sy](std::int32_t x, std::int32_t y) { return x == sx && y == sy; };

    // Collects objects loaded from this sector that are deleted, modified or now in another
    // sector. New objects are excluded, and the list is sorted by offset so the splice only moves
    // forward.
    std::vector<const MapObject*> touched;
    for (const MapObject& object : document.placedObjects) {
        if (object.isNew || !isHere(object.blockSectorX, object.blockSectorY)) continue;
        if (object.deleted || object.modified || !isHere(object.currentSectorX, object.currentSectorY)) {
            touched.push_back(&object);
        }
    }
    std::stable_sort(touched.begin(), touched.end(),
                     [](const MapObject* a, const MapObject* b) { return a->blockOffset < b->blockOffset; });

    std::string out;
    out.reserve(loaded.size() + 256);
    std::int64_t copied = 0;
    for (const MapObject* object : touched) {
        const std::int64_t offset = object->blockOffset;
        const std::int64_t length = object->blockLength;
        // The splice is refused for an empty block, a block overlapping the previous one, or one
        // past the end of the text. In that case text is left unchanged, the message is set and
        // false is returned.
        if (length <= 0 || offset < copied || offset + length > static_cast<std::int64_t>(loaded.size())) {
            message = L"Objektblock kann nicht sicher gespeichert werden; Original und Backup bleiben erhalten.";
            return false;
        }
        // This copies the loaded text between the previous block's end and this block.
        out.append(loaded, static_cast<std::size_t>(copied), static_cast<std::size_t>(offset - copied));
        // A block still here is rewritten with -1, which keeps its original Start line. A deleted
        // or moved-out block is dropped.
        if (!object->deleted && isHere(object->currentSectorX, object->currentSectorY)) {
            out += BuildBlock(*object, -1);
        }
        copied = offset + length;
    }
    out.append(loaded, static_cast<std::size_t>(copied), std::string::npos);

    // An empty result gets the "AreaDataFile" header line.
    if (out.empty()) out = "AreaDataFile\r\n";
    if (!EndsWithLf(out)) out += kCrLf;

    // New and moved-in objects are numbered from nextBlockNumber. For example, 10 with two such
    // objects gives Object010 and Object011, and a count of 12.
    std::int64_t number = sector.nextBlockNumber;
    for (const MapObject& object : document.placedObjects) {
        if (object.deleted || !isHere(object.currentSectorX, object.currentSectorY)) continue;
        // Objects whose block is already in this text were handled by the splice above.
        if (!object.isNew && isHere(object.blockSectorX, object.blockSectorY)) continue;
        out += BuildBlock(object, number);
        // A block that was the unterminated last line of its old file must not swallow the next line.
        if (!EndsWithLf(out)) out += kCrLf;
        ++number;
    }

    // The count is the number after the last appended block, not the number of blocks in the text.
    const std::string countLine = std::string(kObjectCountWord) + " " + std::to_string(number) + "\r\n";
    std::string result;
    result.reserve(out.size() + countLine.size());
    bool sawCountLine = false;
    for (const TextLine& line : SplitLinesKeepingEnds(out)) {
        std::istringstream in = NumberStream(line.text);
        std::string word;
        in >> word;
        // The word is compared without regard to case, and every line starting with it is checked,
        // including lines inside blocks.
        if (ToLowerNarrow(word) != "objectcount") {
            result.append(line.text);
            continue;
        }
        // A count line whose number cannot be read is rewritten, not left beside a second one.
        sawCountLine = true;
        long long count = 0;
        // A count line that already holds the right number keeps its spacing and ending. Any other
        // count line is replaced.
        if (in >> count && count == number) {
            result.append(line.text);
        } else {
            result += countLine;
        }
    }
    // With no count line anywhere, one is added at the end.
    if (!sawCountLine) result += countLine;

    text = std::move(result);
    message.clear();
    return true;
}

// The exact name AreaData.txt is preferred, then the lower-case name. If neither file exists, the
// preferred name is returned for a new file.
std::wstring AreaDataWritePath(const std::wstring& sectorFolder) {
    const std::wstring preferred = JoinPath(sectorFolder, L"AreaData.txt");
    if (IsRegularFile(preferred)) return preferred;
    const std::wstring lower = JoinPath(sectorFolder, L"areadata.txt");
    if (IsRegularFile(lower)) return lower;
    return preferred;
}

}  // namespace qor
