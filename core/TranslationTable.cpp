/*
 * Parses the stored translation text into a map from key to a row of eight language texts. Parse
 * walks LF-ended lines, splits each at bars with SplitFields and maps 8- or 9-field rows into
 * language slots, counting what it accepts in stats_. Stored joins the generated pieces and parses
 * them once.
 */
#include "core/TranslationTable.h"

#include <vector>

namespace qor {

namespace {

// A bar at the very end of the line closes the last field and adds none.
std::vector<std::wstring_view> SplitFields(std::wstring_view line) {
    // Example: "a||b" gives a, an empty field and b; "|a" gives an empty first field, which Parse
    // rejects as an empty key.
    std::vector<std::wstring_view> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t bar = line.find(L'|', start);
        if (bar == std::wstring_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, bar - start));
        start = bar + 1;
    }
    return fields;
}

}  // namespace

TranslationTable TranslationTable::Parse(std::wstring_view text) {
    TranslationTable table;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring_view::npos) end = text.size();
        const std::wstring_view line = text.substr(start, end - start);
        // Moving start past the LF before any skip keeps every path through the loop advancing.
        start = end + 1;
        if (line.empty() || line[0] == L'#') continue;

        const std::vector<std::wstring_view> fields = SplitFields(line);
        if ((fields.size() != 8 && fields.size() != 9) || fields[0].empty()) continue;

        ++table.stats_.rows;
        TranslationRow row;
        if (fields.size() == 9) {
            ++table.stats_.rowsOfNineFields;
            for (std::size_t slot = 0; slot < row.size(); ++slot) row[slot] = std::wstring(fields[slot + 1]);
        } else {
            // The German key is also the German text; the other columns keep their slots.
            ++table.stats_.rowsOfEightFields;
            // Example: "Datei|File|t|r|p|pt|e|f" gives en "File" and de "Datei", then tr through
            // fr from fields 2 to 7.
            row[0] = std::wstring(fields[1]);
            row[1] = std::wstring(fields[0]);
            for (std::size_t slot = 2; slot < row.size(); ++slot) row[slot] = std::wstring(fields[slot]);
        }
        // emplace leaves an existing key alone, so a later duplicate is counted in rows but
        // dropped.
        table.rows_.emplace(std::wstring(fields[0]), std::move(row));
    }
    table.stats_.distinctKeys = table.rows_.size();
    return table;
}

std::wstring TranslationTable::StoredText() {
    std::wstring text;
    for (std::size_t i = 0; i < kTranslationTablePieceCount; ++i) text += kTranslationTablePieces[i];
    return text;
}

const TranslationTable& TranslationTable::Stored() {
    static const TranslationTable table = Parse(StoredText());
    return table;
}

const TranslationRow* TranslationTable::Find(const std::wstring& key) const {
    const auto it = rows_.find(key);
    return it == rows_.end() ? nullptr : &it->second;
}

}  // namespace qor
