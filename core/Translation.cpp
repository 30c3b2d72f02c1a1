#include "core/Translation.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace qor {

const wchar_t* const LanguageCodes[8] = {L"en", L"de", L"tr", L"ro", L"pl", L"pt", L"es", L"fr"};

namespace {

// Accented and other non-ASCII letters count as letters too.
bool IsLetter(wchar_t c) { return std::iswalpha(static_cast<std::wint_t>(c)) != 0; }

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
    if (cache_.size() > kCacheLimit) cache_.clear();
    cache_.emplace(text, result);
    return result;
}

std::wstring Translator::ReplaceKeysInside(const std::wstring& text) {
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

std::wstring FavoritesFolderDisplayName(const std::wstring& name) {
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
    out += L'\0';
    return out;
}

}  // namespace qor
