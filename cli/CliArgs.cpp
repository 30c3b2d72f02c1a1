/*
 * Splits the command line into positionals, valueless flags and name/value options, and checks
 * them against what a command allows. Option names and flags are lower-cased, while values and
 * positionals are kept as typed. Options keep their order and their repeats, so OptionValue
 * returns the last one and OptionValues returns all of them. CheckCommandOptions runs after
 * parsing; both it and RequirePositional report misuse by throwing with the usage exit code.
 */
#include "cli/CliArgs.h"

#include <algorithm>

#include "assets/WideText.h"
#include "cli/CliErrors.h"
#include "cli/CliText.h"

namespace qor::cli {

namespace {

// "--rescan" is listed although no command allows it, so giving it is always rejected.
const std::set<std::wstring> kValueLessFlags = {
    L"--dry-run",    L"--character", L"--attributes", L"--lowercase", L"--no-backup",
    L"--no-catalog", L"--compact",   L"--rescan",     L"--orbit",     L"--help",
};

// At least one character must follow "--", so a bare "--" or a "-x" is taken as a positional.
bool StartsAsOption(const std::wstring& word) { return word.size() >= 3 && word.compare(0, 2, L"--") == 0; }

}  // namespace

// Accepted by every command on top of the command's own list in CheckCommandOptions.
const std::vector<std::wstring> kGlobalOptionNames = {L"--assets", L"--editor", L"--compact", L"--help"};

bool ParsedArgs::HasFlag(const std::wstring& name) const { return flags.count(name) != 0; }

bool ParsedArgs::HasOption(const std::wstring& name) const {
    return std::any_of(options.begin(), options.end(), [&](const auto& option) { return option.first == name; });
}

std::wstring ParsedArgs::OptionValue(const std::wstring& name, const std::wstring& fallback) const {
    // Searched from the end, so the last repeat wins: "--limit 5 --limit 9" yields "9".
    for (auto it = options.rbegin(); it != options.rend(); ++it) {
        if (it->first == name) return it->second;
    }
    return fallback;
}

std::vector<std::wstring> ParsedArgs::OptionValues(const std::wstring& name) const {
    std::vector<std::wstring> values;
    for (const auto& option : options) {
        if (option.first == name) values.push_back(option.second);
    }
    return values;
}

bool IsValueLessFlag(const std::wstring& name) { return kValueLessFlags.count(name) != 0; }

ParsedArgs ParseArguments(const std::vector<std::wstring>& words) {
    ParsedArgs args;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::wstring& word = words[i];
        if (StartsAsOption(word)) {
            const std::size_t equals = word.find(L'=');
            if (equals != std::wstring::npos) {
                // Only the name is lower-cased: "--Type=Rock" gives the name "--type" and the
                // value "Rock", and an empty value after "=" is kept.
                args.options.emplace_back(ToLowerCase(word.substr(0, equals)), word.substr(equals + 1));
                continue;
            }
            std::wstring name = ToLowerCase(word);
            // A flag given twice is stored once, because the flags are a set.
            if (IsValueLessFlag(name)) {
                args.flags.insert(std::move(name));
            } else if (i + 1 < words.size()) {
                // The next word is the value whatever it looks like, "--compact" included.
                args.options.emplace_back(std::move(name), words[++i]);
            } else {
                ThrowCliError("option " + Utf8FromWide(name) + " needs a value", kExitUsage);
            }
        } else if (word == L"-h" || word == L"/?") {
            // The short help spellings set the same flag as "--help".
            args.flags.insert(L"--help");
        } else {
            args.positionals.push_back(word);
        }
    }
    return args;
}

void CheckCommandOptions(const ParsedArgs& args, const std::vector<std::wstring>& allowed) {
    const auto isAllowed = [&](const std::wstring& name) {
        return std::find(kGlobalOptionNames.begin(), kGlobalOptionNames.end(), name) != kGlobalOptionNames.end() ||
               std::find(allowed.begin(), allowed.end(), name) != allowed.end();
    };
    const auto reject = [](const std::wstring& name) {
        ThrowCliError("unknown option " + Utf8FromWide(name) + " for this command (see DivozeCli help)", kExitUsage);
    };
    // Options are checked before flags, and the first unknown name found aborts.
    for (const auto& option : args.options) {
        if (!isAllowed(option.first)) reject(option.first);
    }
    for (const std::wstring& flag : args.flags) {
        if (!isAllowed(flag)) reject(flag);
    }
}

std::wstring RequirePositional(const ParsedArgs& args, std::size_t index, const std::string& placeholder) {
    // Index 0 holds the command word, so actions and operands start at index 1.
    if (index >= args.positionals.size()) ThrowCliError("missing " + placeholder + " (see DivozeCli help)", kExitUsage);
    return args.positionals[index];
}

}  // namespace qor::cli
