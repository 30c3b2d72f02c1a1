// Building a saved effect in memory: checks, the patched script, canonical references and
// scaled MDE copies. Nothing is written here.

#include <cmath>
#include <filesystem>

#include "core/AsciiCase.h"
#include "core/TextHelpers.h"
#include "editor/effects/EffectAssetPaths.h"
#include "editor/effects/MseAssetCopies.h"
#include "editor/effects/MseDocument.h"

namespace qor {

namespace fs = std::filesystem;

namespace {

// Sets the message and returns false, so a check, or the line visitor below, can fail in one
// statement.
bool Fail(std::wstring& message, std::wstring text) {
    message = std::move(text);
    return false;
}

bool InRange(float value, float low, float high) { return std::isfinite(value) && value >= low && value <= high; }

bool ValidTarget(const std::wstring& target) {
    const fs::path path(target);
    // Requires an absolute path whose extension is .mse in any ASCII case.
    return path.is_absolute() && FoldAscii(path.extension().native()) == L".mse";
}

// The quoted mesh or texture reference of a line, or null.
const MseToken* AssetReference(const MseLine& line, bool& isMesh) {
    const MseToken* token = nullptr;
    // The caller guarantees at least one token. A meshfilename line's reference is its second
    // token, or its first if it stands alone. In a texturefiles block, each line's first token is
    // the reference.
    isMesh = ToLowerNarrow(line.tokens[0].text) == "meshfilename";
    if (isMesh) {
        token = &line.tokens[line.tokens.size() >= 2 ? 1 : 0];
    } else if (line.block == "texturefiles") {
        token = &line.tokens[0];
    }
    // Unquoted references stay as they are.
    if (token == nullptr || token->text.empty() || token->text[0] != '"') return nullptr;
    return token;
}

}  // namespace

bool MseDocument::Save(const std::wstring& target, const std::wstring& assetRoot, const EffectAdjustment& adjustment,
                       std::int64_t stamp, std::vector<PathAndText>& outputs, std::wstring& message) const {
    // Cleared first, so any failure returns with no outputs.
    outputs.clear();
    if (Empty() || !ValidTarget(target)) return Fail(message, L"Bitte eine absolute .mse-Zieldatei wählen.");
    if (!InRange(adjustment.size, 0.05f, 8.0f) || !InRange(adjustment.width, 0.05f, 8.0f) ||
        !InRange(adjustment.length, 0.05f, 8.0f)) {
        return Fail(message, L"Ungültige Effektgröße.");
    }
    if (adjustment.longAxis < 0 || adjustment.longAxis > 2) return Fail(message, L"Ungültige Längsachse.");
    if (!InRange(adjustment.red, 0.0f, 1.0f) || !InRange(adjustment.green, 0.0f, 1.0f) ||
        !InRange(adjustment.blue, 0.0f, 1.0f)) {
        return Fail(message, L"Ungültige Effektfarbe.");
    }

    // References are rewritten in the already patched text, so the edits collected below hold
    // offsets into `patched`, not into the source text.
    const std::string patched = ApplyAdjustment(adjustment);
    const std::array<float, 3> axes = adjustment.AxisScales();
    // Any axis not exactly 1 sends each mesh reference to its own scaled MDE copy.
    const bool geometryChanged = axes[0] != 1.0f || axes[1] != 1.0f || axes[2] != 1.0f;
    const std::wstring sourceFolder = fs::path(sourcePath).parent_path().native();
    const fs::path targetFolder = fs::path(target).parent_path();

    std::vector<PathAndText> copies;
    std::vector<TextEdit> edits;
    // Line by line: a list of all lines would take many times the text.
    const bool complete = VisitMseLines(patched, [&](const MseLine& line) {
        bool isMesh = false;
        const MseToken* token = line.tokens.empty() ? nullptr : AssetReference(line, isMesh);
        if (token == nullptr) return true;
        const std::wstring source = ResolveMseAssetPath(assetRoot, sourceFolder, token->text);
        if (source.empty()) {
            // Returning false from the visitor stops the walk; the message has been set by then.
            return Fail(message, L"Ein Effekt-Asset fehlt: " + AnsiToWideWithFallback(UnquoteMseValue(token->text)));
        }
        std::string reference;
        if (isMesh && geometryChanged) {
            PathAndText copy;
            if (!CopyScaledMde(source, assetRoot, axes, copy.bytes, message)) return false;
            // The copies are named qor-effect-<stamp>-<n>.mde in the target folder, where n counts
            // the copies made so far. Stamp 42 gives qor-effect-42-0.mde, then
            // qor-effect-42-1.mde, even when two references name the same mesh.
            copy.path = (targetFolder / (L"qor-effect-" + std::to_wstring(stamp) + L"-" +
                                         std::to_wstring(copies.size()) + L".mde"))
                            .native();
            if (!MakeMseAssetPath(copy.path, assetRoot, reference)) {
                return Fail(message, L"Der MDE-Zielpfad enthält nicht darstellbare Zeichen.");
            }
            copies.push_back(std::move(copy));
        } else if (!MakeMseAssetPath(source, assetRoot, reference)) {
            return Fail(message, L"Der Assetpfad enthält nicht darstellbare Zeichen.");
        }
        // The whole quoted token is replaced, with its quotes put back around the new reference.
        edits.push_back({token->offset, token->length, "\"" + reference + "\""});
        return true;
    });
    if (!complete) return false;
    // The MDE copies come first in outputs and the script comes last.
    outputs = std::move(copies);
    outputs.push_back({target, ApplyTextEdits(patched, std::move(edits))});
    message.clear();
    return true;
}

}  // namespace qor
