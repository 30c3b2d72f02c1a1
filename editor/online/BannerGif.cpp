/*
 * Decodes a banner GIF with WIC into composed, resampled frames. DecodeBannerGif first checks the
 * raw header, the logical screen size and the shape of the shown part. It then draws every frame
 * onto one canvas the size of the logical screen, honouring offset and disposal, and after each
 * frame hands the whole canvas to ResampleBannerFrame, which cuts out the entry's u, v, w, h
 * rectangle, scales it to the banner size and flattens it onto a fixed colour. ReadMetadataNumber
 * supplies offsets, disposal and delays, and BackgroundValue the colour the canvas starts with and
 * disposal 2 clears to.
 */
#include "editor/online/BannerGif.h"

// windows.h first: the COM headers build on it.
// clang-format off
#include <windows.h>
#include <wincodec.h>
// clang-format on

#include <algorithm>
#include <cmath>

namespace qor {
namespace {

// Owns one COM reference and releases it at scope end; copying is forbidden so each reference is
// released once.
template <typename T>
struct ComRef {
    T* p = nullptr;
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (p != nullptr) p->Release();
    }
    T** Out() { return &p; }
    T* operator->() const { return p; }
};

// Caps width × height × frames: 690 × 100 × 120 is 8,280,000 and passes, 2048 × 2048 × 16 is
// 67,108,864 and is refused.
constexpr std::uint64_t kMaxCanvasPixelsAllFrames = 64000000;

// Gives 0, a fully transparent pixel, when frame 0 declares a transparent colour or any step
// fails; otherwise the global palette entry at the background index, or 0 when the index lies past
// the palette.
std::uint32_t BackgroundValue(IWICImagingFactory* factory, IWICBitmapDecoder* decoder, IWICMetadataQueryReader* frame0,
                              IWICMetadataQueryReader* global) {
    if (ReadMetadataNumber(frame0, L"/grctlext/TransparencyFlag", 0) != 0) return 0;
    ComRef<IWICPalette> palette;
    if (FAILED(factory->CreatePalette(palette.Out())) || FAILED(decoder->CopyPalette(palette.p))) return 0;
    WICColor colours[256] = {};
    UINT count = 0;
    if (FAILED(palette->GetColors(256, colours, &count))) return 0;
    const unsigned index = ReadMetadataNumber(global, L"/logscrdesc/BackgroundColorIndex", 0);
    return index < count ? colours[index] : 0;
}

}  // namespace

// Only boolean and unsigned 8-, 16- and 32-bit values are read; a null reader, a missing name or
// another type gives `fallback`.
unsigned ReadMetadataNumber(IWICMetadataQueryReader* reader, const wchar_t* name, unsigned fallback) {
    if (reader == nullptr) return fallback;
    PROPVARIANT value;
    PropVariantInit(&value);
    unsigned result = fallback;
    if (SUCCEEDED(reader->GetMetadataByName(name, &value))) {
        switch (value.vt) {
            case VT_BOOL: result = value.boolVal != 0 ? 1 : 0; break;
            case VT_UI1: result = value.bVal; break;
            case VT_UI2: result = value.uiVal; break;
            case VT_UI4: result = value.ulVal; break;
            default: break;
        }
    }
    PropVariantClear(&value);
    return result;
}

