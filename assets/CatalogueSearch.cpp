// The library search box: a query becomes the positions of the entries to list.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "assets/WideText.h"
#include "core/AsciiCase.h"
#include "core/LexicalPath.h"

namespace qor {

namespace {

enum class SearchMode { kNamePrefix, kContains, kPath, kType, kId };

struct SearchQuery {
    SearchMode mode = SearchMode::kNamePrefix;
    std::wstring term;  // lower case; empty matches everything
};

// In the order they are tried.
constexpr std::pair<std::wstring_view, SearchMode> kPrefixes[] = {
    {L"pfad:", SearchMode::kPath}, {L"path:", SearchMode::kPath}, {L"typ:", SearchMode::kType},
    {L"type:", SearchMode::kType}, {L"id:", SearchMode::kId},
};

bool IsQueryBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

SearchQuery ParseQuery(const std::wstring& text) {
    const std::wstring lower = ToLowerCase(text);
    std::wstring_view query = lower;
    while (!query.empty() && IsQueryBlank(query.front())) query.remove_prefix(1);
    while (!query.empty() && IsQueryBlank(query.back())) query.remove_suffix(1);

    // The term is not trimmed again: a blank after a prefix is part of it.
    SearchQuery parsed;
    for (const auto& [prefix, mode] : kPrefixes) {
        if (StartsWith(query, prefix)) {
            parsed.mode = mode;
            parsed.term = query.substr(prefix.size());
            return parsed;
        }
    }
    if (StartsWith(query, L"*")) {
        parsed.mode = SearchMode::kContains;
        query.remove_prefix(1);
        if (!query.empty() && query.back() == L'*') query.remove_suffix(1);
    }
    parsed.term = query;
    return parsed;
}

// The id an "id:" term names: decimal digits as the id is written, without leading zeros.
bool ParseWrittenId(std::wstring_view term, std::uint32_t& id) {
    if (term.empty() || term.size() > 10 || (term.size() > 1 && term[0] == L'0')) return false;
    std::uint64_t value = 0;
    for (const wchar_t c : term) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - L'0');
    }
    if (value > UINT32_MAX) return false;
    id = static_cast<std::uint32_t>(value);
    return true;
}

// The name as the name searches see it; a name of nothing but blanks and tabs is kept whole.
std::wstring_view SearchableName(std::wstring_view name) {
    const std::size_t start = name.find_first_not_of(L" \t");
    return start == std::wstring_view::npos ? name : name.substr(start);
}

// Entries listed once per type and model file: two spellings of the same model path give
// the same key.
std::wstring LookAlikeKey(const AssetEntry& entry) {
    std::wstring model = entry.modelPath;
    std::wstring normal;
    // The standard library reads "\\server\share" as rooted on the current drive and would
    // drop a separator, so a network path keeps its two leading separators apart.
    if (model.size() > 2 && IsSeparator(model[0]) && IsSeparator(model[1])) {
        normal = L"//";
        model.erase(0, 2);
    }
    normal += LexicallyNormalPath(model);
    // Only the path's separators are unified; the type is kept as written.
    std::replace(normal.begin(), normal.end(), L'\\', L'/');
    return FoldAscii(entry.type + L"|" + normal);
}

}  // namespace

std::vector<std::uint32_t> AssetCatalogue::Search(const std::wstring& query,
                                                  const std::wstring& collectionFilter) const {
    const SearchQuery parsed = ParseQuery(query);
    std::uint32_t wantedId = 0;
    const bool idTermValid = parsed.mode == SearchMode::kId && ParseWrittenId(parsed.term, wantedId);

    std::vector<std::uint32_t> found;
    std::unordered_set<std::wstring> keysSeen;
    std::wstring folded;  // reused for every entry, so matching allocates rarely
    auto fold = [&folded](std::wstring_view text, std::wstring_view more = {}) -> const std::wstring& {
        folded.assign(text.begin(), text.end());
        folded.append(more.begin(), more.end());
        for (wchar_t& c : folded) c = FoldAscii(c);
        return folded;
    };

    for (std::size_t position = 0; position < entries.size(); ++position) {
        const AssetEntry& entry = entries[position];
        if (!collectionFilter.empty() && CompareIgnoringAsciiCase(entry.collection, collectionFilter) != 0) continue;
        if (!parsed.term.empty()) {
            bool matches = false;
            switch (parsed.mode) {
                case SearchMode::kNamePrefix:
                    matches = StartsWith(fold(SearchableName(entry.name)), parsed.term);
                    break;
                case SearchMode::kContains:
                    matches = fold(SearchableName(entry.name)).find(parsed.term) != std::wstring::npos;
                    break;
                case SearchMode::kPath:
                    // One text, so that a term may span the blank between the two paths.
                    matches = fold(entry.modelRelativePath + L' ', entry.propertyRelativePath).find(parsed.term) !=
                              std::wstring::npos;
                    break;
                case SearchMode::kType:
                    matches = fold(entry.type).find(parsed.term) != std::wstring::npos;
                    break;
                case SearchMode::kId:
                    matches = idTermValid && entry.id == wantedId;
                    break;
            }
            if (!matches) continue;
        }
        if (keysSeen.insert(LookAlikeKey(entry)).second) found.push_back(static_cast<std::uint32_t>(position));
    }
    return found;
}

}  // namespace qor
