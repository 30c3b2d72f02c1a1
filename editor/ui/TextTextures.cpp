// The text texture cache and the GDI rendering of a text into a texture: drawn white on
// black at twice the size, folded 2 x 2 into an alpha mask in the text colour. The blue
// byte is the coverage; GDI's own alpha byte is unusable (Wine leaves it 0).

#include "editor/ui/TextTextures.h"

#include <algorithm>

#include "editor/app/EditorApp.h"

namespace qor {

UiFontKind FontKindOf(bool small, bool compact) {
    if (compact) return UiFontKind::Compact;
    return small ? UiFontKind::Small : UiFontKind::Normal;
}

std::wstring TextTextureKey(const std::wstring& text, int width, int height, D3DCOLOR colour, UINT flags,
                            UiFontKind kind) {
    static const wchar_t* const kSuffix[] = {L":n", L":s", L":c"};
    std::wstring key = text;
    // The unit separator keeps the text apart from the size fields that follow.
    key += L'\x1F';
    // A zero or negative size is written as 1, the same clamping GetTextTexture applies.
    key += std::to_wstring(std::max(width, 1)) + L"x" + std::to_wstring(std::max(height, 1));
    key += L":" + std::to_wstring(static_cast<std::uint32_t>(colour));
    key += L":" + std::to_wstring(static_cast<std::uint32_t>(flags));
    // The kind's enum value picks the suffix: Normal ":n", Small ":s", Compact ":c".
    key += kSuffix[static_cast<int>(kind)];
    return key;
}

const TextTexture* TextTextureCache::Find(const std::wstring& key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
}

const TextTexture* TextTextureCache::Insert(const std::wstring& key, const TextTexture& entry) {
    // Because a full cache is emptied before the emplace, the new key is always added in that
    // case.
    if (entries_.size() >= kCapacity) Clear();
    auto [place, added] = entries_.try_emplace(key, entry);
    // On a duplicate key the stored texture is released unless it is the same object, then
    // overwritten, so the cache owns one texture per key.
    if (!added) {
        if (place->second.texture != nullptr && place->second.texture != entry.texture) place->second.texture->Release();
        place->second = entry;
    }
    // Counts replacements as well as new keys.
    ++insertions_;
    return &place->second;
}

void TextTextureCache::Clear() {
    for (auto& [key, entry] : entries_) {
        if (entry.texture != nullptr) entry.texture->Release();
    }
    entries_.clear();
}

// With delta 3 and factor 0.5 the result is 1.5 when inverted and -1.5 otherwise.
float ScaleMouseAxis(int delta, float factor, bool invert) {
    const float scaled = static_cast<float>(delta) * factor;
    return invert ? scaled : -scaled;
}

IDirect3DTexture9* CreateCoverageTexture(IDirect3DDevice9* device, const std::uint8_t* pixels, int q, int s,
                                         D3DCOLOR colour, D3DPOOL pool) {
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device->CreateTexture(static_cast<UINT>(q), static_cast<UINT>(s), 1, 0, D3DFMT_A8R8G8B8, pool, &texture,
                                     nullptr)) ||
        texture == nullptr) {
        return nullptr;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
        // An unwritten texture would show garbage for as long as it stayed cached.
        texture->Release();
        return nullptr;
    }
    // Each source row holds 2q pixels of 4 bytes; the texture's own row pitch comes from the lock
    // and can differ.
    const int sourcePitch = 2 * q * 4;
    const D3DCOLOR rgb = colour & 0x00FFFFFFu;
    for (int y = 0; y < s; ++y) {
        const std::uint8_t* row0 = pixels + static_cast<std::size_t>(2 * y) * sourcePitch;
        const std::uint8_t* row1 = row0 + sourcePitch;
        auto* out = reinterpret_cast<D3DCOLOR*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < q; ++x) {
            // Offsets 8x and 8x+4 are the blue bytes of source pixels 2x and 2x+1, read from rows
            // 2y and 2y+1.
            const unsigned sum = row0[8 * x] + row0[8 * x + 4] + row1[8 * x] + row1[8 * x + 4];
            // Adding 2 rounds to nearest: 255, 255, 0 and 0 sum to 510 and give alpha 128. The
            // colour's own alpha is dropped.
            out[x] = (static_cast<D3DCOLOR>((sum + 2) / 4) << 24) | rgb;
        }
    }
    texture->UnlockRect(0);
    return texture;
}

