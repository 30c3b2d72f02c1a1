// The shrunk form of a sector's terrain, for views that show it only a few pixels wide (the
// whole map from the top, the atlas preview): every eighth vertex, and masks and a shadow of
// 32 x 32 texels, each texel the mean of the 8 x 8 it stands for. A hundredth of the bytes
// and of the vertices, so that a whole large map fits and draws in one frame.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3dx9tex.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <string>

#include "core/FileIo.h"
#include "core/MapFolderFiles.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/view/DecodedShadow.h"
#include "editor/view/FarSectors.h"
#include "editor/view/SectorMesh.h"
#include "editor/view/SplatMasks.h"

namespace qor {

namespace {

// A new 32 x 32 A8R8G8B8 texture filled by `texel`(row, column); null when it cannot be
// made or locked.
template <typename Texel>
IDirect3DTexture9* MakeFarTexture(IDirect3DDevice9* device, Texel texel) {
    // The managed pool with a single level, so the device keeps its own copy and no mip levels
    // need filling.
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device->CreateTexture(kFarTextureSide, kFarTextureSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                     &texture, nullptr))) {
        return nullptr;
    }
    D3DLOCKED_RECT locked{};
    // A texture that cannot be locked is released here, so no failure leaves one behind.
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
        texture->Release();
        return nullptr;
    }
    for (int r = 0; r < kFarTextureSide; ++r) {
        // Rows start Pitch bytes apart, which can be more than 32 texels of four bytes each.
        auto* row = reinterpret_cast<DWORD*>(static_cast<char*>(locked.pBits) + static_cast<std::ptrdiff_t>(r) * locked.Pitch);
        for (int c = 0; c < kFarTextureSide; ++c) row[c] = texel(r, c);
    }
    texture->UnlockRect(0);
    return texture;
}

// The sector's own shadow picture: the staged or stored shadowmap.dds, else shadowmap.raw.
IDirect3DTexture9* MakeFarShadow(IDirect3DDevice9* device, const Sector& sector) {
    // Staged bytes take precedence over the stored file; D3DX resizes either to 32 x 32 with a box
    // filter, and only one level is made, so the mip filter does nothing.
    IDirect3DTexture9* texture = nullptr;
    HRESULT loaded = E_FAIL;
    if (!sector.shadowDdsBytes.empty()) {
        loaded = D3DXCreateTextureFromFileInMemoryEx(
            device, sector.shadowDdsBytes.data(), static_cast<UINT>(sector.shadowDdsBytes.size()), kFarTextureSide,
            kFarTextureSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_BOX, D3DX_FILTER_NONE, 0, nullptr,
            nullptr, &texture);
    } else {
        loaded = D3DXCreateTextureFromFileExW(device, JoinPath(sector.sectorFolder, L"shadowmap.dds").c_str(),
                                              kFarTextureSide, kFarTextureSide, 1, 0, D3DFMT_A8R8G8B8,
                                              D3DPOOL_MANAGED, D3DX_FILTER_BOX, D3DX_FILTER_NONE, 0, nullptr, nullptr,
                                              &texture);
    }
    // Any failure, including a missing file, falls through to shadowmap.raw.
    if (SUCCEEDED(loaded) && texture != nullptr) return texture;

    std::string raw;
    DecodedShadow decoded;
    // The decoder refuses any size other than 131,072 bytes, so only a 256 x 256 raw map gets past
    // here.
    if (!ReadWholeFileAtMost(JoinPath(sector.sectorFolder, L"shadowmap.raw"), kShadowRawSize, raw) ||
        !DecodeRawShadow(raw, decoded)) {
        return nullptr;
    }
    // 256 / 32 gives blocks of 8 x 8, so each texel is the rounded mean of 64 pixels.
    const std::vector<std::uint32_t> shrunk = ShrinkShadowPixels(decoded.pixels, decoded.width);
    return MakeFarTexture(device, [&shrunk](int r, int c) { return shrunk[static_cast<std::size_t>(r) * kFarTextureSide + c]; });
}

}  // namespace

