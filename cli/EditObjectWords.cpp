// The object words of the edit language: add, remove, remove-near, move, set, ground and
// rotate-random. Every number is read before the map core is called.

#include <windows.h>

#include <optional>

#include "cli/CliErrors.h"
#include "cli/CliNumbers.h"
#include "cli/EditMapReaders.h"
#include "cli/EditObjectReaders.h"
#include "cli/EditOperationWords.h"
#include "cli/MapObjectDescription.h"
#include "cli/MapUnits.h"
#include "core/UndoStep.h"

namespace qor::cli {

namespace {

// Caps how many objects 'set' describes in its result; a longer list gets no "objects" field.
constexpr std::size_t kMostDescribedObjects = 20;

// Tells an absent key from a present one. A present key with a value that is not a number throws
// inside NumberSetting, so the 0.0 fallback is never returned.
std::optional<double> OptionalNumber(const EditOperation& operation, const std::wstring& key) {
    if (!operation.HasSetting(key)) return std::nullopt;
    return operation.NumberSetting(key, 0.0);
}

// The count is the number of object changes the map core recorded, which can differ from the
// number of indices given.
JsonValue CountJson(const UndoStep& step) {
    return JsonValue::FromNumber(static_cast<double>(step.objectChanges.size()));
}

// The shape of the words that take one object list and nothing else.
std::vector<std::uint32_t> ReadSingleObjectList(const EditContext& context, const EditOperation& operation,
                                                bool allowAll) {
    // Exactly one value, with no settings and no flags allowed.
    operation.CheckShape(1, 1, {}, {});
    return ReadObjectIndexList(context, operation.values[0], allowAll);
}

void RequireKnownProperty(const EditContext& context, const EditOperation& operation, std::uint32_t id) {
    // The check is skipped when no catalogue is loaded, or when force= is present with any value;
    // even force=0 skips it, because only the key's presence is tested.
    if (context.catalogue == nullptr || !context.catalogue->loaded || operation.HasSetting(L"force")) return;
    if (context.catalogue->FindById(id) == nullptr) {
        ThrowCliError("unknown property id " + std::to_string(id) +
                          "; find ids with 'DivozeCli assets search' (force=1 places it anyway)",
                      kExitFailed);
    }
}

}  // namespace

void RunAddOperation(EditContext& context, const EditOperation& operation, JsonValue& result) {
    // Three values are required: the property id, then x and y in metres.
    operation.CheckShape(3, 3, {L"rot", L"z", L"lift", L"tilt-x", L"tilt-y", L"force"}, {});
    const std::int64_t id = ParseWholeNumber(operation.values[0], "property id");
    // Limits the id to 1..4294967295 so that it fits the unsigned 32-bit property id without
    // wrapping.
    if (id < 1 || id > 4294967295LL) ThrowCliError("invalid property id", kExitUsage);
    const std::uint32_t propertyId = static_cast<std::uint32_t>(id);
    RequireKnownProperty(context, operation, propertyId);
    const MetrePoint point = ReadMapPosition(context, operation, 1);
    const double rot = operation.NumberSetting(L"rot", 0.0);
    const std::optional<double> z = OptionalNumber(operation, L"z");
    // z wins over lift, which is then not read at all.
    const std::optional<double> lift = z ? std::nullopt : OptionalNumber(operation, L"lift");
    const std::optional<double> tiltX = OptionalNumber(operation, L"tilt-x");
    const std::optional<double> tiltY = OptionalNumber(operation, L"tilt-y");

    // Metres become world units by multiplying by 100, so x=12.5 becomes 1250. rot is passed on in
    // degrees.
    const UndoStep step = context.document.PlaceObject(propertyId, static_cast<float>(point.x * 100.0),
                                                       static_cast<float>(point.y * 100.0), static_cast<float>(rot));
    // lastAdded is not touched when placement fails, so 'last' still points at the earlier object.
    if (!step.objectsInserted) ThrowCliError("add: the position lies in a missing sector", kExitFailed);
    const std::uint32_t index = static_cast<std::uint32_t>(step.insertIndex);
    // The index is recorded before the height and tilt changes. If one of those throws, the whole
    // run fails and nothing is saved.
    context.lastAdded = index;
    context.hasLastAdded = true;

    const std::vector<std::uint32_t> placed{index};
    if (z) {
        // z is an absolute height: z=3 sets the world height to 300.
        SetGroupField(context, placed, kFieldWorldHeight, *z * 100.0);
    } else if (lift) {
        // lift is added to the height that PlaceObject gave the object: lift=0.5 on an object at
        // 1200 gives 1250.
        SetGroupField(context, placed, kFieldWorldHeight,
                      *lift * 100.0 + context.document.placedObjects[index].worldHeight);
    }
    // Tilts are taken in degrees, unscaled.
    if (tiltX) SetGroupField(context, placed, kFieldTiltX, *tiltX);
    if (tiltY) SetGroupField(context, placed, kFieldTiltY, *tiltY);
    result.Set("object", DescribeMapObject(context.document, index, context.catalogue));
}

void RunRemoveOperation(EditContext& context, const EditOperation& operation, JsonValue& result) {
    // "all" is refused here, and duplicate indices are passed on as given.
    const std::vector<std::uint32_t> list = ReadSingleObjectList(context, operation, false);
    result.Set("removed", CountJson(context.document.RemoveObjects(list)));
}

void RunRemoveNearOperation(EditContext& context, const EditOperation& operation, JsonValue& result) {
    operation.CheckShape(3, 3, {L"id"}, {});
    const double x = ParseNumber(operation.values[0], "x");
    const double y = ParseNumber(operation.values[1], "y");
    const double radius = ParseNumber(operation.values[2], "radius");
    // -1 means no id filter. Any negative id= value also disables the filter, because the test
    // below is id >= 0.
    const std::int64_t id = operation.HasSetting(L"id") ? ParseWholeNumber(operation.settings.at(L"id"), "id") : -1;

    std::vector<std::uint32_t> collected;
    for (std::uint32_t index : LiveObjectIndices(context.document)) {
        const MapObject& object = context.document.placedObjects[index];
        // Comparing squared distances avoids a square root. With radius 10, objects up to 100 m²
        // away match, the boundary included.
        if (SquaredDistanceMetres(object, x, y) > radius * radius) continue;
        // Only the low 32 bits of the id are compared.
        if (id >= 0 && object.propertyId != static_cast<std::uint32_t>(id & 0xFFFFFFFF)) continue;
        collected.push_back(index);
    }
    // An empty list never reaches RemoveObjects; the result still reports removed: 0.
    if (collected.empty()) {
        result.Set("removed", JsonValue::FromNumber(0));
        return;
    }
    result.Set("removed", CountJson(context.document.RemoveObjects(collected)));
}

void RunMoveOperation(EditContext& context, const EditOperation& operation, JsonValue& result) {
    operation.CheckShape(3, 3, {}, {});
    const std::vector<std::uint32_t> list = ReadObjectIndexList(context, operation.values[0], false);
    const MetrePoint target = ReadMapPosition(context, operation, 1);
    const UndoStep step =
        context.document.MoveObjects(list, static_cast<float>(target.x * 100.0), static_cast<float>(target.y * 100.0));
    // When the core records no change, the move counts as refused and the run fails.
    if (step.objectChanges.empty()) {
        ThrowCliError("move: the target lies outside the map or in a missing sector", kExitFailed);
    }
    result.Set("moved", CountJson(step));
}

void RunSetOperation(EditContext& context, const EditOperation& operation, JsonValue& result) {
    operation.CheckShape(1, 1, {L"x", L"y", L"z", L"rot", L"tilt-x", L"tilt-y"}, {});
    // CheckShape has already rejected unknown keys, so reaching this line with no settings means
    // nothing was asked for.
    if (operation.settings.empty()) ThrowCliError("set needs x=, y=, z=, rot=, tilt-x= or tilt-y=", kExitUsage);
    const std::vector<std::uint32_t> list = ReadObjectIndexList(context, operation.values[0], false);

    struct FieldSetting {
        const wchar_t* key;
        std::int32_t field;
        double scale;  // metres to world units; angles stay degrees
    };
    static const FieldSetting kFields[] = {
        {L"x", kFieldWorldX, 100.0},  {L"y", kFieldWorldY, 100.0},   {L"z", kFieldWorldHeight, 100.0},
        {L"rot", kFieldHeading, 1.0}, {L"tilt-x", kFieldTiltX, 1.0}, {L"tilt-y", kFieldTiltY, 1.0},
    };
    std::vector<std::pair<std::int32_t, double>> changes;
    // Every number is parsed before any change is made, so a bad value leaves the map untouched.
    // Fields are applied in this table's order, whatever their order in the text.
    for (const FieldSetting& entry : kFields) {
        if (const std::optional<double> value = OptionalNumber(operation, entry.key)) {
            changes.emplace_back(entry.field, *value * entry.scale);
        }
    }
    // Each field is set separately, and a field whose value already equals the target is skipped
    // by SetGroupField.
    for (const auto& change : changes) SetGroupField(context, list, change.first, change.second);

    if (list.size() <= kMostDescribedObjects) {
        JsonValue objects = JsonValue::MakeArray();
        for (std::uint32_t index : list) objects.Push(DescribeMapObject(context.document, index, context.catalogue));
        result.Set("objects", std::move(objects));
    }
}

void RunGroundOperation(EditContext& context, const EditOperation& operation, JsonValue& result) {
    // Only 'ground' accepts "all" among these list words.
    const std::vector<std::uint32_t> list = ReadSingleObjectList(context, operation, true);
    result.Set("grounded", CountJson(context.document.GroundObjects(list)));
}

void RunRotateRandomOperation(EditContext& context, const EditOperation& operation, JsonValue& result) {
    operation.CheckShape(1, 1, {L"seed"}, {});
    // The seed keeps only its low 32 bits. Without seed=, the tick count is used, so two runs
    // rotate differently.
    const std::uint32_t seed =
        operation.HasSetting(L"seed")
            ? static_cast<std::uint32_t>(ParseWholeNumber(operation.settings.at(L"seed"), "seed") & 0xFFFFFFFF)
            : static_cast<std::uint32_t>(GetTickCount());
    const std::vector<std::uint32_t> list = ReadObjectIndexList(context, operation.values[0], false);
    result.Set("rotated", CountJson(context.document.RandomizeObjectRotation(list, seed)));
}

}  // namespace qor::cli
