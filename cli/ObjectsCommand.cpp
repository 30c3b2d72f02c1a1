/*
 * Lists a map's live objects a page at a time. ReadFilters turns the options into ObjectFilters.
 * FindMatches walks the live indices in ascending order and keeps the objects that pass the id,
 * distance and library filters. RunObjectsCommand then cuts out the page set by offset and limit
 * and describes each object. The library is needed only by the name and type filters.
 */
#include "cli/ObjectsCommand.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "assets/WideText.h"
#include "cli/CliErrors.h"
#include "cli/CliNumbers.h"
#include "cli/CliText.h"
#include "cli/MapCommandStart.h"
#include "cli/MapObjectDescription.h"
#include "cli/MapUnits.h"
#include "cli/ObjectLibrary.h"

namespace qor::cli {

namespace {

constexpr std::int64_t kDefaultLimit = 200;
constexpr std::int64_t kLargestLimit = 100000;

struct NearFilter {
    double x = 0;
    double y = 0;
    double radius = 0;
};

struct ObjectFilters {
    std::optional<NearFilter> near;
    std::optional<std::int64_t> id;       // absent when not given or negative
    std::vector<std::wstring> nameWords;  // lower case
    std::optional<std::wstring> type;     // lower case
    std::int64_t limit = kDefaultLimit;
    std::int64_t offset = 0;