// `mask` must hold side x side bytes; block = side / 32, and rows or columns past 32 whole blocks
// are never read. The mean is rounded: with side 256, a block of 64 bytes summing to 100 gives
// (100 + 32) / 64 = 2.
std::vector<std::uint8_t> ShrinkMask(const std::vector<std::uint8_t>& mask, int side) {
    const int block = side / kFarTextureSide;
    std::vector<std::uint8_t> shrunk(static_cast<std::size_t>(kFarTextureSide) * kFarTextureSide);
    for (int r = 0; r < kFarTextureSide; ++r) {
        for (int c = 0; c < kFarTextureSide; ++c) {
            int sum = 0;
            for (int y = 0; y < block; ++y) {
                for (int x = 0; x < block; ++x) sum += mask[static_cast<std::size_t>(r * block + y) * side + c * block + x];
            }
            shrunk[static_cast<std::size_t>(r) * kFarTextureSide + c] =
                static_cast<std::uint8_t>((sum + block * block / 2) / (block * block));
        }
    }
    return shrunk;
}

// Uses the same blocks as ShrinkMask, averaged per channel; the source alpha is dropped and every
// result is opaque. The sums stay small: 64 pixels of 255 add up to 16,320.
std::vector<std::uint32_t> ShrinkShadowPixels(const std::vector<std::uint32_t>& pixels, int side) {
    const int block = side / kFarTextureSide;
    const int count = block * block;
    std::vector<std::uint32_t> shrunk(static_cast<std::size_t>(kFarTextureSide) * kFarTextureSide);
    for (int r = 0; r < kFarTextureSide; ++r) {
        for (int c = 0; c < kFarTextureSide; ++c) {
            int red = 0, green = 0, blue = 0;
            for (int y = 0; y < block; ++y) {
                for (int x = 0; x < block; ++x) {
                    const std::uint32_t p = pixels[static_cast<std::size_t>(r * block + y) * side + c * block + x];
                    red += static_cast<int>(p >> 16 & 0xFF);
                    green += static_cast<int>(p >> 8 & 0xFF);
                    blue += static_cast<int>(p & 0xFF);
                }
            }
            const auto mean = [count](int sum) { return static_cast<std::uint32_t>((sum + count / 2) / count); };
            shrunk[static_cast<std::size_t>(r) * kFarTextureSide + c] =
                0xFF000000u | mean(red) << 16 | mean(green) << 8 | mean(blue);
        }
    }
    return shrunk;
}

// Writes six indices for each of the (kFarVertexSide - 1)² cells into `out`, which must have room
// for all of them; b is the cell's first vertex, and the two triangles are (b, next row, next
// column) and (next column, next row, diagonal).
void FillFarSectorIndices(std::uint16_t* out) {
    constexpr int kCells = kFarVertexSide - 1;
    for (int r = 0; r < kCells; ++r) {
        for (int c = 0; c < kCells; ++c) {
            const auto b = static_cast<std::uint16_t>(r * kFarVertexSide + c);
            const std::uint16_t cell[6] = {b,
                                           static_cast<std::uint16_t>(b + kFarVertexSide),
                                           static_cast<std::uint16_t>(b + 1),
                                           static_cast<std::uint16_t>(b + 1),
                                           static_cast<std::uint16_t>(b + kFarVertexSide),
                                           static_cast<std::uint16_t>(b + kFarVertexSide + 1)};
            out = std::copy(std::begin(cell), std::end(cell), out);
        }
    }
}

