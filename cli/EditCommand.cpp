#include "cli/EditCommand.h"

#include <string>
#include <utility>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "cli/CliErrors.h"
#include "cli/CliText.h"
#include "cli/EditContext.h"
#include "cli/EditExecutor.h"
#include "cli/EditOperation.h"
#include "cli/MapCommandStart.h"
#include "cli/MapUnits.h"
#include "cli/ObjectLibrary.h"
#include "core/MapSaving.h"
#include "core/Translation.h"

namespace qor::cli {

namespace {

// Every --op text first, then the lines of each --ops file, each group in command-line order.
std::vector<std::wstring> GatherOperationTexts(const ParsedArgs& args) {
    std::vector<std::wstring> texts = args.OptionValues(L"--op");
    for (const std::wstring& file : args.OptionValues(L"--ops")) {
        std::vector<std::wstring> lines = ReadOperationLines(file);
        texts.insert(texts.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    }
    return texts;
}

// The save message names the backup folder under the map folder: translating that path too
// would turn a folder named like a word of the table into the word's translation.
std::wstring TranslateSaveMessage(const std::wstring& message, const std::wstring& mapFolder) {
    const std::size_t path = mapFolder.empty() ? std::wstring::npos : message.find(mapFolder);
    if (path == std::wstring::npos) return Translate(message);
    return Translate(message.substr(0, path)) + message.substr(path);
}

}  // namespace

JsonValue RunEditCommand(const CliContext& context, const ParsedArgs& args, std::int32_t&) {
    MapDocument document = LoadMapOfCommand(context, args, true);
    const std::vector<std::wstring> texts = GatherOperationTexts(args);
    if (texts.empty()) ThrowCliError("edit needs at least one --op \"...\" or --ops <file>", kExitUsage);

    // Without a library the property ids of 'add' go unchecked.
    AssetCatalogue library;
    const bool withLibrary = !args.HasFlag(L"--no-catalog") && LoadObjectLibrary(context, library, false);
    EditContext edit(context, document, withLibrary ? &library : nullptr);

    JsonValue operations = JsonValue::MakeArray();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        try {
            operations.Push(ExecuteEditOperation(edit, ParseEditOperation(texts[i])));
        } catch (Error& error) {
            // The changes made so far live only in memory and go with the document.
            error.message = "operation " + std::to_string(i + 1) + " (" + Utf8FromWide(texts[i]) +
                            "): " + error.message + ". Nothing was saved.";
            throw;
        }
    }

    JsonValue result = OkResultForMap(document);
    result.Set("operations", std::move(operations));
    result.Set("objects", JsonValue::FromNumber(static_cast<double>(LiveObjectIndices(document).size())));
    if (args.HasFlag(L"--dry-run")) {
        result.Set("saved", JsonValue::FromBool(false));
        result.Set("note", JsonValue::FromText("dry run: nothing was written"));
        return result;
    }
    std::wstring message;
    const bool saved = SaveMap(document, message);
    const std::wstring translated = TranslateSaveMessage(message, document.folderPath);
    if (!saved) ThrowCliErrorWide(Message().Fixed(L"Saving failed: ").Value(translated), kExitFailed);
    result.Set("saved", JsonValue::FromBool(true));
    result.Set("message", JsonValue::FromText(Utf8FromWide(translated)));
    return result;
}

}  // namespace qor::cli
