/*
 * Parses the text of one edit operation into a lower-cased word, positional values, key=value
 * settings and the flags square, erase and hard. Runners then call CheckShape to refuse unexpected
 * parts, and read numbers through NumberSetting and RequiredNumber. Keys and flags are
 * lower-cased, while values keep their case. A quoted word is always a value, even when it
 * contains '=' or spells a flag.
 */
#include "cli/EditOperation.h"

#include <algorithm>

#include "assets/WideText.h"
#include "cli/CliErrors.h"
#include "cli/CliNumbers.h"
#include "cli/CliText.h"

namespace qor::cli {

namespace {

bool IsFlagWord(const std::wstring& lowerCaseWord) {
    return lowerCaseWord == L"square" || lowerCaseWord == L"erase" || lowerCaseWord == L"hard";
}

bool IsTrueText(const std::wstring& value) {
    const std::wstring lower = ToLowerCase(value);
    return lower == L"1" || lower == L"true" || lower == L"yes";
}

bool Contains(const std::vector<std::wstring>& list, const std::wstring& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

EditOperation ParseEditOperation(const std::wstring& text) {
    EditOperation operation;
    operation.text = text;
    std::vector<bool> quoted;
    // SplitQuotedWords fills quoted with one entry per word, so quoted[i] describes words[i].
    const std::vector<std::wstring> words = SplitQuotedWords(text, &quoted);
    if (words.empty()) ThrowCliError("empty operation", kExitUsage);
    operation.word = ToLowerCase(words[0]);
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::wstring& word = words[i];
        if (quoted[i]) {
            operation.values.push_back(word);
            continue;
        }
        const std::size_t equals = word.find(L'=');
        // A word that begins with '=' has no key, so it is kept as a value.
        if (equals != std::wstring::npos && equals > 0) {
            const std::wstring key = ToLowerCase(word.substr(0, equals));
            const std::wstring value = word.substr(equals + 1);
            // A flag can also be written as key=value; square=yes sets it, and square=0 adds
            // nothing.
            if (IsFlagWord(key)) {
                // A false value never removes a flag given earlier.
                if (IsTrueText(value)) operation.flags.insert(key);
            } else {
                // When the same key is repeated, the last value wins.
                operation.settings[key] = value;
            }
            continue;
        }
        const std::wstring lower = ToLowerCase(word);
        // Bare flag words match without regard to case, so "Hard" sets the hard flag.
        if (IsFlagWord(lower)) {
            operation.flags.insert(lower);
        } else {
            operation.values.push_back(word);
        }
    }
    return operation;
}

void EditOperation::CheckShape(std::size_t minimumValues, std::size_t maximumValues,
                               const std::vector<std::wstring>& allowedKeys,
                               const std::vector<std::wstring>& allowedFlags) const {
    const std::string name = Utf8FromWide(word);
    // For example, CheckShape(3, 3, ...) accepts exactly three values.
    if (values.size() < minimumValues || values.size() > maximumValues) {
        ThrowCliError(name + ": wrong number of values (see DivozeCli help)", kExitUsage);
    }
    for (const auto& setting : settings) {
        // Settings are stored with lower-case keys, so the allowed lists must be written in lower
        // case too.
        if (!Contains(allowedKeys, setting.first)) {
            ThrowCliError(name + ": unknown setting " + Utf8FromWide(setting.first) + "=", kExitUsage);
        }
    }
    for (const std::wstring& flag : flags) {
        if (!Contains(allowedFlags, flag)) {
            ThrowCliError(name + ": unknown word " + Utf8FromWide(flag), kExitUsage);
        }
    }
}

bool EditOperation::HasSetting(const std::wstring& key) const { return settings.count(key) != 0; }

bool EditOperation::HasFlag(const std::wstring& flag) const { return flags.count(flag) != 0; }

double EditOperation::NumberSetting(const std::wstring& key, double fallback) const {
    const auto found = settings.find(key);
    if (found == settings.end()) return fallback;
    // A value that is not a number fails with an error naming the key.
    return ParseNumber(found->second, Utf8FromWide(key));
}

double EditOperation::RequiredNumber(const std::wstring& key) const {
    if (!HasSetting(key)) ThrowCliError(Utf8FromWide(word) + " needs " + Utf8FromWide(key) + "=...", kExitUsage);
    // HasSetting has already passed at this point, so the 0.0 fallback is never used.
    return NumberSetting(key, 0.0);
}

}  // namespace qor::cli