// Releases the sector's old far resources first, so a rebuild does not leak; the index buffer is
// shared by every sector and is made only by the first call that finds it null.
bool EditorApp::BuildFarSector(int sectorIndex) {
    const auto i = static_cast<std::size_t>(sectorIndex);
    const Sector& sector = Document.sectorGrid[i];
    SectorMesh& mesh = SectorMeshes[i];
    ReleaseFarSector(mesh);

    if (FarIndexBuffer == nullptr) {
        if (FAILED(Device->CreateIndexBuffer(kFarIndexCount * sizeof(std::uint16_t), D3DUSAGE_WRITEONLY,
                                             D3DFMT_INDEX16, D3DPOOL_MANAGED, &FarIndexBuffer, nullptr))) {
            FarIndexBuffer = nullptr;
            return false;
        }
        void* indices = nullptr;
        if (FAILED(FarIndexBuffer->Lock(0, 0, &indices, 0))) {
            // A buffer that cannot be locked is released rather than kept unfilled.
            ReleaseInterface(FarIndexBuffer);
            return false;
        }
        FillFarSectorIndices(static_cast<std::uint16_t*>(indices));
        FarIndexBuffer->Unlock();
    }

    // Every eighth vertex of the full mesh, exactly as the full mesh has it.
    std::vector<TerrainVertex> full(kSectorVertexCount);
    // The full mesh is built and then sampled, so every far vertex equals the full vertex at the
    // same spot.
    FillSectorVertices(Document, sector, TerrainTextures.size() >= 2, full.data());
    if (FAILED(Device->CreateVertexBuffer(kFarVertexCount * sizeof(TerrainVertex), D3DUSAGE_WRITEONLY,
                                          kTerrainVertexFormat, D3DPOOL_MANAGED, &mesh.farVertexBuffer, nullptr))) {
        mesh.farVertexBuffer = nullptr;
        return false;
    }
    void* vertices = nullptr;
    if (FAILED(mesh.farVertexBuffer->Lock(0, 0, &vertices, 0))) {
        ReleaseInterface(mesh.farVertexBuffer);
        return false;
    }
    auto* out = static_cast<TerrainVertex*>(vertices);
    // Row r, column c of the far grid takes full vertex (r x kFarVertexStep, c x kFarVertexStep).
    for (int r = 0; r < kFarVertexSide; ++r) {
        for (int c = 0; c < kFarVertexSide; ++c) {
            *out++ = full[static_cast<std::size_t>(r * kFarVertexStep) * kSectorVertexSide + c * kFarVertexStep];
        }
    }
    mesh.farVertexBuffer->Unlock();

    // Legacy masks: at this size the seams between sectors are below a pixel.
    const SlotFlags used = UsedSlotsOfSector(sector);
    // Slot 0 gets no mask here; other slots are skipped when the sector does not use them or their
    // texture did not load.
    for (std::size_t n = 1; n <= 255 && n < TerrainTextures.size(); ++n) {
        if (!used[n] || TerrainTextures[n] == nullptr) continue;
        const std::vector<std::uint8_t> shrunk = ShrinkMask(BuildLegacyMask(sector, static_cast<int>(n)), kLegacyMaskSide);
        IDirect3DTexture9* texture = MakeFarTexture(Device, [&shrunk](int r, int c) {
            // Coverage goes into alpha over white: a mean of 128 gives 0x80FFFFFF.
            return static_cast<DWORD>(shrunk[static_cast<std::size_t>(r) * kFarTextureSide + c]) << 24 | 0xFFFFFF;
        });
        // A mask texture that could not be made is left out without failing the build.
        if (texture != nullptr) mesh.farLayers.push_back({static_cast<int>(n), texture});
    }
    // A missing shadow leaves farShadow null; the build still succeeds.
    mesh.farShadow = MakeFarShadow(Device, sector);
    return true;
}

// Releases what BuildFarSector made for this one sector; the shared index buffer is kept.
void EditorApp::ReleaseFarSector(SectorMesh& mesh) {
    for (TerrainLayer& layer : mesh.farLayers) ReleaseInterface(layer.mask);
    mesh.farLayers.clear();
    ReleaseInterface(mesh.farShadow);
    ReleaseInterface(mesh.farVertexBuffer);
}

bool EditorApp::SectorsDrawnFar() {
    D3DXMATRIX projection;
    D3DVIEWPORT9 viewport{};
    // Reads the projection and viewport currently set on the device, so the answer holds for the
    // view that was set up before the call.
    Device->GetTransform(D3DTS_PROJECTION, &projection);
    Device->GetViewport(&viewport);
    // Only a parallel projection draws every sector at one size.
    if (projection._34 != 0.0f || projection._44 != 1.0f) return false;
    const float sector = static_cast<float>(kSectorCells) * static_cast<float>(Document.settings.CellScale);
    // An orthographic _11 turns world units into clip units over [-1, 1], so multiplying by half
    // the viewport width gives pixels: _11 = 0.002, a 500-unit sector and 800 pixels give 0.002 x
    // 500 x 400 = 400.
    const float wide = std::abs(projection._11) * sector * static_cast<float>(viewport.Width) * 0.5f;
    const float high = std::abs(projection._22) * sector * static_cast<float>(viewport.Height) * 0.5f;
    // The sector counts as small only when both its width and its height are under
    // SmallSectorPixels.
    return std::max(wide, high) < static_cast<float>(SmallSectorPixels);
}

}  // namespace qor