std::vector<std::uint32_t> ResampleBannerFrame(const std::vector<std::uint32_t>& canvas, int width, int height, float u,
                                               float v, float w, float h) {
    std::vector<std::uint32_t> out(kBannerFramePixels);
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    const std::uint32_t background[3] = {38, 29, 23};  // blue, green, red
    for (int y = 0; y < kBannerHeight; ++y) {
        // Maps the centre of output row y into the shown part, then onto source pixel centres:
        // with v = 0, h = 1 and a source as tall as the banner, sy equals y and the row is copied.
        // Clamping keeps edge samples inside the canvas.
        float sy = ((static_cast<float>(y) + 0.5f) / kBannerHeight * h + v) * H - 0.5f;
        sy = std::clamp(sy, 0.0f, H - 1.0f);
        const int y0 = static_cast<int>(sy);
        const int y1 = std::min(y0 + 1, height - 1);
        const float fy = sy - static_cast<float>(y0);
        for (int x = 0; x < kBannerWidth; ++x) {
            float sx = ((static_cast<float>(x) + 0.5f) / kBannerWidth * w + u) * W - 0.5f;
            sx = std::clamp(sx, 0.0f, W - 1.0f);
            const int x0 = static_cast<int>(sx);
            const int x1 = std::min(x0 + 1, width - 1);
            const float fx = sx - static_cast<float>(x0);
            const std::uint32_t p00 = canvas[static_cast<std::size_t>(y0) * width + x0];
            const std::uint32_t p10 = canvas[static_cast<std::size_t>(y0) * width + x1];
            const std::uint32_t p01 = canvas[static_cast<std::size_t>(y1) * width + x0];
            const std::uint32_t p11 = canvas[static_cast<std::size_t>(y1) * width + x1];
            std::uint32_t bytes[4];
            for (int b = 0; b < 4; ++b) {
                const int shift = b * 8;
                const auto at = [shift](std::uint32_t p) { return static_cast<float>((p >> shift) & 0xFF); };
                // All four bytes, alpha included, are interpolated; the 0.5 rounds to nearest when
                // the float is truncated.
                const float value =
                    (at(p10) * fx + at(p00) * (1 - fx)) * (1 - fy) + (at(p11) * fx + at(p01) * (1 - fx)) * fy + 0.5f;
                bytes[b] = static_cast<std::uint32_t>(value);
            }
            const int alpha = static_cast<int>(bytes[3]);
            std::uint32_t pixel = 0xFF000000u;
            for (int b = 0; b < 3; ++b) {
                const int c = static_cast<int>(bytes[b]);
                const int bg = static_cast<int>(background[b]);
                // Alpha 255 gives the colour, alpha 0 the background; alpha 128, colour 255 over
                // 38 gives (128 × 217 + 9690 + 127) / 255 = 147. Every output pixel is opaque.
                const int blended = (alpha * (c - bg) + 255 * bg + 127) / 255;
                pixel |= static_cast<std::uint32_t>(blended) << (b * 8);
            }
            out[static_cast<std::size_t>(y) * kBannerWidth + x] = pixel;
        }
    }
    return out;
}

