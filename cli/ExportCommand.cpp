/*
 * Implements the export command. It resolves the map argument, requires --out, creates the output
 * folder unless the name is a device, loads the object library and hands the copy to
 * AssetCatalogue::ExportMap. The outcome becomes JSON: counts, the repaired DDS headers, up to 100
 * missing files with their full count, the report path and the translated message. outcome.ok
 * picks kExitOk or kExitFailed.
 */
#include "cli/ExportCommand.h"

#include <filesystem>
#include <system_error>

#include "assets/AssetCatalogue.h"
#include "assets/MapExport.h"
#include "cli/CliErrors.h"
#include "cli/CliText.h"
#include "cli/MapArguments.h"
#include "cli/ObjectLibrary.h"
#include "cli/PathForms.h"
#include "core/DevicePaths.h"
#include "core/FileIo.h"
#include "core/Translation.h"

namespace qor::cli {

namespace {

// The list can hold one line per asset file of a large map; the count stays complete.
constexpr std::size_t kMissingListLimit = 100;

JsonValue TextJson(const std::wstring& text) { return JsonValue::FromText(Utf8FromWide(text)); }

// Copies at most limit texts, in order; passing the array's own size keeps them all.
JsonValue TextArray(const std::vector<std::wstring>& texts, std::size_t limit) {
    JsonValue array = JsonValue::MakeArray();
    for (std::size_t i = 0; i < texts.size() && i < limit; ++i) array.Push(TextJson(texts[i]));
    return array;
}

}  // namespace

JsonValue RunExportCommand(const CliContext& context, const ParsedArgs& args, std::int32_t& exitCode) {
    const std::wstring mapFolder = ResolveMapArgument(context, RequirePositional(args, 1, "<map>"));
    if (!args.HasOption(L"--out")) ThrowCliError("export needs --out <folder>", kExitUsage);
    // Both the raw option and this absolute form are tested for a device name below.
    const std::wstring outFolder = AbsoluteNormalPath(args.OptionValue(L"--out"));
    // A folder that cannot be made, or names a device and is not made, is refused by the export.
    if (!NamesWindowsDevice(args.OptionValue(L"--out")) && !NamesWindowsDevice(outFolder)) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(outFolder), ignored);
    }

    AssetCatalogue library;
    RequireObjectLibrary(context, library, false);
    MapExportResult outcome;
    // --lowercase is passed on to the export as a boolean.
    library.ExportMap(outcome, mapFolder, outFolder, args.HasFlag(L"--lowercase"));

    JsonValue result = JsonValue::MakeObject();
    result.Set("ok", JsonValue::FromBool(outcome.ok));
    result.Set("directory", TextJson(outcome.outputFolder));
    result.Set("files", JsonValue::FromInt(outcome.filesCopied));
    result.Set("properties", JsonValue::FromInt(outcome.usedProperties));
    result.Set("removed_broken_placements", JsonValue::FromInt(outcome.removedPlacements));
    result.Set("dds_headers_repaired", TextArray(outcome.repairedDdsHeaders, outcome.repairedDdsHeaders.size()));
    // The count covers every missing file, while the list below stops at kMissingListLimit.
    result.Set("missing_count", JsonValue::FromNumber(static_cast<double>(outcome.missing.size())));
    result.Set("missing", TextArray(outcome.missing, kMissingListLimit));
    // The report path is built from the output folder that the export returns, not from --out.
    result.Set("report", TextJson(JoinPath(outcome.outputFolder, L"export_report.txt")));
    result.Set("message", TextJson(Translate(outcome.message)));
    exitCode = outcome.ok ? kExitOk : kExitFailed;
    return result;
}

}  // namespace qor::cli
