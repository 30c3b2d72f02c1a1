#pragma once
// One line of the edit language: an operation word, positional values, key=value settings and
// the flag words square, erase and hard.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qor::cli {

struct EditOperation {
    std::wstring text;                              // as the user wrote it
    std::wstring word;                              // lower-cased
    std::vector<std::wstring> values;               // as written
    std::map<std::wstring, std::wstring> settings;  // key lower-cased, value as written; last one wins
    std::set<std::wstring> flags;                   // lower-cased: square, erase, hard

    // Fails (exit 1) when the number of values lies outside minimum..maximum, or a setting key
    // or flag word is not allowed.
    void CheckShape(std::size_t minimumValues, std::size_t maximumValues, const std::vector<std::wstring>& allowedKeys,
                    const std::vector<std::wstring>& allowedFlags) const;
    bool HasSetting(const std::wstring& key) const;
    bool HasFlag(const std::wstring& flag) const;
    // The setting read as a finite number (its key is the label), or `fallback` when absent.
    double NumberSetting(const std::wstring& key, double fallback) const;
    // As NumberSetting, but fails (exit 1) when the setting is absent.
    double RequiredNumber(const std::wstring& key) const;
};

// Fails (exit 1) on an empty operation or an unbalanced quote.
EditOperation ParseEditOperation(const std::wstring& text);

}  // namespace qor::cli