bool DecodeBannerGif(const std::vector<std::uint8_t>& bytes, const BannerListEntry& entry, BannerImage& image) {
    image = BannerImage{};
    if (bytes.size() < 14 || bytes.size() > kBannerGifMaxBytes) return false;
    if (std::string_view(reinterpret_cast<const char*>(bytes.data()), 6) != "GIF89a" &&
        std::string_view(reinterpret_cast<const char*>(bytes.data()), 6) != "GIF87a") {
        return false;
    }
    if (!IsValidShownPart(entry.u, entry.v, entry.w, entry.h)) return false;
    // The GIF logical screen size, little-endian after the six-byte signature, checked before WIC
    // sees the data.
    const int width = bytes[6] | (bytes[7] << 8);
    const int height = bytes[8] | (bytes[9] << 8);
    if (width < 1 || width > 2048 || height < 1 || height > 2048) return false;
    const float aspect = (static_cast<float>(width) * entry.w) / (static_cast<float>(height) * entry.h);
    // The shown part must be 6.9 times as wide as tall in pixels, within 0.08: 690 × 100 with w =
    // h = 1 passes, as does 1380 × 100 with w = 0.5.
    if (std::fabs(aspect - 6.9f) > 0.08f) return false;

    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory2, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.Out()))) ||
        FAILED(factory->CreateStream(stream.Out())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnLoad, decoder.Out()))) {
        return false;
    }
    GUID container{};
    if (FAILED(decoder->GetContainerFormat(&container)) || container != GUID_ContainerFormatGif) return false;
    UINT frameCount = 0;
    if (FAILED(decoder->GetFrameCount(&frameCount)) || frameCount < 1 || frameCount > 120) return false;
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * frameCount > kMaxCanvasPixelsAllFrames) {
        return false;
    }

    std::uint32_t background = 0;
    {
        ComRef<IWICBitmapFrameDecode> frame0;
        ComRef<IWICMetadataQueryReader> frame0Reader;
        ComRef<IWICMetadataQueryReader> globalReader;
        if (SUCCEEDED(decoder->GetFrame(0, frame0.Out()))) {
            if (FAILED(frame0->GetMetadataQueryReader(frame0Reader.Out()))) frame0Reader.p = nullptr;
        }
        if (FAILED(decoder->GetMetadataQueryReader(globalReader.Out()))) globalReader.p = nullptr;
        background = BackgroundValue(factory.p, decoder.p, frame0Reader.p, globalReader.p);
    }

    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(width) * height, background);
    // Copies the list entry into the BannerListEntry part of `image`, so the result carries slot,
    // link, label and shown part.
    static_cast<BannerListEntry&>(image) = entry;

    std::vector<std::uint32_t> framePixels;
    std::vector<std::uint32_t> kept;
    for (UINT index = 0; index < frameCount; ++index) {
        ComRef<IWICBitmapFrameDecode> frame;
        UINT fw = 0;
        UINT fh = 0;
        if (FAILED(decoder->GetFrame(index, frame.Out())) || FAILED(frame->GetSize(&fw, &fh)) || fw == 0 || fh == 0) {
            return false;
        }
        ComRef<IWICMetadataQueryReader> reader;
        if (FAILED(frame->GetMetadataQueryReader(reader.Out()))) reader.p = nullptr;
        const unsigned left = ReadMetadataNumber(reader.p, L"/imgdesc/Left", 0);
        const unsigned top = ReadMetadataNumber(reader.p, L"/imgdesc/Top", 0);
        const unsigned disposal = ReadMetadataNumber(reader.p, L"/grctlext/Disposal", 0);
        // GIF delays count hundredths of a second; this gives milliseconds clamped to 20..10000,
        // so delay 0 plays at 20 ms and a missing delay at 100 ms.
        const unsigned delay = std::clamp(ReadMetadataNumber(reader.p, L"/grctlext/Delay", 10) * 10u, 20u, 10000u);
        const unsigned W = static_cast<unsigned>(width);
        const unsigned H = static_cast<unsigned>(height);
        // The frame must lie inside the logical screen; W - left is computed only after left <= W,
        // so the unsigned subtraction cannot wrap.
        if (left > W || top > H || fw > W - left || fh > H - top) return false;
        // Disposal 3 restores the canvas as it was before this frame, so the copy is taken before
        // drawing.
        if (disposal == 3) kept = canvas;

        ComRef<IWICFormatConverter> converter;
        if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
            FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                         WICBitmapPaletteTypeCustom))) {
            return false;
        }
        framePixels.assign(static_cast<std::size_t>(fw) * fh, 0);
        if (FAILED(converter->CopyPixels(nullptr, fw * 4, static_cast<UINT>(framePixels.size() * 4),
                                         reinterpret_cast<BYTE*>(framePixels.data())))) {
            return false;
        }
        for (UINT row = 0; row < fh; ++row) {
            for (UINT column = 0; column < fw; ++column) {
                const std::uint32_t pixel = framePixels[static_cast<std::size_t>(row) * fw + column];
                // Pixels with non-zero alpha replace the canvas pixel outright; fully transparent
                // ones leave earlier frames showing.
                if ((pixel >> 24) != 0) canvas[static_cast<std::size_t>(top + row) * W + left + column] = pixel;
            }
        }
        image.frames.push_back(
            BannerFrame{ResampleBannerFrame(canvas, width, height, entry.u, entry.v, entry.w, entry.h), static_cast<int>(delay)});
        image.totalDuration += static_cast<int>(delay);

        // Disposal 2 clears only this frame's rectangle, after it was shown; other values than 2
        // and 3 leave the canvas as drawn.
        if (disposal == 2) {
            for (UINT row = 0; row < fh; ++row) {
                std::fill_n(canvas.begin() + static_cast<std::ptrdiff_t>((top + row) * W + left), fw, background);
            }
        } else if (disposal == 3) {
            canvas.swap(kept);
        }
    }
    return !image.frames.empty();
}

}  // namespace qor
