/*
 * Holds the fixed table of command words, each with its allowed options and handler, built once on
 * first use and searched linearly by FindCommand. The assets command instead sets
 * handlerChecksOptions, and the options of each of its actions come from AssetsActionOptions.
 */
#include "cli/CommandTable.h"

#include <utility>

#include "cli/AssetsCommand.h"
#include "cli/BakeShadowsCommand.h"
#include "cli/CreateCommand.h"
#include "cli/DdsCommand.h"
#include "cli/EditCommand.h"
#include "cli/ExportCommand.h"
#include "cli/GridCommand.h"
#include "cli/InfoCommand.h"
#include "cli/MapsCommand.h"
#include "cli/MinimapsCommand.h"
#include "cli/ObjectsCommand.h"
#include "cli/ProbeCommand.h"
#include "cli/RenderAssetCommand.h"
#include "cli/RenderCommand.h"
#include "cli/ServerAttrCommand.h"
#include "cli/ValidateCommand.h"
#include "cli/VersionCommand.h"

namespace qor::cli {

namespace {

// Moves the word and option list into a fresh entry and copies the function pointer;
// handlerChecksOptions keeps its default of false, for commands whose options do not depend on an
// action word.
CommandEntry Command(std::wstring word, std::vector<std::wstring> options, CommandHandler handler) {
    CommandEntry entry;
    entry.word = std::move(word);
    entry.options = std::move(options);
    entry.handler = handler;
    return entry;
}

// A command whose options depend on the action word that its handler reads first.
CommandEntry CommandWithActions(std::wstring word, CommandHandler handler) {
    // The option list stays empty because the allowed options vary with the action word.
    CommandEntry entry = Command(std::move(word), {}, handler);
    entry.handlerChecksOptions = true;
    return entry;
}

std::vector<CommandEntry> BuildCommandTable() {
    // Every word is lower case because FindCommand compares exactly against a lower-cased word; a
    // word written with capitals here could never match.
    return {
        Command(L"version", {}, RunVersionCommand),
        Command(L"maps", {}, RunMapsCommand),
        Command(L"info", {L"--no-catalog"}, RunInfoCommand),
        Command(L"objects", {L"--near", L"--id", L"--name", L"--type", L"--limit", L"--offset", L"--no-catalog"},
                RunObjectsCommand),
        Command(L"probe", {}, RunProbeCommand),
        Command(L"grid", {L"--layer", L"--step", L"--area"}, RunGridCommand),
        Command(L"validate", {L"--no-catalog"}, RunValidateCommand),
        CommandWithActions(L"assets", RunAssetsCommand),
        Command(L"edit", {L"--op", L"--ops", L"--dry-run", L"--no-catalog"}, RunEditCommand),
        Command(L"create", {L"--size", L"--in"}, RunCreateCommand),
        Command(L"export", {L"--out", L"--lowercase"}, RunExportCommand),
        Command(L"server-attr", {L"--out"}, RunServerAttrCommand),
        Command(L"dds", {L"--no-backup"}, RunDdsCommand),
        Command(L"render",
                {L"--out", L"--views", L"--center", L"--width", L"--size", L"--orbit", L"--distance", L"--pitch",
                 L"--heading", L"--character", L"--attributes", L"--timeout"},
                RunRenderCommand),
        Command(L"render-asset", {L"--out", L"--size", L"--heading", L"--pitch", L"--zoom", L"--timeout"},
                RunRenderAssetCommand),
        Command(L"bake-shadows", {L"--timeout"}, RunBakeShadowsCommand),
        Command(L"minimaps", {L"--out", L"--edge", L"--timeout"}, RunMinimapsCommand),
    };
}

}  // namespace

const std::vector<CommandEntry>& CommandTable() {
    // A function-local static is built on the first call and then reused, so the returned
    // reference and the pointers FindCommand hands out stay valid for the rest of the run.
    static const std::vector<CommandEntry> table = BuildCommandTable();
    return table;
}

// The match is exact, so "render" does not match "render-asset"; no two entries share a word, so
// the first match is the only one.
const CommandEntry* FindCommand(const std::wstring& lowerCaseWord) {
    for (const CommandEntry& entry : CommandTable()) {
        if (entry.word == lowerCaseWord) return &entry;
    }
    return nullptr;
}

const std::vector<std::wstring>* AssetsActionOptions(const std::wstring& lowerCaseAction) {
    // info, types and rescan allow only the global options. The returned pointer points into this
    // static list and stays valid.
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