    // Only these two filters read library entries; the id and near filters work from the map
    // alone.
    bool NeedsLibrary() const { return !nameWords.empty() || type.has_value(); }
};

ObjectFilters ReadFilters(const ParsedArgs& args) {
    ObjectFilters filters;
    if (args.HasOption(L"--near")) {
        const std::vector<double> near = ParseNumberList(args.OptionValue(L"--near"), 3, "--near X,Y,R");
        filters.near = NearFilter{near[0], near[1], near[2]};
    }
    if (args.HasOption(L"--id")) {
        const std::int64_t id = ParseWholeNumber(args.OptionValue(L"--id"), "--id");
        // A negative --id sets no filter, so every object is listed, just as without --id.
        if (id >= 0) filters.id = id;
    }
    if (args.HasOption(L"--name")) filters.nameWords = SplitQuotedWords(ToLowerCase(args.OptionValue(L"--name")));
    if (args.HasOption(L"--type")) filters.type = ToLowerCase(args.OptionValue(L"--type"));
    if (args.HasOption(L"--limit")) {
        // A limit of 0 becomes 1, and a limit of 1000000 becomes 100000.
        filters.limit =
            std::clamp(ParseWholeNumber(args.OptionValue(L"--limit"), "--limit"), std::int64_t{1}, kLargestLimit);
    }
    if (args.HasOption(L"--offset")) {
        // A negative offset is read as 0.
        filters.offset = std::max(ParseWholeNumber(args.OptionValue(L"--offset"), "--offset"), std::int64_t{0});
    }
    return filters;
}

// The library entry's name and model path as one lower-case text with "/" separators.
std::wstring SearchableText(const AssetEntry& entry) {
    // Backslashes become "/", so a name word written with "/" matches a model path that uses
    // backslashes.
    std::wstring text = ToLowerCase(entry.name + L" " + entry.modelRelativePath);
    std::replace(text.begin(), text.end(), L'\\', L'/');
    return text;
}

bool PassesLibraryFilters(const ObjectFilters& filters, const AssetCatalogue& library, std::uint32_t propertyId) {
    const AssetEntry* entry = library.FindById(propertyId);
    // An object whose id the library lacks fails every library filter.
    if (!entry) return false;
    // Type is a substring match, so "tree" matches any type that contains it.
    if (filters.type && ToLowerCase(entry->type).find(*filters.type) == std::wstring::npos) return false;
    if (filters.nameWords.empty()) return true;
    const std::wstring text = SearchableText(*entry);
    // Every word must occur somewhere in the text, in any order. For example, "oak big" matches an
    // entry named "Big Oak".
    return std::all_of(filters.nameWords.begin(), filters.nameWords.end(),
                       [&text](const std::wstring& word) { return text.find(word) != std::wstring::npos; });
}

struct Match {
    std::uint32_t index = 0;
    // Distance from the --near point in metres; it stays 0 without --near.
    double distance = 0;
};

std::vector<Match> FindMatches(const MapDocument& document, const ObjectFilters& filters,
                               const AssetCatalogue* library) {
    std::vector<Match> matches;
    for (const std::uint32_t index : LiveObjectIndices(document)) {
        const MapObject& object = document.placedObjects[index];
        // An id above the 32-bit range matches nothing rather than a wrapped-around id.
        if (filters.id && *filters.id != static_cast<std::int64_t>(object.propertyId)) continue;
        Match match{index, 0.0};
        if (filters.near) {
            match.distance = std::sqrt(SquaredDistanceMetres(object, filters.near->x, filters.near->y));
            // The negated <= drops the object when the distance or the radius is NaN. An object
            // exactly at the radius is kept.
            if (!(match.distance <= filters.near->radius)) continue;
        }
        // library is non-null whenever NeedsLibrary holds, because RunObjectsCommand refuses
        // --name and --type when no library is loaded.
        if (filters.NeedsLibrary() && !PassesLibraryFilters(filters, *library, object.propertyId)) continue;
        matches.push_back(match);
    }
    if (filters.near) {
        // The sort is stable, so objects at equal distances keep ascending index order. Without
        // --near, the order is plain index order.
        std::stable_sort(matches.begin(), matches.end(),
                         [](const Match& a, const Match& b) { return a.distance < b.distance; });
    }
    return matches;
}

}  // namespace

JsonValue RunObjectsCommand(const CliContext& context, const ParsedArgs& args, std::int32_t&) {
    // The map loads before any option is parsed, so a map that does not load is reported first.
    const MapDocument document = LoadMapOfCommand(context, args, false);
    AssetCatalogue library;
    // --no-catalog skips the library altogether, which leaves names out of every description.
    const bool named = !args.HasFlag(L"--no-catalog") && LoadObjectLibrary(context, library, false);
    // This check runs before ReadFilters, so a missing library is reported before any bad option
    // value.
    if ((args.HasOption(L"--name") || args.HasOption(L"--type")) && !named) {
        ThrowCliError("--name and --type need the object library (check --assets)", kExitUsage);
    }
    const ObjectFilters filters = ReadFilters(args);
    const AssetCatalogue* names = named ? &library : nullptr;
    const std::vector<Match> matches = FindMatches(document, filters, names);

    const std::int64_t total = static_cast<std::int64_t>(matches.size());
    JsonValue objects = JsonValue::MakeArray();
    // With total 450, offset 200 and limit 200, positions 200 to 399 are shown. An offset at or
    // past total shows nothing.
    for (std::int64_t position = filters.offset; position < total && position - filters.offset < filters.limit;
         ++position) {
        const Match& match = matches[static_cast<std::size_t>(position)];
        JsonValue description = DescribeMapObject(document, match.index, names);
        if (filters.near) description.Set("distance", MetresJson(match.distance));
        objects.Push(std::move(description));
    }
    const std::int64_t shown = static_cast<std::int64_t>(objects.items.size());

    JsonValue result = OkResultForMap(document);
    result.Set("total", JsonValue::FromNumber(static_cast<double>(total)));
    result.Set("shown", JsonValue::FromNumber(static_cast<double>(shown)));
    // In that example next_offset is 400; the next page then shows 50 objects and sets no
    // next_offset.
    if (filters.offset + shown < total) {
        result.Set("next_offset", JsonValue::FromNumber(static_cast<double>(filters.offset + shown)));
    }
    result.Set("objects", std::move(objects));
    return result;
}

}  // namespace qor::cli
