#include "cli/EditObjectReaders.h"

#include <algorithm>
#include <cmath>

#include "assets/WideText.h"
#include "cli/CliErrors.h"
#include "cli/CliNumbers.h"
#include "cli/MapUnits.h"
#include "core/UndoStep.h"

namespace qor::cli {

namespace {

// Comma-separated items; a comma at the end adds none, an empty item in between stays (and
// then fails as no number).
std::vector<std::wstring> SplitItems(const std::wstring& text) {
    std::vector<std::wstring> items;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos) comma = text.size();
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

std::uint32_t ReadObjectIndex(const MapDocument& document, const std::wstring& item) {
    const std::int64_t index = ParseWholeNumber(item, "object index");
    if (index < 0 || static_cast<std::uint64_t>(index) >= document.placedObjects.size()) {
        ThrowCliError("object index " + std::to_string(index) + " does not exist (list them with 'objects')",
                      kExitFailed);
    }
    if (document.placedObjects[static_cast<std::size_t>(index)].deleted) {
        ThrowCliError("object " + std::to_string(index) + " was removed", kExitFailed);
    }
    return static_cast<std::uint32_t>(index);
}

float FieldOf(const MapObject& object, std::int32_t field) {
    // In the order of the transform field numbers; any other number reads the heading.
    static constexpr float MapObject::*kFields[] = {&MapObject::worldX, &MapObject::worldHeight, &MapObject::worldY,
                                                    &MapObject::tiltX,  &MapObject::tiltY,       &MapObject::heading};
    return object.*kFields[field >= kFieldWorldX && field <= kFieldHeading ? field : kFieldHeading];
}

}  // namespace

std::vector<std::uint32_t> ReadObjectIndexList(const EditContext& context, const std::wstring& text, bool allowAll) {
    const std::wstring lower = ToLowerCase(text);
    if (allowAll && lower == L"all") {
        std::vector<std::uint32_t> all = LiveObjectIndices(context.document);
        if (all.empty()) ThrowCliError("the map has no objects", kExitFailed);
        return all;
    }
    std::vector<std::uint32_t> indices;
    for (const std::wstring& item : SplitItems(lower)) {
        if (item == L"last") {
            if (!context.hasLastAdded) ThrowCliError("'last' needs an 'add' earlier in the same edit call", kExitUsage);
            indices.push_back(context.lastAdded);
        } else {
            indices.push_back(ReadObjectIndex(context.document, item));
        }
    }
    if (indices.empty()) ThrowCliError("no object index given", kExitUsage);
    return indices;
}

double GroupFieldValue(const MapDocument& document, const std::vector<std::uint32_t>& indices, std::int32_t field) {
    std::vector<std::uint32_t> sorted = indices;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.empty()) return 0.0;
    if (field >= kFieldTiltX) return FieldOf(document.placedObjects.at(sorted.front()), field);
    // Summed in float like the map core, so that both agree on which value is no change.
    float sum = 0.0f;
    for (std::uint32_t index : sorted) sum += FieldOf(document.placedObjects.at(index), field);
    return sum / static_cast<float>(sorted.size());
}

void SetGroupField(EditContext& context, const std::vector<std::uint32_t>& indices, std::int32_t field, double value) {
    // Compared at the map's float precision: a far position may not move by a small change at all.
    const float current = static_cast<float>(GroupFieldValue(context.document, indices, field));
    if (std::fabs(static_cast<float>(value) - current) < 0.0001f) return;
    const UndoStep step = context.document.SetObjectsTransform(indices, field, static_cast<float>(value));
    if (step.objectChanges.empty()) {
        ThrowCliError("the new position is outside the map or in a missing sector", kExitFailed);
    }
}

}  // namespace qor::cli
