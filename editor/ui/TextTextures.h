#pragma once
// Texts rendered once into textures and kept by key until the cache is emptied.

#include <windows.h>
#include <d3d9.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace qor {

// The used part of the texture is (0, 0) .. (u, v).
struct TextTexture {
    IDirect3DTexture9* texture = nullptr;
    float u = 1.0f;
    float v = 1.0f;
};

enum class UiFontKind { Normal, Small, Compact };

// How a label is shown in the room it has: in its own font, in the compact font, or not at all
// (the button keeps its icon and the label becomes its tooltip) when neither fits.
enum class LabelForm { kOwn, kCompact, kIconOnly };

// The compact flag wins over the small one.
UiFontKind FontKindOf(bool small, bool compact);

// Text, U+001F, "WxH", ":" colour, ":" flags and the font kind's suffix; width and height
// below 2 count as 1.
std::wstring TextTextureKey(const std::wstring& text, int width, int height, D3DCOLOR colour, UINT flags,
                            UiFontKind kind);

// Owns its textures. Never trimmed partly: the insertion that finds it full empties it.
class TextTextureCache {
public:
    static constexpr std::size_t kCapacity = 512;

    TextTextureCache() = default;
    ~TextTextureCache() { Clear(); }
    TextTextureCache(const TextTextureCache&) = delete;
    TextTextureCache& operator=(const TextTextureCache&) = delete;

    const TextTexture* Find(const std::wstring& key) const;
    // Takes ownership of the entry's texture; empties the cache first when it is full.
    const TextTexture* Insert(const std::wstring& key, const TextTexture& entry);
    void Clear();
    std::size_t Count() const { return entries_.size(); }
    // Entries inserted over the cache's life, for checks that a still frame renders no text.
    std::uint64_t Insertions() const { return insertions_; }

private:
    std::unordered_map<std::wstring, TextTexture> entries_;
    std::uint64_t insertions_ = 0;
};

// A q × s texture whose alpha is the 2 × 2 average of the blue bytes of a 2q × 2s top-down
// 32-bit picture, in the colour's red, green and blue. Null, with nothing left behind, when
// the texture cannot be made or locked.
IDirect3DTexture9* CreateCoverageTexture(IDirect3DDevice9* device, const std::uint8_t* pixels, int q, int s,
                                         D3DCOLOR colour, D3DPOOL pool);

// delta × factor when `invert` is set, its negation otherwise.
float ScaleMouseAxis(int delta, float factor, bool invert);

}  // namespace qor
