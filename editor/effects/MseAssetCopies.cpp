// Canonical asset paths and scaled MDE copies for the effect editor's save. The walk over an
// MDE file is its own: it changes the file's bytes in place and checks only what it touches.

#include "editor/effects/MseAssetCopies.h"

#include <windows.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "core/ByteView.h"
#include "core/FileIo.h"
#include "core/NarrowPaths.h"
#include "editor/effects/EffectAssetPaths.h"
#include "editor/effects/MdeFile.h"

namespace qor {

namespace fs = std::filesystem;

namespace {

// The first object starts here: a 10-byte format tag, then the object count as an int32 at byte 11
// and the frame count at byte 15, so 15 + 4 = 19. Byte 10 is never read.
constexpr std::size_t kMdeHeaderBytes = 19;
// Each object's name field is skipped unread.
constexpr std::size_t kMdeNameBytes = 32;
// A NUL-padded texture name; a rewrite keeps it at exactly this width, so the copy never changes
// length.
constexpr std::size_t kMdeTextureBytes = 128;

// lexically_normal folds "." and "x/.." first, so "C:/a/./b/../c" yields the same elements as
// "C:/a/c". Empty elements, such as the one a trailing separator leaves, are dropped, so "C:/a/"
// and "C:/a" match.
std::vector<std::wstring> PathElements(const std::wstring& path) {
    std::vector<std::wstring> elements;
    for (const fs::path& element : fs::path(path).lexically_normal()) {
        if (!element.empty()) elements.push_back(element.native());
    }
    return elements;
}

// Windows names differ in case only on the screen: "D:" and "d:" are one drive.
bool SameElement(const std::wstring& a, const std::wstring& b) {
    // Lengths are passed explicitly and TRUE asks for a case-insensitive ordinal comparison, with
    // no locale involved.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// The part of the path below the root, element by element; empty when the path is not inside
// the root or is the root itself.
fs::path PartBelowRoot(const std::wstring& path, const std::wstring& root) {
    const std::vector<std::wstring> inner = PathElements(path);
    const std::vector<std::wstring> outer = PathElements(root);
    // A root with no elements never matches. A path with no more elements than the root is the
    // root itself or lies outside it, so both give the empty result.
    if (outer.empty() || inner.size() <= outer.size()) return {};
    for (std::size_t i = 0; i < outer.size(); ++i) {
        if (!SameElement(inner[i], outer[i])) return {};
    }
    fs::path rest;
    // The remaining elements are joined again with the native separator; MakeMseAssetPath turns
    // them into forward slashes.
    for (std::size_t i = outer.size(); i < inner.size(); ++i) rest /= inner[i];
    return rest;
}

// The single message for every layout failure, so a caller cannot tell which check failed.
const wchar_t* const kDamaged = L"MDE-Geometrie ist beschädigt. Es wurde nichts gespeichert.";

// Walks the MDE layout over a copy of the file, scaling positions and rewriting texture
// fields in place.
class MdeCopyWalk {
public:
    // Only references are stored, so the bytes, strings and axes must outlive Run. The buffer is
    // edited in place.
    MdeCopyWalk(std::string& bytes, const std::wstring& textureFolder, const std::wstring& assetRoot,
                const std::array<float, 3>& axes)
        : bytes_(bytes), view_(bytes), textureFolder_(textureFolder), assetRoot_(assetRoot), axes_(axes) {}

    // "MDEData002" stores a one-byte field and the three counts inside each frame. "EffectData"
    // stores the counts once per object, after the texture field, and reuses them for every frame.
    // If either header integer cannot be read it stays 0 and fails the range check.
    bool Run(std::wstring& message) {
        const bool perFrameCounts = bytes_.compare(0, 10, "MDEData002") == 0;
        std::int32_t objects = 0;
        std::int32_t frames = 0;
        view_.I32(11, objects);
        view_.I32(15, frames);
        if (objects < 1 || objects > kMdeMaxObjects || frames < 1 || frames > kMdeMaxFrames) return Damaged(message);
        offset_ = kMdeHeaderBytes;
        for (std::int32_t o = 0; o < objects; ++o) {
            if (!Skip(kMdeNameBytes)) return Damaged(message);
            if (!view_.Has(offset_, kMdeTextureBytes)) return Damaged(message);
            // The texture is rewritten before the object's geometry, and this failure gets its own
            // message.
            if (!RewriteTexture(offset_)) {
                message = L"MDE-Textur fehlt oder ihr Pfad passt nicht ins MDE-Format.";
                return false;
            }
            offset_ += kMdeTextureBytes;
            std::uint32_t counts[3] = {0, 0, 0};
            if (!perFrameCounts && !ReadCounts(counts)) return Damaged(message);
            for (std::int32_t f = 0; f < frames; ++f) {
                if (perFrameCounts && !Skip(1)) return Damaged(message);
                if (!Skip(4)) return Damaged(message);  // visibility
                if (perFrameCounts && !ReadCounts(counts)) return Damaged(message);
                if (!ScaleFrame(counts)) return Damaged(message);
            }
        }
        return true;
    }

private:
    static bool Damaged(std::wstring& message) {
        message = kDamaged;
        return false;
    }

    // offset_ only grows through checks like this one, so the subtraction cannot wrap. The count
    // is 64-bit, so products such as counts[2] * 8 cannot overflow before the comparison.
    bool Skip(std::uint64_t count) {
        if (count > bytes_.size() - offset_) return false;
        offset_ += static_cast<std::size_t>(count);
        return true;
    }

    // Counts as unsigned, so a negative count is out of range.
    bool ReadCounts(std::uint32_t counts[3]) {
        // Reads three consecutive uint32 values and advances 12 bytes. The index count must also
        // be a whole number of triangles (a multiple of 3).
        for (int i = 0; i < 3; ++i) {
            if (!view_.U32(offset_, counts[i])) return false;
            offset_ += 4;
        }
        return counts[0] <= static_cast<std::uint32_t>(kMdeMaxVertices) &&
               counts[1] <= static_cast<std::uint32_t>(kMdeMaxIndices) && counts[1] % 3 == 0 &&
               counts[2] <= static_cast<std::uint32_t>(kMdeMaxTextureCoordinates);
    }

    // Positions are interleaved x, y, z floats, 12 bytes per vertex, and float k is scaled by
    // axes_[k % 3]. Example: with axes (2, 1, 0.5), float 0 is doubled, float 2 is halved and
    // float 3 (the next x) is doubled again. memcpy avoids unaligned float access. A NaN or
    // overflowing product fails the whole copy.
    bool ScaleFrame(const std::uint32_t counts[3]) {
        const std::uint64_t positionBytes = std::uint64_t{counts[0]} * 12;
        if (positionBytes > bytes_.size() - offset_) return false;
        for (std::uint64_t k = 0; k < std::uint64_t{counts[0]} * 3; ++k) {
            const std::size_t at = offset_ + static_cast<std::size_t>(k) * 4;
            float value = 0.0f;
            std::memcpy(&value, bytes_.data() + at, 4);
            const float scaled = value * axes_[static_cast<std::size_t>(k % 3)];
            if (!std::isfinite(scaled)) return false;
            std::memcpy(&bytes_[at], &scaled, 4);
        }
        offset_ += static_cast<std::size_t>(positionBytes);
        // Position indices, texture coordinates and their indices are kept as they are.
        return Skip(std::uint64_t{counts[1]} * 4) && Skip(std::uint64_t{counts[2]} * 8) &&
               Skip(std::uint64_t{counts[1]} * 4);
    }

    // The name runs to the first NUL, or fills all 128 bytes when there is none. It is resolved
    // against the asset root and the MDE's folder. The canonical form must be shorter than 128
    // bytes so that at least one NUL ends it; a 40-byte path gets 88 NULs of padding.
    bool RewriteTexture(std::size_t at) {
        const std::string_view field(bytes_.data() + at, kMdeTextureBytes);
        const std::string_view name = field.substr(0, field.find('\0'));
        const std::wstring found = ResolveMseAssetPath(assetRoot_, textureFolder_, name);
        std::string canonical;
        if (found.empty() || !MakeMseAssetPath(found, assetRoot_, canonical) || canonical.size() >= kMdeTextureBytes) {
            return false;
        }
        canonical.resize(kMdeTextureBytes, '\0');
        bytes_.replace(at, kMdeTextureBytes, canonical);
        return true;
    }

    std::string& bytes_;
    ByteView view_;
    const std::wstring& textureFolder_;
    const std::wstring& assetRoot_;
    const std::array<float, 3>& axes_;
    // Position of the next unread byte in bytes_.
    std::size_t offset_ = 0;
};

}  // namespace

// A path inside the root is rebuilt under the fixed "d:/vira work" prefix. The root itself or an
// outside path keeps its absolute form. Example: root "E:\Assets" and "e:\assets\fx\smoke.tga"
// give "d:/vira work/fx/smoke.tga".
bool MakeMseAssetPath(const std::wstring& absolutePath, const std::wstring& assetRoot, std::string& text) {
    text.clear();
    const fs::path below = PartBelowRoot(absolutePath, assetRoot);
    // fs::path's / inserts backslashes on Windows, which the loop below turns into forward
    // slashes.
    std::wstring form = below.empty() ? absolutePath : (fs::path(L"d:/vira work") / below).native();
    for (wchar_t& c : form) {
        if (c == L'\\') c = L'/';
    }
    text = NarrowNameForFile({form});
    // Success means only that the narrowed text is not empty.
    return !text.empty();
}

bool CopyScaledMde(const std::wstring& mdePath, const std::wstring& assetRoot, const std::array<float, 3>& axes,
                   std::string& bytes, std::wstring& message) {
    // The output is cleared first and filled only by the final move, so any failure leaves it
    // empty.
    bytes.clear();
    std::string copy;
    if (!ReadWholeFileAtMost(mdePath, kMdeMaxFileBytes, copy)) {
        message = L"MDE-Datei nicht lesbar oder zu groß.";
        return false;
    }
    // The size check guarantees that the walk's header reads at bytes 11 and 15 are in range.
    if (copy.size() < kMdeHeaderBytes ||
        (copy.compare(0, 10, "MDEData002") != 0 && copy.compare(0, 10, "EffectData") != 0)) {
        message = L"Unbekanntes MDE-Format; Original bleibt unverändert.";
        return false;
    }
    // Texture names inside the MDE are resolved relative to the MDE's own folder.
    const std::wstring folder = fs::path(mdePath).parent_path().native();
    MdeCopyWalk walk(copy, folder, assetRoot, axes);
    if (!walk.Run(message)) return false;
    bytes = std::move(copy);
    return true;
}

}  // namespace qor
