/*
 * Writes small test maps to disk through the map-creation and file-writing routines, draws checker
 * BMPs, reads and writes PNGs through the Windows imaging component, and compares rendered
 * pictures with stored goldens. WriteViewMap asks the ViewMapSpec callbacks for every vertex,
 * tile, attribute and water cell in map-wide coordinates and slices the answers into each sector's
 * grids. ExpectMatchesGolden decodes both pictures with ReadPng and counts pixels whose worst
 * channel differs beyond the tolerance. On failure it uses BmpBytes to leave a grey difference
 * picture beside a copy of the actual one.
 */
#include "tests/editor/view/MapViewFixtures.h"

// clang-format off
#include <windows.h>
#include <wincodec.h>
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "assets/WideText.h"
#include "core/MapCreation.h"
#include "core/MapFolderFiles.h"
#include "core/MapModel.h"
#include "tests/support/ConsoleRun.h"
#include "tests/support/TempFolder.h"

namespace qor::test {

namespace {

// Appends the lowest `bytes` bytes of value, least significant first, as BMP headers store them;
// 54 with 4 bytes appends 36 00 00 00.
void AppendLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The name is widened one char at a time, which carries ASCII names over unchanged.
std::wstring GoldenPath(const std::string& name) {
    return WindowsBuildPath(DIVOZE_GOLDEN_DIR) + L"\\" + std::wstring(name.begin(), name.end()) + L".png";
}

// Failure pictures are written here, relative to the test process's current folder.
std::wstring CurrentFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return folder;
}

// A 32-bit BMP of the picture, bottom-up.
std::string BmpBytes(const Picture& picture) {
    // 14-byte file header plus 40-byte info header gives the pixel offset of 54; a 128 x 128
    // picture has 65536 data bytes and a file size of 65590.
    std::string out = "BM";
    const std::uint32_t data = static_cast<std::uint32_t>(picture.pixels.size() * 4);
    AppendLittle(out, 54 + data, 4);
    AppendLittle(out, 0, 4);
    AppendLittle(out, 54, 4);
    AppendLittle(out, 40, 4);
    AppendLittle(out, static_cast<std::uint32_t>(picture.width), 4);
    AppendLittle(out, static_cast<std::uint32_t>(picture.height), 4);
    AppendLittle(out, 1, 2);
    // The six zero dwords that follow are compression (none), image size, both resolutions and the
    // two colour counts. A pixel 0xAARRGGBB written little-endian lands as B G R A, the byte order
    // a 32-bit BMP expects.
    AppendLittle(out, 32, 2);
    for (int i = 0; i < 6; ++i) AppendLittle(out, 0, 4);
    // A positive height marks the BMP bottom-up, so the last row is written first.
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) AppendLittle(out, picture.At(x, y), 4);
    }
    return out;
}

// Worst absolute difference over all four 8-bit channels, alpha included; 0xFF102030 against
// 0xFF122A30 gives max(0, 10, 2, 0) = 10.
int ChannelDifference(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        worst =
            std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return worst;
}

}  // namespace

