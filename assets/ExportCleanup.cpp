/*
 * Cuts removed placements out of an exported map copy. RemoveBrokenPlacements loads the copy and
 * groups its placed objects by the sector whose AreaData holds their block. Only sectors that
 * place a removed id are rebuilt by RebuildAreaDataWithout and written through ReplaceExportFile.
 * RebuildAreaDataWithout copies the text between blocks, drops removed blocks, renumbers the rest
 * from zero and then rewrites ObjectCount.
 */
#include "assets/ExportCleanup.h"

#include <algorithm>
#include <exception>
#include <map>
#include <utility>

#include "assets/ExportWork.h"
#include "assets/MapExport.h"
#include "core/AreaDataBlocks.h"
#include "core/MapLoading.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

// "Object" and the digits after its first occurrence become "Object" + the number, at least
// three digits; a block without "Object" stays as it is.
std::string RenumberBlock(const std::string& block, int number) {
    // Example: "Object12 {" with number 5 gives "Object005 {" because the digits "12" are skipped
    // and "5" is padded to three digits; 1234 stays "1234".
    const std::size_t start = block.find("Object");
    if (start == std::string::npos) return block;
    std::size_t end = start + 6;
    while (end < block.size() && block[end] >= '0' && block[end] <= '9') ++end;
    std::string digits = std::to_string(number);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return block.substr(0, start) + "Object" + digits + block.substr(end);
}

bool IsObjectCountLine(std::string_view line) {
    const std::string trimmed = TrimWhitespace(line);
    // With no blank, npos makes substr take the whole line. Only the first word is compared,
    // ignoring case, so "objectcount 7" also matches.
    const std::size_t end = trimmed.find_first_of(" \t");
    return ToLowerNarrow(std::string_view(trimmed).substr(0, end)) == "objectcount";
}

std::string WithObjectCount(const std::string& text, int count) {
    const std::string line = "ObjectCount " + std::to_string(count) + "\r\n";
    std::string out;
    bool found = false;
    // Every ObjectCount line is replaced, not only the first, and each replacement ends with CRLF.
    for (const TextLine& each : SplitLinesKeepingEnds(text)) {
        const bool counted = IsObjectCountLine(each.text);
        found = found || counted;
        out += counted ? std::string_view(line) : each.text;
    }
    if (!found) {
        // Appended to an unterminated last line, the count would corrupt that line.
        if (!out.empty() && out.back() != '\n') out += "\r\n";
        out += line;
    }
    return out;
}

std::wstring LoadFailureMessage(const std::wstring& loadMessage, const MapExportResult& result) {
    std::wstring message = L"Exportbereinigung konnte die kopierte Map nicht laden: " + loadMessage + L" \u00B7 " +
                           std::to_wstring(result.missing.size()) + L" Kopier-/Dateifehler";
    if (!result.missing.empty()) message += L" \u00B7 " + result.missing.front();
    return message;
}

}  // namespace

bool RebuildAreaDataWithout(const std::string& areaDataText, std::vector<const MapObject*> objects,
                            const std::unordered_set<std::uint32_t>& removedIds, std::string& text,
                            std::int32_t& removed) {
    // Blocks must be visited in text order, because the gap before each block is copied from
    // `position` and an earlier block would make that gap negative. The overlap check below also
    // depends on this order.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const MapObject* a, const MapObject* b) { return a->blockOffset < b->blockOffset; });
    text.clear();
    std::size_t position = 0;
    int kept = 0;
    for (const MapObject* object : objects) {
        if (object->blockLength <= 0 || object->blockOffset < 0) return false;
        const auto offset = static_cast<std::size_t>(object->blockOffset);
        const auto length = static_cast<std::size_t>(object->blockLength);
        // Testing `length` against the size first keeps `size - length` from wrapping, so a block
        // running past the end is rejected without computing `offset + length`.
        if (offset < position || length > areaDataText.size() || offset > areaDataText.size() - length) return false;
        text.append(areaDataText, position, offset - position);
        // `removed` only grows, so one counter adds up over every sector the caller rebuilds.
        if (removedIds.count(object->propertyId) != 0) {
            ++removed;
        } else {
            // Kept blocks are numbered 0, 1, 2… in text order, so the first survivor becomes
            // Object000.
            text += RenumberBlock(object->blockText, kept++);
        }
        position = offset + length;
    }
    text.append(areaDataText, position, std::string::npos);
    text = WithObjectCount(text, kept);
    return true;
}

bool RemoveBrokenPlacements(const std::wstring& mapOutputFolder, const std::unordered_set<std::uint32_t>& removedIds,
                            MapExportResult& result) {
    MapDocument document;
    std::wstring loadMessage;
    bool loaded = false;
    try {
        loaded = LoadMap(document, mapOutputFolder, loadMessage);
    } catch (const std::exception& error) {
        loadMessage = AnsiToWideWithFallback(error.what());
    }
    if (!loaded) {
        result.message = LoadFailureMessage(loadMessage, result);
        return false;
    }
    // Objects by the sector whose file holds their block, so that each sector is one lookup.
    std::map<std::pair<int, int>, std::vector<const MapObject*>> bySector;
    for (const MapObject& object : document.placedObjects) {
        // The pointers stay valid because `document` outlives every use of `bySector`.
        bySector[{object.blockSectorX, object.blockSectorY}].push_back(&object);
    }
    for (const Sector& sector : document.sectorGrid) {
        const auto found = bySector.find({sector.sectorX, sector.sectorY});
        if (found == bySector.end()) continue;
        const std::vector<const MapObject*>& objects = found->second;
        // A sector with no removed id keeps its file untouched.
        if (std::none_of(objects.begin(), objects.end(),
                         [&](const MapObject* object) { return removedIds.count(object->propertyId) != 0; })) {
            continue;
        }
        std::string text;
        if (!RebuildAreaDataWithout(sector.areaDataText, objects, removedIds, text, result.removedPlacements)) {
            result.message = L"Exportbereinigung: ungültiger Objektblock. Originalmap unverändert.";
            return false;
        }
        // If this write fails, sectors written earlier in the loop keep their new text.
        if (!ReplaceExportFile(result.outputFolder, AreaDataWritePath(sector.sectorFolder), text)) {
            result.message = L"Bereinigte Export-Map konnte nicht geschrieben werden.";
            return false;
        }
    }
    return true;
}

}  // namespace qor
