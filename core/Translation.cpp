/*
 * Translates display texts through one process-wide Translator over the stored table. Translate
 * checks its cache, then the whole text as a key. Otherwise it scans left to right, replaces at
 * each position the longest key that matches at word boundaries, and caches that scan. SetLanguage
 * switches the slot read from every row and empties the cache. TranslateAroundNames keeps names
 * and paths as written and sends only the runs between them to Translate.
 */
#include "core/Translation.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace qor {

const wchar_t* const LanguageCodes[8] = {L"en", L"de", L"tr", L"ro", L"pl", L"pt", L"es", L"fr"};

namespace {

// Accented and other non-ASCII letters count as letters too.
bool IsLetter(wchar_t c) { return std::iswalpha(static_cast<std::wint_t>(c)) != 0; }

// A letter next to the key blocks the match only when the key's own edge is also a letter.
// Example: key "Datei" at 0 in "Dateien" ends before 'e', so there is no match; a key ending in
// ':' is never blocked on the right.
bool MatchesAtWordBoundary(const std::wstring& text, std::size_t pos, const std::wstring& key) {
    if (key.size() > text.size() - pos || text.compare(pos, key.size(), key) != 0) return false;
    const bool leftHolds = pos == 0 || !IsLetter(text[pos - 1]) || !IsLetter(key.front());
    const std::size_t end = pos + key.size();
    const bool rightHolds = end == text.size() || !IsLetter(text[end]) || !IsLetter(key.back());
    return leftHolds && rightHolds;
}

Translator& ProcessTranslator() {
    static Translator translator(TranslationTable::Stored());
    return translator;
}

}  // namespace

bool Translator::SetLanguage(const std::wstring& code) {
    for (int i = 0; i < kLanguageCount; ++i) {
        if (code == LanguageCodes[i]) {
            language_ = i;
            // Cached results belong to the old language.
            cache_.clear();
            return true;
        }
    }
    return false;
}

std::wstring Translator::Translate(const std::wstring& text) {
    if (text.empty()) return text;
    const auto cached = cache_.find(text);
    if (cached != cache_.end()) return cached->second;
    if (const TranslationRow* row = table_.Find(text)) return (*row)[language_];

    std::wstring result = ReplaceKeysInside(text);
    // Clearing everything keeps the cache at most kCacheLimit + 1 texts, with no eviction order to
    // track.
    if (cache_.size() > kCacheLimit) cache_.clear();
    cache_.emplace(text, result);
    return result;
}

std::wstring Translator::ReplaceKeysInside(const std::wstring& text) {
    // Built once. One-character keys are left out, and the longest-first order makes the first
    // match at a position the longest one.
    if (!keysBuilt_) {
        for (const TranslationTable::Entry& entry : table_.Rows()) {
            if (entry.first.size() >= 2) keysLongestFirst_.push_back(&entry);
        }
        std::sort(keysLongestFirst_.begin(), keysLongestFirst_.end(),
                  [](const TranslationTable::Entry* a, const TranslationTable::Entry* b) {
                      return a->first.size() > b->first.size();
                  });
        keysBuilt_ = true;
    }

    std::wstring result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const TranslationTable::Entry* matched = nullptr;
        for (const TranslationTable::Entry* entry : keysLongestFirst_) {
            if (MatchesAtWordBoundary(text, pos, entry->first)) {
                matched = entry;
                break;
            }
        }
        if (matched) {
            result += matched->second[language_];
            pos += matched->first.size();
        } else {
            result += text[pos];
            ++pos;
        }
    }
    return result;
}

std::wstring Translator::TranslateExact(const std::wstring& text) const {
    const TranslationRow* row = table_.Find(text);
    return row ? (*row)[language_] : text;
}

