#pragma once
// The command words of the console program, the options each allows and the function that
// runs it.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/CliContext.h"
#include "core/Json.h"

namespace qor::cli {

// Builds the command's result object and fails by throwing cli::Error. Only export and the
// editor jobs set the run's exit code; the others leave it at 0.
using CommandHandler = JsonValue (*)(const CliContext& context, const ParsedArgs& args, std::int32_t& exitCode);

struct CommandEntry {
    std::wstring word;                  // lower case
    std::vector<std::wstring> options;  // allowed besides the global ones
    // The options depend on a sub-command word that the handler reads first (assets).
    bool handlerChecksOptions = false;
    CommandHandler handler = nullptr;
};

// In the order in which a command word is matched.
const std::vector<CommandEntry>& CommandTable();
// The entry whose word equals the lower-cased word; null for an unknown command.
const CommandEntry* FindCommand(const std::wstring& lowerCaseWord);
// The options of one action of the assets command besides the global ones; null for an
// unknown action.
const std::vector<std::wstring>* AssetsActionOptions(const std::wstring& lowerCaseAction);

}  // namespace qor::cli
