#pragma once
// User texts are written in their source language (mostly German, some English) and
// translated at display time into the selected interface language. The window wrappers
// are in TranslatedWindows.h.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/TranslationTable.h"

namespace qor {

// In slot order: en, de, tr, ro, pl, pt, es, fr.
extern const wchar_t* const LanguageCodes[8];

// Translation over one table for one current language, with a cache of scanned texts.
class Translator {
public:
    // The cache is emptied before an insertion once it holds more than this many texts.
    static constexpr std::size_t kCacheLimit = 2048;

    explicit Translator(const TranslationTable& table) : table_(table) {}

    // True when the code equals one of LanguageCodes exactly; the cache is then emptied.
    bool SetLanguage(const std::wstring& code);
    int LanguageIndex() const { return language_; }

    // A whole key gives its row's text (not cached); otherwise the keys found inside the text
    // are replaced, longest first, where they start and end at word boundaries.
    std::wstring Translate(const std::wstring& text);
    // The row's text for a whole key, else the text unchanged.
    std::wstring TranslateExact(const std::wstring& text) const;
    std::size_t CacheSize() const { return cache_.size(); }

private:
    std::wstring ReplaceKeysInside(const std::wstring& text);

    const TranslationTable& table_;
    int language_ = 0;
    std::vector<const TranslationTable::Entry*> keysLongestFirst_;  // built on the first scan
    bool keysBuilt_ = false;
    std::unordered_map<std::wstring, std::wstring> cache_;
};

// The process-wide language and translation over the stored table (main thread only).
bool SetLanguage(const std::wstring& code);
int CurrentLanguageIndex();
const wchar_t* CurrentLanguageCode();
std::wstring Translate(const std::wstring& text);
std::wstring TranslateExact(const std::wstring& text);
std::size_t TranslationCacheSize();

// The text translated around names: every occurrence of one of `names` and every path is kept
// as written, whatever words of the table it holds, and only the text between is translated.
// A path runs from a drive ("C:\\" or "C:/") or a share ("\\\\") to the end of its line, or to
// the closing quote when a quote opened it.
std::wstring TranslateAroundNames(const std::wstring& text, const std::vector<std::wstring>& names = {});

// The built-in favourites folder "Favoriten" in the current language; other names unchanged.
std::wstring FavoritesFolderDisplayName(const std::wstring& name);

// A file-dialog filter (NUL-terminated strings ended by an empty one) with its display names
// translated and its patterns unchanged; the result holds the strings, each with its NUL, and
// one more NUL. A null filter counts as empty.
std::wstring TranslateFileFilter(const wchar_t* filter);

}  // namespace qor