bool SetLanguage(const std::wstring& code) { return ProcessTranslator().SetLanguage(code); }
int CurrentLanguageIndex() { return ProcessTranslator().LanguageIndex(); }
const wchar_t* CurrentLanguageCode() { return LanguageCodes[CurrentLanguageIndex()]; }
std::wstring Translate(const std::wstring& text) { return ProcessTranslator().Translate(text); }
std::wstring TranslateExact(const std::wstring& text) { return ProcessTranslator().TranslateExact(text); }
std::size_t TranslationCacheSize() { return ProcessTranslator().CacheSize(); }

namespace {

bool IsPathSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The closing quote for a path that follows `open`, or 0 when `open` is no quote.
wchar_t ClosingQuote(wchar_t open) {
    // Example: a path after U+201E ends at U+201C.
    switch (open) {
        case L'\'':
        case L'"':
            return open;
        case L'\u2018':
            return L'\u2019';
        case L'\u201C':
            return L'\u201D';
        case L'\u201E':
            return L'\u201C';
        default:
            return 0;
    }
}

// Marks the paths of the text: from a drive or share at a word start to the end of the line or
// the quote that closes the one before it.
void MarkPaths(const std::wstring& text, std::vector<bool>& keep) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool drive =
            i + 2 < text.size() && IsAsciiLetter(text[i]) && text[i + 1] == L':' && IsPathSeparator(text[i + 2]);
        const bool share = i + 1 < text.size() && text[i] == L'\\' && text[i + 1] == L'\\';
        if (!drive && !share) continue;
        // A drive or share right after a letter or digit is part of a word, as in "ax:\", and
        // starts no path.
        if (i > 0 && (IsLetter(text[i - 1]) || std::iswdigit(static_cast<std::wint_t>(text[i - 1])) != 0)) continue;
        // Only the character just before the path can open a quote; a closing quote past the line
        // end is ignored.
        const wchar_t close = i > 0 ? ClosingQuote(text[i - 1]) : 0;
        std::size_t end = text.find(L'\n', i);
        if (end == std::wstring::npos) end = text.size();
        if (close != 0) {
            const std::size_t quote = text.find(close, i);
            if (quote != std::wstring::npos && quote < end) end = quote;
        }
        for (std::size_t k = i; k < end; ++k) keep[k] = true;
        // The loop's increment then also skips the newline or quote that ended the path.
        i = end;
    }
}

}  // namespace

std::wstring TranslateAroundNames(const std::wstring& text, const std::vector<std::wstring>& names) {
    std::vector<bool> keep(text.size(), false);
    for (const std::wstring& name : names) {
        if (name.empty()) continue;
        // Searching on from the end of each hit skips any occurrence that overlaps the previous
        // one of the same name.
        for (std::size_t at = text.find(name); at != std::wstring::npos; at = text.find(name, at + name.size())) {
            for (std::size_t k = at; k < at + name.size(); ++k) keep[k] = true;
        }
    }
    MarkPaths(text, keep);
    std::wstring shown;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && keep[end] == keep[start]) ++end;
        const std::wstring run = text.substr(start, end - start);
        // Each run is a longest stretch with one mark, so Translate can still match an unmarked
        // run whole as a key.
        shown += keep[start] ? run : Translate(run);
        start = end;
    }
    return shown;
}

std::wstring FavoritesFolderDisplayName(const std::wstring& name) {
    // Only the exact built-in name is translated, and only as a whole key, so user folders whose
    // names hold table words stay unchanged.
    return name == L"Favoriten" ? TranslateExact(name) : name;
}

std::wstring TranslateFileFilter(const wchar_t* filter) {
    std::wstring out;
    bool displayName = true;
    for (const wchar_t* part = filter; part && *part; part += wcslen(part) + 1) {
        out += displayName ? Translate(part) : std::wstring(part);
        out += L'\0';
        displayName = !displayName;
    }
    // This NUL ends the list; an empty or null filter gives a string of just this one NUL.
    out += L'\0';
    return out;
}

}  // namespace qor