namespace {

// Values of 1 or less give 1; 100 gives 128.
int PowerOfTwoAtLeast(int value) {
    int result = 1;
    while (result < value) result *= 2;
    return result;
}

// The memory DC and DIB of one rendering, freed on every way out.
struct GdiCanvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    HGDIOBJ oldFont = nullptr;
    const std::uint8_t* pixels = nullptr;
    // The old bitmap and font go back into the DC first, since GDI cannot delete a bitmap still
    // selected into one.
    ~GdiCanvas() {
        if (dc != nullptr) {
            if (oldFont != nullptr) SelectObject(dc, oldFont);
            if (oldBitmap != nullptr) SelectObject(dc, oldBitmap);
        }
        if (bitmap != nullptr) DeleteObject(bitmap);
        if (dc != nullptr) DeleteDC(dc);
    }
};

}  // namespace

const TextTexture* EditorApp::GetTextTexture(const std::wstring& text, const RECT& rect, D3DCOLOR colour, UINT flags,
                                             bool small, bool compact) {
    const int w = std::max(1, static_cast<int>(rect.right - rect.left));
    const int h = std::max(1, static_cast<int>(rect.bottom - rect.top));
    const UiFontKind kind = FontKindOf(small, compact);
    const std::wstring key = TextTextureKey(text, w, h, colour, flags, kind);
    // A hit costs only the key build and the lookup, with no GDI work.
    if (const TextTexture* hit = TextTextures.Find(key)) return hit;
    if (Device == nullptr) return nullptr;
    // Emptying here releases the old textures before the new rendering starts.
    if (TextTextures.Count() >= TextTextureCache::kCapacity) ReleaseTextTextures();

    // Each texture side is the next power of two, so a 100 × 20 rect becomes a 128 × 32 texture.
    const int q = PowerOfTwoAtLeast(w);
    const int s = PowerOfTwoAtLeast(h);
    GdiCanvas canvas;
    canvas.dc = CreateCompatibleDC(nullptr);
    if (canvas.dc == nullptr) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 2 * q;
    info.bmiHeader.biHeight = -2 * s;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    canvas.bitmap = CreateDIBSection(canvas.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Each early return leaves the canvas destructor to undo the selections and free the DC and
    // the bitmap.
    if (canvas.bitmap == nullptr || bits == nullptr) return nullptr;
    canvas.pixels = static_cast<const std::uint8_t*>(bits);
    canvas.oldBitmap = SelectObject(canvas.dc, canvas.bitmap);
    // Compact uses SmallFont, Small uses MediumFont and Normal uses LargeFont; without a font the
    // DC's default stays.
    const HFONT font = kind == UiFontKind::Compact ? SmallFont : kind == UiFontKind::Small ? MediumFont : LargeFont;
    if (font != nullptr) canvas.oldFont = SelectObject(canvas.dc, font);
    PatBlt(canvas.dc, 0, 0, 2 * q, 2 * s, BLACKNESS);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, RGB(255, 255, 255));
    // The drawing box is the rect doubled, to fill the doubled bitmap.
    RECT box{0, 0, 2 * w, 2 * h};
    DrawTextW(canvas.dc, text.c_str(), static_cast<int>(text.size()), &box, flags);
    // Batched GDI drawing must finish before the DIB bits are read.
    GdiFlush();

    IDirect3DTexture9* texture = CreateCoverageTexture(Device, canvas.pixels, q, s, colour, D3DPOOL_MANAGED);
    // Nothing is cached on failure, so the next call tries again.
    if (texture == nullptr) return nullptr;
    // The used part is w / q by h / s: 100 over 128 gives u = 0.78125.
    return TextTextures.Insert(key, TextTexture{texture, static_cast<float>(w) / static_cast<float>(q),
                                                static_cast<float>(h) / static_cast<float>(s)});
}

void EditorApp::ReleaseTextTextures() { TextTextures.Clear(); }

}  // namespace qor
