#include "cli/CommandTable.h"

#include <utility>

#include "assets/WideText.h"
#include "cli/BakeShadowsCommand.h"
#include "cli/CliErrors.h"
#include "cli/CliText.h"
#include "cli/GridCommand.h"
#include "cli/InfoCommand.h"
#include "cli/MapsCommand.h"
#include "cli/MinimapsCommand.h"
#include "cli/ObjectsCommand.h"
#include "cli/ProbeCommand.h"
#include "cli/RenderAssetCommand.h"
#include "cli/RenderCommand.h"
#include "cli/VersionCommand.h"

namespace qor::cli {

namespace {

// Stands in for a command whose handler this build does not have.
JsonValue NotAvailable(const CliContext&, const ParsedArgs& args, std::int32_t&) {
    ThrowCliError(
        "the command '" + Utf8FromWide(ToLowerCase(args.positionals.at(0))) + "' is not available in this build yet",
        kExitFailed);
}

CommandEntry Command(std::wstring word, std::vector<std::wstring> options, CommandHandler handler = NotAvailable) {
    CommandEntry entry;
    entry.word = std::move(word);
    entry.options = std::move(options);
    entry.handler = handler;
    return entry;
}

// A command whose options depend on the action word that its handler reads first.
CommandEntry CommandWithActions(std::wstring word, CommandHandler handler = NotAvailable) {
    CommandEntry entry = Command(std::move(word), {}, handler);
    entry.handlerChecksOptions = true;
    return entry;
}

std::vector<CommandEntry> BuildCommandTable() {
    return {
        Command(L"version", {}, RunVersionCommand),
        Command(L"maps", {}, RunMapsCommand),
        Command(L"info", {L"--no-catalog"}, RunInfoCommand),
        Command(L"objects", {L"--near", L"--id", L"--name", L"--type", L"--limit", L"--offset", L"--no-catalog"},
                RunObjectsCommand),
        Command(L"probe", {}, RunProbeCommand),
        Command(L"grid", {L"--layer", L"--step", L"--area"}, RunGridCommand),
        Command(L"validate", {L"--no-catalog"}),
        CommandWithActions(L"assets"),
        Command(L"edit", {L"--op", L"--ops", L"--dry-run", L"--no-catalog"}),
        Command(L"create", {L"--size", L"--in"}),
        Command(L"export", {L"--out", L"--lowercase"}),
        Command(L"server-attr", {L"--out"}),
        Command(L"dds", {L"--no-backup"}),
        Command(L"render", {L"--out", L"--views", L"--center", L"--width", L"--size", L"--orbit", L"--distance",
                            L"--pitch", L"--heading", L"--character", L"--attributes", L"--timeout"},
                RunRenderCommand),
        Command(L"render-asset", {L"--out", L"--size", L"--heading", L"--pitch", L"--zoom", L"--timeout"},
                RunRenderAssetCommand),
        Command(L"bake-shadows", {L"--timeout"}, RunBakeShadowsCommand),
        Command(L"minimaps", {L"--out", L"--edge", L"--timeout"}, RunMinimapsCommand),
    };
}

}  // namespace

const std::vector<CommandEntry>& CommandTable() {
    static const std::vector<CommandEntry> table = BuildCommandTable();
    return table;
}

const CommandEntry* FindCommand(const std::wstring& lowerCaseWord) {
    for (const CommandEntry& entry : CommandTable()) {
        if (entry.word == lowerCaseWord) return &entry;
    }
    return nullptr;
}

const std::vector<std::wstring>* AssetsActionOptions(const std::wstring& lowerCaseAction) {
    static const std::vector<std::pair<std::wstring, std::vector<std::wstring>>> actions = {
        {L"search", {L"--type", L"--limit"}},
        {L"info", {}},
        {L"types", {}},
        {L"rescan", {}},
    };
    for (const auto& action : actions) {
        if (action.first == lowerCaseAction) return &action.second;
    }
    return nullptr;
}

}  // namespace qor::cli
