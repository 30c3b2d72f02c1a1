#pragma once
// The parsed command line of one run and the checks every command makes on it.

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qor::cli {

struct ParsedArgs {
    // In command-line order, unchanged; the first is the command word.
    std::vector<std::wstring> positionals;
    // (name, value) in command-line order; names lower-case with their "--". A name may repeat.
    std::vector<std::pair<std::wstring, std::wstring>> options;
    // Options that never take a value, lower-case with their "--".
    std::set<std::wstring> flags;

    bool HasFlag(const std::wstring& name) const;
    bool HasOption(const std::wstring& name) const;
    // The value of the last pair with this name, else `fallback`.
    std::wstring OptionValue(const std::wstring& name, const std::wstring& fallback = std::wstring()) const;
    std::vector<std::wstring> OptionValues(const std::wstring& name) const;
};

// The options that every command accepts besides its own.
extern const std::vector<std::wstring> kGlobalOptionNames;

// Option names that never take a value ("--name=value" still gives an option pair).
bool IsValueLessFlag(const std::wstring& name);

// "--name value", "--name=value", value-less flags, "-h" and "/?"; everything else is a
// positional word. Fails (exit 1) when an option lacks its value.
ParsedArgs ParseArguments(const std::vector<std::wstring>& words);

// Fails (exit 1) on the first option or flag that is neither global nor in `allowed`.
void CheckCommandOptions(const ParsedArgs& args, const std::vector<std::wstring>& allowed);

// The positional word at `index` (0 is the command word); fails (exit 1) naming `placeholder`.
std::wstring RequirePositional(const ParsedArgs& args, std::size_t index, const std::string& placeholder);

}  // namespace qor::cli