std::wstring WriteViewMap(const std::wstring& folder, const std::wstring& name, const ViewMapSpec& spec) {
    const std::wstring path = folder + L"\\" + name;
    MapDocument document;
    std::wstring message;
    // CreateMap makes the folder and its sectors first; the loops below then overwrite each
    // sector's height and tile files.
    EXPECT_TRUE(CreateMap(document, path, spec.sectorsX, spec.sectorsY, message)) << WideToUtf8(message);
    for (int sx = 0; sx < spec.sectorsX; ++sx) {
        for (int sy = 0; sy < spec.sectorsY; ++sy) {
            Sector::HeightGrid heights{};
            // The height grid runs from -1 to kSectorCells + 1, and each entry asks for map-wide
            // coordinate sx * kSectorCells + lx. Sector 1's lx = -1 therefore matches sector 0's
            // lx = kSectorCells - 1, so neighbours share edges. At the map's west and north edges
            // the callback receives -1.
            for (int ly = -1; ly <= kSectorCells + 1; ++ly) {
                for (int lx = -1; lx <= kSectorCells + 1; ++lx) {
                    heights[Sector::HeightIndex(lx, ly)] = spec.height(sx * kSectorCells + lx, sy * kSectorCells + ly);
                }
            }
            Sector::TileGrid tiles{};
            // Tiles use a 258-wide border grid offset by one: tx = -1, ty = -1 goes to index 0,
            // and tx = 256, ty = 256 to 257 * kTileGridSide + 257.
            for (int ty = -1; ty <= 256; ++ty) {
                for (int tx = -1; tx <= 256; ++tx) {
                    tiles[(ty + 1) * kTileGridSide + (tx + 1)] = spec.tile(sx * 256 + tx, sy * 256 + ty);
                }
            }
            const std::wstring sector = path + L"\\" + SectorFolderName(sx, sy);
            EXPECT_TRUE(WriteFileBytes(sector + L"\\height.raw", HeightFileBytes(heights)));
            EXPECT_TRUE(WriteFileBytes(sector + L"\\tile.raw", TileFileBytes(tiles)));
            // An empty std::function tests false, so attr.atr and water.wtr exist only when the
            // spec sets their callbacks.
            if (spec.attribute) {
                Sector::AttributeGrid attributes{};
                for (int y = 0; y < kAttributeGridSide; ++y) {
                    for (int x = 0; x < kAttributeGridSide; ++x) {
                        attributes[static_cast<std::size_t>(y) * kAttributeGridSide + x] =
                            spec.attribute(sx * kAttributeGridSide + x, sy * kAttributeGridSide + y);
                    }
                }
                EXPECT_TRUE(WriteFileBytes(sector + L"\\attr.atr", AttributeFileBytes(attributes)));
            }
            if (spec.water) {
                // A Sector serves only as the holder of water levels that WriteWaterFile turns
                // into bytes.
                Sector levels;
                for (int y = 0; y < kWaterGridSide; ++y) {
                    for (int x = 0; x < kWaterGridSide; ++x) {
                        levels.waterLevels[static_cast<std::size_t>(y) * kWaterGridSide + x] =
                            spec.water(sx * kWaterGridSide + x, sy * kWaterGridSide + y);
                    }
                }
                std::string bytes;
                EXPECT_TRUE(WriteWaterFile(levels, bytes));
                EXPECT_TRUE(WriteFileBytes(sector + L"\\water.wtr", bytes));
            }
        }
    }
    // Slots follow the order of texturePaths, so the first path becomes slot 1.
    std::vector<TextureSlot> slots;
    for (const std::wstring& texture : spec.texturePaths) {
        TextureSlot slot;
        slot.texturePath = WrittenPath::ChosenByUser(texture);
        slot.floatParams = {1.0f, 1.0f, 0.0f, 0.0f};
        slots.push_back(slot);
    }
    std::string text;
    EXPECT_TRUE(BuildTextureSetText(slots, {}, text));
    EXPECT_TRUE(WriteFileBytes(path + L"\\TextureSet.txt", text));
    return path;
}

bool WriteCheckerBmp(const std::wstring& path, int side, int cell, std::uint32_t a, std::uint32_t b) {
    std::string out = "BM";
    // 24-bit BMP rows are padded to a multiple of four bytes: side 10 needs 30 bytes, so rowBytes
    // is 32 and each row gets 2 zero bytes.
    const int rowBytes = (side * 3 + 3) / 4 * 4;
    AppendLittle(out, static_cast<std::uint32_t>(54 + rowBytes * side), 4);
    AppendLittle(out, 0, 4);
    AppendLittle(out, 54, 4);
    AppendLittle(out, 40, 4);
    AppendLittle(out, static_cast<std::uint32_t>(side), 4);
    AppendLittle(out, static_cast<std::uint32_t>(side), 4);
    AppendLittle(out, 1, 2);
    AppendLittle(out, 24, 2);
    for (int i = 0; i < 6; ++i) AppendLittle(out, 0, 4);
    for (int y = side - 1; y >= 0; --y) {
        // Square parity picks the colour: with cell 8, pixel (9, 0) lies in square (1, 0), odd, so
        // it takes b. Three little-endian bytes of 0xRRGGBB come out as BB GG RR, BMP's order.
        for (int x = 0; x < side; ++x) AppendLittle(out, ((x / cell + y / cell) % 2 == 0) ? a : b, 3);
        out.append(static_cast<std::size_t>(rowBytes - side * 3), '\0');
    }
    return WriteFileBytes(path, out);
}

bool ReadPng(const std::wstring& path, Picture& picture) {
    // The result is not checked, so a thread whose apartment is already initialised still goes on
    // to read.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    // The && chain stops at the first failing call; later pointers stay null and the release loop
    // skips them. Converting to 32bppBGRA makes each pixel's bytes B G R A, which read as a
    // little-endian uint32 give Picture's 0xAARRGGBB.
    bool ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                         reinterpret_cast<void**>(&factory))) &&
              SUCCEEDED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                           WICDecodeMetadataCacheOnDemand, &decoder)) &&
              SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
              SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                              0.0, WICBitmapPaletteTypeCustom));
    UINT width = 0, height = 0;
    ok = ok && SUCCEEDED(converter->GetSize(&width, &height));
    if (ok) {
        picture.width = static_cast<int>(width);
        picture.height = static_cast<int>(height);
        picture.pixels.assign(static_cast<std::size_t>(width) * height, 0);
        // Stride is width * 4 with no padding, matching Picture's packed rows.
        ok = SUCCEEDED(converter->CopyPixels(nullptr, width * 4, width * height * 4,
                                             reinterpret_cast<BYTE*>(picture.pixels.data())));
    }
    // Objects are released in the reverse order of their creation.
    for (IUnknown* object : std::initializer_list<IUnknown*>{converter, frame, decoder, factory}) {
        if (object != nullptr) object->Release();
    }
    return ok;
}

