// Burning the effect editor's adjustment into a script's text: numbers rewritten where they
// stand, colours set, and missing colour definitions inserted before the brace that closes
// their block. Nothing else of the text changes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "core/NumberText.h"
#include "core/TextHelpers.h"
#include "editor/effects/MseDocument.h"

namespace qor {

namespace {

// The index of a name in this array is its colour channel (0 red, 1 green, 2 blue), and both
// passes use it to pick from Patch::colour. The names are lowercase, so they only match lowercased
// tokens or block names.
constexpr const char* kColourLists[3] = {"timeeventcolorred", "timeeventcolorgreen", "timeeventcolorblue"};

// 0, 1 or 2 for the three colour list names, else -1.
int ColourListIndex(const std::string& name) {
    for (int i = 0; i < 3; ++i) {
        if (name == kColourLists[i]) return i;
    }
    return -1;
}

// One colour list block that the first pass has seen open. valueSeen records whether a value line
// inside it was rewritten; if none was, its closing brace gets a key line inserted.
struct ColourListTrack {
    std::string name;
    bool valueSeen = false;
};

// One open particleproperty or meshelement* block in the second pass. listSeen marks, by channel
// index, which colour lists appeared inside it. colorFactorSeen marks whether a ColorFactor line
// appeared directly in it.
struct ColourBlockTrack {
    std::string name;
    bool listSeen[3] = {false, false, false};
    bool colorFactorSeen = false;
};

// The adjustment's values as the two passes use them.
struct Patch {
    EffectAdjustment adjustment;
    std::array<float, 3> axes{};
    // Set to the largest of the three axis scales in ApplyAdjustment. For axes {2, 1, 0.5} it is
    // 2.
    float radius = 1.0f;
    std::array<float, 3> colour{};
    // "\r\n" if the script contains any CRLF, else "\n". Every inserted line ends with it.
    std::string lineEnd;
};

// The factor that the table of time-event blocks gives a line's second token; false for
// blocks that stay as they are.
bool TimeEventFactor(const Patch& patch, const std::string& block, float& factor) {
    const EffectAdjustment& a = patch.adjustment;
    struct Row {
        const char* block;
        float factor;
    };
    // Size blocks scale by width or length times the overall size: width 2 with size 1.5
    // multiplies each timeeventsizex value by 3. Gravity scales with the third axis, like the z
    // direction.
    const Row rows[] = {
        {"timeeventsizex", a.width * a.size},
        {"timeeventsizey", a.length * a.size},
        {"timeeventemittingdirectionx", patch.axes[0]},
        {"timeeventemittingdirectiony", patch.axes[1]},
        {"timeeventemittingdirectionz", patch.axes[2]},
        {"timeeventgravity", patch.axes[2]},
        {"timeeventemittingsize", patch.radius},
    };
    for (const Row& row : rows) {
        if (block == row.block) {
            factor = row.factor;
            return true;
        }
    }
    return false;
}

// The first pass: called once per non-empty line with its lowercased first token. It appends edits
// and keeps a stack of open colour lists. The checks run in order and the first match returns, so
// braces and keyword lines are never scaled by a block's factor.
void ScaleValues(const Patch& patch, const MseLine& line, const std::string& first, std::vector<TextEdit>& edits,
                 std::vector<ColourListTrack>& lists) {
    const std::vector<MseToken>& tokens = line.tokens;
    const bool colourOn = patch.adjustment.colorOverride;
    if (first == "{") {
        // Only opening braces of the three colour lists are tracked; other blocks leave the stack
        // unchanged.
        if (ColourListIndex(line.block) >= 0) lists.push_back({line.block, false});
        return;
    }
    if (first == "}") {
        // A closing brace counts only if it closes the innermost tracked colour list; braces of
        // other blocks pass by.
        if (lists.empty() || lists.back().name != line.block) return;
        // With the colour override on, a list that had no value line gets one key at time 0. It is
        // inserted with length 0 at the brace line's start, so it lands just before the brace.
        if (colourOn && !lists.back().valueSeen) {
            const float value = patch.colour[static_cast<std::size_t>(ColourListIndex(line.block))];
            edits.push_back({line.start, 0, std::string(12, ' ') + "0.000000 " + FormatMseNumber(value) + patch.lineEnd});
        }
        lists.pop_back();
        return;
    }
    if (first == "emittingsize" || first == "emittingdirection" || first == "boundingsphereposition") {
        // The keyword must be followed by three tokens; a shorter line is left alone. Each token
        // is scaled by its own axis, and tokens that are not numbers stay unchanged.
        if (tokens.size() >= 4) {
            for (std::size_t axis = 0; axis < 3; ++axis) ScaleNumberToken(edits, tokens[axis + 1], patch.axes[axis]);
        }
        return;
    }
    // Radii scale by the largest axis: with axes {2, 1, 0.5}, an emittingradius of 3 becomes
    // 6.000000.
    if ((first == "emittingradius" || first == "boundingsphereradius") && tokens.size() >= 2) {
        ScaleNumberToken(edits, tokens[1], patch.radius);
        return;
    }
    // Only the first three numbers are replaced; the fourth token is kept.
    if (first == "colorfactor" && colourOn && tokens.size() >= 4) {
        for (std::size_t i = 0; i < 3; ++i) ReplaceNumberToken(edits, tokens[i + 1], patch.colour[i]);
        return;
    }
    if (line.block == "timeeventposition" && tokens.size() >= 5 && first != "list") {
        // Positions and the control points after them, x y z in turn.
        for (std::size_t i = 2; i < tokens.size(); ++i) ScaleNumberToken(edits, tokens[i], patch.axes[(i - 2) % 3]);
        return;
    }
    // Lines with a single token and list or group headers have no value to scale.
    if (tokens.size() < 2 || first == "list" || first == "group") return;
    float factor = 1.0f;
    // Token 1 is the event's value and token 0 is left as it is. With width 2 and size 1.5, "0.5
    // 2.0" in timeeventsizex becomes "0.5 6.000000".
    if (TimeEventFactor(patch, line.block, factor)) {
        ScaleNumberToken(edits, tokens[1], factor);
        return;
    }
    const int colour = ColourListIndex(line.block);
    if (colour >= 0 && colourOn) {
        // The value is overwritten outright, not scaled. Marking the innermost list stops its
        // closing brace from inserting a second key.
        ReplaceNumberToken(edits, tokens[1], patch.colour[static_cast<std::size_t>(colour)]);
        if (!lists.empty()) lists.back().valueSeen = true;
    }
}

// Builds, for each colour list the particleproperty block lacks, a List header, braces and one key
// at time 0, in red, green, blue order. The header and braces are indented by 8 spaces and the key
// by 12. Returns an empty string when all three lists were seen.
std::string ColourListsToInsert(const Patch& patch, const ColourBlockTrack& track) {
    static constexpr const char* kListNames[3] = {"TimeEventColorRed", "TimeEventColorGreen", "TimeEventColorBlue"};
    const std::string indent(8, ' ');
    std::string insertion;
    for (std::size_t i = 0; i < 3; ++i) {
        if (track.listSeen[i]) continue;
        insertion += indent + "List " + kListNames[i] + patch.lineEnd;
        insertion += indent + "{" + patch.lineEnd;
        insertion += std::string(12, ' ') + "0.000000 " + FormatMseNumber(patch.colour[i]) + patch.lineEnd;
        insertion += indent + "}" + patch.lineEnd;
    }
    return insertion;
}

std::string ColorFactorToInsert(const Patch& patch, const ColourBlockTrack& track) {
    if (track.colorFactorSeen) return {};
    // The three channels followed by a fourth factor of 1.000000.
    return std::string(8, ' ') + "ColorFactor " + FormatMseNumber(patch.colour[0]) + " " +
           FormatMseNumber(patch.colour[1]) + " " + FormatMseNumber(patch.colour[2]) + " 1.000000" + patch.lineEnd;
}

// The second pass, run only with the colour override. It keeps a stack of particleproperty blocks
// and blocks whose name starts with meshelement. At each such block's closing brace, it inserts
// whatever colour data the block lacked.
void InsertColours(const Patch& patch, const MseLine& line, const std::string& first, std::vector<TextEdit>& edits,
                   std::vector<ColourBlockTrack>& blocks) {
    if (first == "{" && (line.block == "particleproperty" || line.block.compare(0, 11, "meshelement") == 0)) {
        blocks.push_back({line.block});
    }
    if (blocks.empty()) return;
    ColourBlockTrack& top = blocks.back();
    // ColorFactor counts only when it sits directly in the top block. List headers count at any
    // depth, and their names are lowercased before matching, so "List TimeEventColorRed" marks
    // red.
    if (first == "colorfactor" && line.block == top.name) {
        top.colorFactorSeen = true;
    } else if (first == "list" && line.tokens.size() >= 2) {
        const int colour = ColourListIndex(ToLowerNarrow(line.tokens[1].text));
        if (colour >= 0) top.listSeen[colour] = true;
    } else if (first == "}" && line.block == top.name) {
        // Particle properties get their missing colour lists and mesh elements a missing
        // ColorFactor. The text is inserted before the closing brace, with length 0.
        std::string insertion =
            top.name == "particleproperty" ? ColourListsToInsert(patch, top) : ColorFactorToInsert(patch, top);
        if (!insertion.empty()) edits.push_back({line.start, 0, std::move(insertion)});
        blocks.pop_back();
    }
}

}  // namespace

bool ParseMseNumber(std::string_view token, float& value) {
    // Quoted tokens are never numbers. The whole token must be consumed and the result must be
    // finite; on failure, value is left untouched.
    if (token.empty() || token.front() == '"') return false;
    std::size_t consumed = 0;
    const float parsed = ReadCappedFloat(token, consumed);
    if (consumed != token.size() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

std::string FormatMseNumber(float value) { return FormatFixed6(value); }

void ScaleNumberToken(std::vector<TextEdit>& edits, const MseToken& token, float factor) {
    float value = 0.0f;
    // A factor of exactly 1 adds no edit, so unscaled numbers keep their original spelling. Tokens
    // that are not numbers are skipped.
    if (factor == 1.0f || !ParseMseNumber(token.text, value)) return;
    const float scaled = value * factor;
    edits.push_back({token.offset, token.length, FormatMseNumber(scaled)});
}

void ReplaceNumberToken(std::vector<TextEdit>& edits, const MseToken& token, float value) {
    float old = 0.0f;
    // The old value is only parsed to check that the token is a number; it is then discarded.
    if (ParseMseNumber(token.text, old)) edits.push_back({token.offset, token.length, FormatMseNumber(value)});
}

std::string ApplyTextEdits(std::string_view text, std::vector<TextEdit> edits) {
    // Stable, so edits at the same position keep their order of creation within the descending
    // order.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const TextEdit& a, const TextEdit& b) { return a.position > b.position; });
    // Replacing one edit after the other moves the rest of a 16 MiB text once per edit. Edits
    // that do not overlap give the same text in one pass from the start: edits at one place
    // land in reverse order of creation, since each went in before the ones applied earlier.
    std::vector<const TextEdit*> forward;
    forward.reserve(edits.size());
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) forward.push_back(&*it);
    std::size_t cursor = 0;
    bool separate = true;
    // The single pass is valid only if each edit starts at or after the end of the previous one
    // and ends inside the text. Where the next edit shares its position, the earlier one must be a
    // pure insertion. So an insertion followed by a replacement at offset 10 passes, but two
    // replacements at offset 10 fall back.
    for (std::size_t i = 0; i < forward.size() && separate; ++i) {
        const TextEdit& edit = *forward[i];
        const bool sharedPlace = i + 1 < forward.size() && forward[i + 1]->position == edit.position;
        separate = edit.position >= cursor && edit.position + std::size_t{edit.length} <= text.size() &&
                   (!sharedPlace || edit.length == 0);
        cursor = edit.position + std::size_t{edit.length};
    }
    std::string patched;
    if (!separate) {
        patched.assign(text);
        // Descending positions keep the offsets of the edits still to be applied valid after each
        // replace.
        for (const TextEdit& edit : edits) patched.replace(edit.position, edit.length, edit.replacement);
        return patched;
    }
    cursor = 0;
    for (const TextEdit* edit : forward) {
        // Copies the untouched text between edits, then the replacement, then skips the replaced
        // length.
        patched.append(text, cursor, edit->position - cursor);
        patched += edit->replacement;
        cursor = edit->position + std::size_t{edit->length};
    }
    patched.append(text, cursor, std::string_view::npos);
    return patched;
}

std::string MseDocument::ApplyAdjustment(const EffectAdjustment& adjustment) const {
    Patch patch;
    patch.adjustment = adjustment;
    patch.axes = adjustment.AxisScales();
    patch.radius = std::max({patch.axes[0], patch.axes[1], patch.axes[2]});
    patch.colour = {adjustment.red, adjustment.green, adjustment.blue};
    patch.lineEnd = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";

    // Two walks over the text rather than one list of its lines, which would take many times
    // its size.
    std::vector<TextEdit> edits;
    std::vector<ColourListTrack> lists;
    // The first pass always runs; the second only when colours are overridden. Both add to one
    // edit list, which is applied once at the end.
    VisitMseLines(text, [&](const MseLine& line) {
        if (!line.tokens.empty()) ScaleValues(patch, line, ToLowerNarrow(line.tokens[0].text), edits, lists);
        return true;
    });
    if (adjustment.colorOverride) {
        std::vector<ColourBlockTrack> blocks;
        VisitMseLines(text, [&](const MseLine& line) {
            if (!line.tokens.empty()) InsertColours(patch, line, ToLowerNarrow(line.tokens[0].text), edits, blocks);
            return true;
        });
    }
    return ApplyTextEdits(text, std::move(edits));
}

}  // namespace qor
