/*
 * Carries out the assets actions of the console program. Each action has its options checked,
 * loads the object library through RequireObjectLibrary and answers with a JSON object whose "ok"
 * is true. Rescan forces a rebuild and reports counts, types tallies entries per type, info
 * describes one entry by id together with its missing files, and search filters entries by type
 * and query words and lists them up to a limit. Failures leave as thrown CLI errors carrying an
 * exit code, not as results.
 */
#include "cli/AssetsCommand.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "assets/WideText.h"
#include "cli/AssetEntryJson.h"
#include "cli/CliErrors.h"
#include "cli/CliNumbers.h"
#include "cli/CliText.h"
#include "cli/CommandTable.h"
#include "cli/ObjectLibrary.h"

namespace qor::cli {

namespace {

constexpr std::int64_t kDefaultSearchLimit = 40;
constexpr std::int64_t kMostSearchResults = 2000;
// The largest uint32 value, so an id above it is refused before the narrowing cast instead of
// wrapping onto another entry.
constexpr std::int64_t kHighestPropertyId = 4294967295;

JsonValue Count(std::size_t count) { return JsonValue::FromNumber(static_cast<double>(count)); }

JsonValue OkResult() {
    JsonValue result = JsonValue::MakeObject();
    result.Set("ok", JsonValue::FromBool(true));
    return result;
}

// forceRebuild is passed straight through; only rescan sets it.
AssetCatalogue RequireLibrary(const CliContext& context, bool forceRebuild) {
    AssetCatalogue library;
    RequireObjectLibrary(context, library, forceRebuild);
    return library;
}

JsonValue Rescan(const CliContext& context) {
    const AssetCatalogue library = RequireLibrary(context, true);
    JsonValue result = OkResult();
    result.Set("assets", Count(library.entries.size()));
    result.Set("hidden_invalid", JsonValue::FromInt(library.hiddenCount));
    return result;
}

JsonValue Types(const CliContext& context) {
    const AssetCatalogue library = RequireLibrary(context, false);
    // Ordinal order, so that scripts get the same member order on every machine.
    std::map<std::wstring, std::size_t> perType;
    // operator[] starts each new type at zero; types that differ only in case are counted apart.
    for (const AssetEntry& entry : library.entries) ++perType[entry.type];
    JsonValue types = JsonValue::MakeObject();
    for (const auto& [type, count] : perType) types.Set(Utf8FromWide(type), Count(count));
    JsonValue result = OkResult();
    result.Set("total", Count(library.entries.size()));
    result.Set("types", std::move(types));
    return result;
}

JsonValue Info(const CliContext& context, const ParsedArgs& args) {
    const std::int64_t id = ParseWholeNumber(RequirePositional(args, 2, "<id>"), "property id");
    const AssetCatalogue library = RequireLibrary(context, false);
    // Zero, negative and too-large ids are never looked up and get the same unknown-id error as an
    // id with no entry.
    const AssetEntry* entry =
        id >= 1 && id <= kHighestPropertyId ? library.FindById(static_cast<std::uint32_t>(id)) : nullptr;
    if (!entry) ThrowCliError("unknown property id " + std::to_string(id), kExitFailed);

    JsonValue asset = DescribeAssetEntry(*entry);
    asset.Set("property", JsonValue::FromText(Utf8FromWide(SlashSeparated(entry->propertyRelativePath))));
    asset.Set("model_path", JsonValue::FromText(Utf8FromWide(entry->modelPath)));
    // The collection member appears only for favourites.
    if (entry->favorite) asset.Set("collection", JsonValue::FromText(Utf8FromWide(entry->collection)));
    JsonValue missing = JsonValue::MakeArray();
    // missing_files is always present, as an empty array when nothing is missing.
    for (const std::wstring& file : library.FindMissingDependencies(*entry)) {
        missing.Push(JsonValue::FromText(Utf8FromWide(file)));
    }
    asset.Set("missing_files", std::move(missing));
    JsonValue result = OkResult();
    result.Set("asset", std::move(asset));
    return result;
}

// What the query words are looked for in: name, model, property file and id.
std::wstring SearchText(const AssetEntry& entry) {
    // Lower-cased like the query words, so matching ignores case; the id is part of the text, so
    // searching by number finds the entry.
    return ToLowerCase(entry.name + L" " + SlashSeparated(entry.modelRelativePath) + L" " +
                       SlashSeparated(entry.propertyRelativePath) + L" " + std::to_wstring(entry.id));
}

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

JsonValue Search(const CliContext& context, const ParsedArgs& args) {
    std::vector<std::wstring> words;
    for (std::size_t i = 2; i < args.positionals.size(); ++i) {
        // Every positional after the action adds words; with no words every entry matches, because
        // all_of over an empty range is true.
        for (std::wstring& word : SplitQuotedWords(ToLowerCase(args.positionals[i]))) words.push_back(std::move(word));
    }
    const std::wstring type = ToLowerCase(args.OptionValue(L"--type"));
    // A missing --limit gives 40, and any given value is clamped to 1..2000, so 0 or -5 lists one
    // entry and 5000 lists 2000.
    const std::int64_t limit = std::clamp<std::int64_t>(
        args.HasOption(L"--limit") ? ParseWholeNumber(args.OptionValue(L"--limit"), "--limit") : kDefaultSearchLimit, 1,
        kMostSearchResults);

    const AssetCatalogue library = RequireLibrary(context, false);
    std::size_t total = 0;
    JsonValue assets = JsonValue::MakeArray();
    for (const AssetEntry& entry : library.entries) {
        // The type filter is a lower-cased substring test, so --type=ro keeps every type whose
        // text contains "ro".
        if (!type.empty() && !Contains(ToLowerCase(entry.type), type)) continue;
        const std::wstring text = SearchText(entry);
        if (!std::all_of(words.begin(), words.end(), [&](const std::wstring& word) { return Contains(text, word); })) {
            continue;
        }
        // Matches past the limit are still counted: with limit 40 and 55 matches, total is 55 and
        // shown is 40.
        if (static_cast<std::int64_t>(total) < limit) assets.Push(DescribeAssetEntry(entry));
        ++total;
    }
    JsonValue result = OkResult();
    result.Set("total", Count(total));
    result.Set("shown", Count(assets.items.size()));
    result.Set("assets", std::move(assets));
    return result;
}

}  // namespace

// The exit code parameter is left untouched; errors leave through ThrowCliError instead.
JsonValue RunAssetsCommand(const CliContext& context, const ParsedArgs& args, std::int32_t&) {
    const std::wstring action = ToLowerCase(RequirePositional(args, 1, "assets action (search, info, types, rescan)"));
    // Looked up after lower-casing; the table gives the options this action allows, or null for an
    // unknown action.
    const std::vector<std::wstring>* options = AssetsActionOptions(action);
    if (!options) ThrowCliError("assets action must be search, info, types or rescan", kExitUsage);
    CheckCommandOptions(args, *options);
    // Options are checked before any library is loaded, so an unknown option fails without reading
    // the library.
    if (action == L"rescan") return Rescan(context);
    if (action == L"types") return Types(context);
    if (action == L"info") return Info(context, args);
    // Any action the table accepted other than the three above runs as search.
    return Search(context, args);
}

}  // namespace qor::cli