bool WritePng(const std::wstring& path, const Picture& picture) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    const UINT stride = static_cast<UINT>(picture.width) * 4;
    bool ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                         reinterpret_cast<void**>(&factory))) &&
              SUCCEEDED(factory->CreateStream(&stream)) &&
              SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
              SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
              SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
              SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
              SUCCEEDED(frame->SetSize(static_cast<UINT>(picture.width), static_cast<UINT>(picture.height))) &&
              SUCCEEDED(frame->SetPixelFormat(&format)) && format == GUID_WICPixelFormat32bppBGRA &&
              SUCCEEDED(frame->WritePixels(
                  static_cast<UINT>(picture.height), stride, stride * static_cast<UINT>(picture.height),
                  reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(picture.pixels.data())))) &&
              SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    for (IUnknown* object : std::initializer_list<IUnknown*>{frame, encoder, stream, factory}) {
        if (object != nullptr) object->Release();
    }
    return ok;
}

Picture ShrinkPicture(const Picture& picture, int factor) {
    Picture small;
    // Integer division drops leftover rows and columns: width 510 with factor 4 gives 127, and the
    // last 2 columns are ignored.
    small.width = picture.width / factor;
    small.height = picture.height / factor;
    small.pixels.assign(static_cast<std::size_t>(small.width) * small.height, 0);
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            std::uint32_t sums[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    const std::uint32_t p = picture.At(x * factor + dx, y * factor + dy);
                    for (int c = 0; c < 4; ++c) sums[c] += (p >> (8 * c)) & 0xFFu;
                }
            }
            std::uint32_t mean = 0;
            // Each channel is averaged on its own and truncated; a 4 x 4 square with red values
            // summing to 2047 yields red 127.
            for (int c = 0; c < 4; ++c) mean |= (sums[c] / static_cast<std::uint32_t>(factor * factor)) << (8 * c);
            small.pixels[static_cast<std::size_t>(y) * small.width + x] = mean;
        }
    }
    return small;
}

void ExpectMatchesGolden(const std::wstring& actual, const std::string& name, int tolerance, double shareAllowed) {
    const std::wstring golden = GoldenPath(name);
    const char* update = std::getenv("DIVOZE_UPDATE_GOLDENS");
    // Update mode copies the actual picture over the golden and returns before any comparison.
    if (update != nullptr && std::string(update) == "1") {
        EXPECT_TRUE(CopyFileW(actual.c_str(), golden.c_str(), FALSE)) << "cannot update " << WideToUtf8(golden);
        return;
    }
    Picture got, want;
    // ASSERT_* returns from this void function, so a missing golden or a size mismatch ends the
    // check there.
    ASSERT_TRUE(ReadPng(actual, got)) << "unreadable picture " << WideToUtf8(actual);
    ASSERT_TRUE(ReadPng(golden, want)) << "missing golden " << WideToUtf8(golden);
    ASSERT_EQ(got.width, want.width) << name;
    ASSERT_EQ(got.height, want.height) << name;
    Picture difference = got;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < got.pixels.size(); ++i) {
        const int d = ChannelDifference(got.pixels[i], want.pixels[i]);
        if (d > tolerance) ++differing;
        // Difference grey is four times the worst channel difference, capped at 255: a difference
        // of 10 shows as 40, and 64 or more shows white.
        const std::uint32_t v = static_cast<std::uint32_t>(std::min(255, d * 4));
        difference.pixels[i] = 0xFF000000u | v << 16 | v << 8 | v;
    }
    // With 128 x 128 = 16384 pixels and the default share of 0.01, up to 163 differing pixels pass
    // and 164 fail. A pixel that differs by exactly the tolerance counts as matching.
    const double share = static_cast<double>(differing) / static_cast<double>(got.pixels.size());
    // Files are kept only on failure, so passing runs leave nothing in the current folder.
    if (share > shareAllowed) {
        const std::wstring wide(name.begin(), name.end());
        const std::wstring keep = CurrentFolder() + L"\\" + wide + L".actual.png";
        const std::wstring diff = CurrentFolder() + L"\\" + wide + L".diff.bmp";
        CopyFileW(actual.c_str(), keep.c_str(), FALSE);
        WriteFileBytes(diff, BmpBytes(difference));
        ADD_FAILURE() << name << ": " << differing << " pixels differ (share " << share << "); actual "
                      << WideToUtf8(keep) << ", difference " << WideToUtf8(diff);
    }
}

}  // namespace qor::test
