/*
 * Runs one console command: it parses the words, answers help requests with the help text, and
 * otherwise looks up the command, checks its options and serializes the handler's JSON result.
 * Every failure becomes a {"ok": false, "error": ...} object and an exit code instead of escaping.
 * The language is set to English before anything runs, and the --compact flag is read first so
 * that errors thrown later still follow it.
 */
#include "cli/Dispatch.h"

#include <exception>

#include "assets/WideText.h"
#include "cli/CliArgs.h"
#include "cli/CliContext.h"
#include "cli/CliErrors.h"
#include "cli/CommandTable.h"
#include "cli/HelpText.h"
#include "core/Translation.h"

namespace qor::cli {

namespace {

bool WantsHelp(const ParsedArgs& args) {
    // The empty check comes first so that positionals[0] is only read when a word exists; "HELP"
    // also matches because the word is lower-cased.
    return args.positionals.empty() || args.HasFlag(L"--help") || ToLowerCase(args.positionals[0]) == L"help";
}

std::string ErrorText(const std::string& message, bool compact) {
    JsonValue error = JsonValue::MakeObject();
    error.Set("ok", JsonValue::FromBool(false));
    error.Set("error", JsonValue::FromText(message));
    // The newline is appended so that error output ends the same way as a successful result.
    return JsonText(error, !compact) + "\n";
}

}  // namespace

std::string JsonText(const JsonValue& value, bool pretty) {
    std::string text;
    value.Serialize(text, 0, pretty);
    return text;
}

std::int32_t DispatchCommand(const std::vector<std::wstring>& words, std::string& output) {
    // The shared code's source texts reach the messages in English.
    SetLanguage(L"en");
    bool compact = false;
    std::int32_t exitCode = kExitOk;
    try {
        const ParsedArgs args = ParseArguments(words);
        // If ParseArguments throws, compact stays false, so that parse error is printed indented.
        compact = args.HasFlag(L"--compact");
        if (WantsHelp(args)) {
            output = std::string("Divoze Map Editor CLI ") + kCliVersion + "\n\n" + kHelpText;
            // A bare call with no command word is a usage error, while "help" or --help exits with
            // kExitOk.
            return args.positionals.empty() && !args.HasFlag(L"--help") ? kExitUsage : kExitOk;
        }
        const CliContext context = BuildCliContext(args);
        const std::wstring word = ToLowerCase(args.positionals[0]);
        const CommandEntry* command = FindCommand(word);
        if (!command) {
            ThrowCliError("unknown command '" + WideToUtf8(word) + "'. Run 'DivozeCli help' for the list of commands.",
                          kExitUsage);
        }
        // Some commands check their own options; for all the others the table's option list is
        // enforced before the handler runs.
        if (!command->handlerChecksOptions) CheckCommandOptions(args, command->options);
        // exitCode starts as kExitOk, and the handler may change it through the reference while
        // still returning a result.
        const JsonValue result = command->handler(context, args, exitCode);
        output = JsonText(result, !compact) + "\n";
        return exitCode;
    } catch (const Error& error) {
        output = ErrorText(error.message, compact);
        return error.exitCode;
    } catch (const std::exception& exception) {
        // what() may carry bytes of the ANSI code page; the output stays valid UTF-8.
        output = ErrorText("internal error: " + WideToUtf8(Utf8ToWide(exception.what())), compact);
        return kExitFailed;
    }
}

}  // namespace qor::cli
