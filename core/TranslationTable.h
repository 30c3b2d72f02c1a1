#pragma once
// The translation table built into the programs: one UTF-16 text of rows
// "key|English|German|..." parsed once into a key -> row map.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qor {

constexpr int kLanguageCount = 8;

// The stored table text, as wide pieces joined in order (a line may run across pieces).
// Defined in TranslationTableText.cpp, which is generated; it may hold any number of pieces.
extern const wchar_t* const kTranslationTablePieces[];
extern const std::size_t kTranslationTablePieceCount;

// One row's texts in language slot order: en, de, tr, ro, pl, pt, es, fr.
using TranslationRow = std::array<std::wstring, kLanguageCount>;

struct TranslationTableStats {
    std::size_t rows = 0;  // accepted rows, later duplicates of a key included
    std::size_t rowsOfEightFields = 0;
    std::size_t rowsOfNineFields = 0;
    std::size_t distinctKeys = 0;
};

class TranslationTable {
public:
    using Map = std::unordered_map<std::wstring, TranslationRow>;
    using Entry = Map::value_type;

    // Lines end with LF; empty lines and lines starting with "#" are skipped. Fields are split
    // at "|" and kept as they stand. 9 fields: key, en, de, tr, ro, pl, pt, es, fr. 8 fields: the
    // German key (also the German text), en, tr, ro, pl, pt, es, fr. Other rows and rows with an
    // empty key are ignored; the first row of a key wins.
    static TranslationTable Parse(std::wstring_view text);

    // The stored table, built on first use and kept until the program ends.
    static const TranslationTable& Stored();
    static std::wstring StoredText();

    // Null when no row has exactly this key.
    const TranslationRow* Find(const std::wstring& key) const;
    const Map& Rows() const { return rows_; }
    const TranslationTableStats& Stats() const { return stats_; }

private:
    Map rows_;
    TranslationTableStats stats_;
};

}  // namespace qor
