#pragma once
// An effect script as the bytes that were read. The effect editor never re-serialises a
// script: it cuts the text into tokens with their byte offsets and rewrites single tokens in
// place, so comments, order, spacing, unknown keys and the file's line ends survive a save.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/effects/MseEffect.h"

namespace qor {

struct MseToken {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    // As it stands, a view into the tokenised text (copies would take many times a text of
    // short tokens); a quoted token keeps both quotes.
    std::string_view text;
};

struct MseLine {
    std::uint32_t start = 0;
    std::uint32_t end = 0;  // past the line feed, or the text length
    std::vector<MseToken> tokens;
    // Lower-cased innermost block: the block a "{" line opens, a "}" line closes, or any
    // other line stands in; empty at top level.
    std::string block;
};

// One replacement of `length` bytes at `position` (0 for an insertion).
struct TextEdit {
    std::uint32_t position = 0;
    std::uint32_t length = 0;
    std::string replacement;
};

// One file a save writes: an absolute target and its bytes.
struct PathAndText {
    std::wstring path;
    std::string bytes;
};

inline constexpr std::uint64_t kMseMaxFileBytes = 16ull * 1024 * 1024;

class MseDocument {
public:
    // Reads and validates the file; on failure the document is unchanged.
    bool Read(const std::wstring& path, std::wstring& message);
    // Validates the text; on success the document takes it and forgets its path.
    bool SetText(std::string text, std::wstring& message);

    // The text with the adjustment burned in; the document is not changed.
    std::string ApplyAdjustment(const EffectAdjustment& adjustment) const;
    // Every file the save writes, checked before anything is written: the scaled MDE copies
    // "qor-effect-<stamp>-<n>.mde" beside the target in the order the script names them,
    // then the script with the adjustment burned in and its quoted mesh and texture
    // references in canonical form. `stamp` is a monotonic clock reading in nanoseconds.
    // On failure `outputs` is empty.
    bool Save(const std::wstring& target, const std::wstring& assetRoot, const EffectAdjustment& adjustment,
              std::int64_t stamp, std::vector<PathAndText>& outputs, std::wstring& message) const;

    bool Empty() const { return text.empty(); }

    std::wstring sourcePath;
    // The bytes read, never the patched output: a save compares the file with them.
    std::string text;
};

inline constexpr std::size_t kAllMseTokens = static_cast<std::size_t>(-1);

// Lines and tokens with their offsets; the tokens view `text`, which must outlive them.
// `wellFormed`, when given, is cleared by unbalanced blocks, a block keyword without a name,
// two keywords before a "{", or an open quote.
std::vector<MseLine> TokenizeMse(std::string_view text, bool* wellFormed = nullptr);
// The same lines handed to `visit` one at a time, so that only one is held: the whole list
// takes many times the text. Each line keeps at most `keep` tokens. Stops, returning false,
// when `visit` does; `wellFormed` is then not set.
bool VisitMseLines(std::string_view text, const std::function<bool(const MseLine&)>& visit,
                   bool* wellFormed = nullptr, std::size_t keep = kAllMseTokens);

// The whole token as a finite float in the C locale; a quoted token is never a number.
bool ParseMseNumber(std::string_view token, float& value);
// Fixed notation with six decimals.
std::string FormatMseNumber(float value);
// A number token times the factor; a factor of exactly 1 keeps the token's spelling.
void ScaleNumberToken(std::vector<TextEdit>& edits, const MseToken& token, float factor);
// A number token replaced by the value, even an equal one.
void ReplaceNumberToken(std::vector<TextEdit>& edits, const MseToken& token, float value);
// Applies the edits from the end backwards (equal positions in their order of creation), so
// every position refers to the unpatched text.
std::string ApplyTextEdits(std::string_view text, std::vector<TextEdit> edits);

}  // namespace qor
