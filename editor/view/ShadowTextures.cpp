// The terrain shadow texture of each sector: the sector's own shadow map (staged by a bake,
// shadowmap.dds, else shadowmap.raw), or in the seamless view a texture of tile corners
// averaged with the eight neighbours, so that neighbours shade their shared edge alike.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3dx9tex.h>
// clang-format on

#include <algorithm>

#include "core/FileIo.h"
#include "core/MapFolderFiles.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/view/DecodedShadow.h"
#include "editor/view/SectorMesh.h"

namespace qor {

namespace {

// Raw shadows are 256 x 256 texels of 2 bytes each, so a raw copy reads 256 rows of 512 bytes,
// 131072 bytes in all.
constexpr int kRawShadowSide = 256;
constexpr int kMaxDecodedEdge = 2048;
// Only this many leading bytes of a dds are handed to DdsShadowEdge to learn its edge.
constexpr std::size_t kDdsHeadBytes = 28;

std::wstring ShadowDdsPath(const Sector& sector) { return JoinPath(sector.sectorFolder, L"shadowmap.dds"); }
std::wstring ShadowRawPath(const Sector& sector) { return JoinPath(sector.sectorFolder, L"shadowmap.raw"); }

// The whole shadowmap.raw, but only when it has exactly the size of one: nothing of a file
// of any other size is read.
bool ReadRawShadowFile(const Sector& sector, std::string& bytes) {
    // The read is capped at kShadowRawSize. The size comparison then also rejects shorter files.
    return ReadWholeFileAtMost(ShadowRawPath(sector), kShadowRawSize, bytes) && bytes.size() == kShadowRawSize;
}

// The raw shadow as the device's own 16-bit format, rows copied as they are.
IDirect3DTexture9* MakeRawShadowTexture(IDirect3DDevice9* device, const std::string& bytes) {
    IDirect3DTexture9* texture = nullptr;
    // A single level, so no mipmaps are made. The managed pool lets the runtime restore the
    // texture after a device reset.
    if (FAILED(device->CreateTexture(kRawShadowSide, kRawShadowSide, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture,
                                     nullptr))) {
        return nullptr;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
        texture->Release();
        return nullptr;
    }
    // Rows are copied one by one because the locked Pitch may be wider than the 512 bytes of texel
    // data per row.
    constexpr std::size_t kRowBytes = kRawShadowSide * 2;
    for (int r = 0; r < kRawShadowSide; ++r) {
        std::copy_n(bytes.data() + r * kRowBytes, kRowBytes,
                    static_cast<char*>(locked.pBits) + static_cast<std::ptrdiff_t>(r) * locked.Pitch);
    }
    texture->UnlockRect(0);
    return texture;
}

// Level 0 of an A8R8G8B8 texture into `out`; false when it is larger than 2048 a side.
bool CopyTexturePixels(IDirect3DTexture9* texture, DecodedShadow& out) {
    D3DSURFACE_DESC desc{};
    if (FAILED(texture->GetLevelDesc(0, &desc)) || desc.Width == 0 || desc.Height == 0 ||
        desc.Width > kMaxDecodedEdge || desc.Height > kMaxDecodedEdge) {
        return false;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return false;
    out.width = static_cast<int>(desc.Width);
    out.height = static_cast<int>(desc.Height);
    out.pixels.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
    for (UINT r = 0; r < desc.Height; ++r) {
        // Each source row starts at r * Pitch, while the destination is packed at r * Width
        // pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(locked.pBits) +
                                                                 static_cast<std::ptrdiff_t>(r) * locked.Pitch);
        std::copy_n(row, desc.Width, out.pixels.begin() + static_cast<std::ptrdiff_t>(r) * desc.Width);
    }
    texture->UnlockRect(0);
    return true;
}

}  // namespace

void EditorApp::BuildSectorShadowTexture(int sectorIndex) {
    const auto i = static_cast<std::size_t>(sectorIndex);
    // The index must fit both SectorMeshes and the sector grid, and a device must exist; otherwise
    // nothing changes, including the mesh's current texture.
    if (sectorIndex < 0 || i >= SectorMeshes.size() || i >= Document.sectorGrid.size() || Device == nullptr) return;
    SectorMesh& mesh = SectorMeshes[i];
    const Sector& sector = Document.sectorGrid[i];
    // ShadowSectorCount counts the meshes that hold a shadow texture. It drops by one here when
    // the old texture is released and rises again at the end only if a new one is made.
    if (mesh.shadowTexture != nullptr) {
        --ShadowSectorCount;
        ReleaseInterface(mesh.shadowTexture);
    }
    mesh.sharedEdgeShadow = false;
    mesh.shadowTextureSize = 0;

    // Shared-edge averaging is tried only for meshes built seamless. If it fails, the sector's own
    // shadow is loaded instead: staged dds bytes first, else shadowmap.dds, then shadowmap.raw if
    // neither gave a texture.
    if (!(mesh.builtSeamless && BuildSharedEdgeShadow(sectorIndex))) {
        // When dds bytes are staged, the file on disk is not tried even if those bytes fail to
        // decode; control goes straight to the raw file.
        if (!sector.shadowDdsBytes.empty()) {
            if (FAILED(D3DXCreateTextureFromFileInMemory(Device, sector.shadowDdsBytes.data(),
                                                         static_cast<UINT>(sector.shadowDdsBytes.size()),
                                                         &mesh.shadowTexture))) {
                // Null marks the failure so the raw-file fallback below runs.
                mesh.shadowTexture = nullptr;
            }
        } else if (FAILED(D3DXCreateTextureFromFileW(Device, ShadowDdsPath(sector).c_str(), &mesh.shadowTexture))) {
            mesh.shadowTexture = nullptr;
        }
        // A bake stages its raw bytes beside the dds ones; only the file is read here.
        std::string raw;
        if (mesh.shadowTexture == nullptr && ReadRawShadowFile(sector, raw)) {
            mesh.shadowTexture = MakeRawShadowTexture(Device, raw);
        }
    }
    if (mesh.shadowTexture != nullptr) ++ShadowSectorCount;
}

void EditorApp::PrepareDecodedShadows() {
    // The caches are rebuilt only when their sizes no longer match the grid. A matching size keeps
    // every earlier decode, including failed ones.
    if (DecodedShadows.size() == Document.sectorGrid.size() && ShadowDecoded.size() == DecodedShadows.size()) return;
    DecodedShadows.assign(Document.sectorGrid.size(), DecodedShadow());
    ShadowDecoded.assign(Document.sectorGrid.size(), false);
    // One size for every grid, so that neighbours meet tile corner on tile corner.
    SharedShadowSize = 256;
    for (const Sector& sector : Document.sectorGrid) {
        if (!sector.heightPresent) continue;
        std::string head;
        // Staged dds bytes are preferred. Otherwise the head is read from shadowmap.dds, and a
        // failed read leaves an empty head for DdsShadowEdge.
        if (sector.shadowDdsBytes.size() >= kDdsHeadBytes) {
            head = sector.shadowDdsBytes.substr(0, kDdsHeadBytes);
        } else {
            head.assign(kDdsHeadBytes, '\0');
            if (!ReadFileRange(ShadowDdsPath(sector), 0, head.data(), kDdsHeadBytes)) head.clear();
        }
        SharedShadowSize = std::max(SharedShadowSize, DdsShadowEdge(head));
    }
}

bool EditorApp::BuildSharedEdgeShadow(int sectorIndex) {
    const auto i = static_cast<std::size_t>(sectorIndex);
    if (sectorIndex < 0 || i >= SectorMeshes.size() || i >= Document.sectorGrid.size() || Device == nullptr) {
        return false;
    }
    PrepareDecodedShadows();

    const Sector& sector = Document.sectorGrid[i];
    ShadowNeighbourhood slots{};
    bool any = false;
    // The slot is (dy + 1) * 3 + (dx + 1). The north-west neighbour (-1, -1) goes to slot 0, the
    // sector itself to slot 4, and (1, 1) to slot 8.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const Sector* neighbour = Document.SectorAt(sector.sectorX + dx, sector.sectorY + dy);
            if (neighbour == nullptr || !neighbour->heightPresent) continue;
            // The index comes from pointer arithmetic, so SectorAt must return a pointer into
            // sectorGrid.
            const int index = static_cast<int>(neighbour - Document.sectorGrid.data());
            if (DecodeSectorShadow(index)) {
                slots[static_cast<std::size_t>((dy + 1) * 3 + (dx + 1))] = &DecodedShadows[static_cast<std::size_t>(index)];
                any = true;
            }
        }
    }
    // With no decodable shadow among all nine, the caller falls back to the sector's own texture.
    if (!any) return false;

    const int n = SharedShadowSize;
    if (n <= 0) return false;
    const std::vector<std::uint32_t> grid = BuildSharedShadowGrid(n, slots);
    // The grid holds n + 1 corners a side, so n = 256 gives 257. Where masks need a power of two,
    // the doubling loop raises this to 512.
    int edge = n + 1;
    if (MasksNeedPowerOfTwo()) {
        edge = 1;
        while (edge < n + 1) edge *= 2;
    }
    D3DCAPS9 caps{};
    // The edge is checked against the device limits before creation, so a texture the device
    // cannot hold is never requested.
    if (FAILED(Device->GetDeviceCaps(&caps)) || caps.MaxTextureWidth < static_cast<DWORD>(edge) ||
        caps.MaxTextureHeight < static_cast<DWORD>(edge)) {
        return false;
    }
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(Device->CreateTexture(static_cast<UINT>(edge), static_cast<UINT>(edge), 1, 0, D3DFMT_A8R8G8B8,
                                     D3DPOOL_MANAGED, &texture, nullptr))) {
        return false;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
        texture->Release();
        return false;
    }
    // Texels past the grid (a power-of-two texture) repeat its last row and column.
    for (int r = 0; r < edge; ++r) {
        auto* row = reinterpret_cast<DWORD*>(static_cast<char*>(locked.pBits) + static_cast<std::ptrdiff_t>(r) * locked.Pitch);
        // Rows and columns past n are clamped to the last corner. With edge 512 and n 256, rows
        // 257 to 511 all copy row 256.
        const std::uint32_t* source = &grid[static_cast<std::size_t>(std::min(r, n)) * (n + 1)];
        for (int c = 0; c < edge; ++c) row[c] = source[std::min(c, n)];
    }
    texture->UnlockRect(0);
    SectorMesh& mesh = SectorMeshes[i];
    // The caller, BuildSectorShadowTexture, adds this texture to ShadowSectorCount.
    mesh.shadowTexture = texture;
    mesh.shadowTextureSize = edge;
    mesh.sharedEdgeShadow = true;
    return true;
}

bool EditorApp::DecodeSectorShadow(int sectorIndex) {
    const auto i = static_cast<std::size_t>(sectorIndex);
    if (sectorIndex < 0 || i >= Document.sectorGrid.size() || Device == nullptr) return false;
    PrepareDecodedShadows();
    DecodedShadow& entry = DecodedShadows[i];
    // Each sector is decoded at most once per cache. A later call returns the cached result,
    // whether it succeeded or failed.
    if (ShadowDecoded[i]) return entry.IsValid();
    // The flag is set before any attempt, so a sector that fails is not decoded again.
    ShadowDecoded[i] = true;
    const Sector& sector = Document.sectorGrid[i];
    if (!sector.heightPresent) return false;

    IDirect3DTexture9* texture = nullptr;
    HRESULT loaded = E_FAIL;
    if (!sector.shadowDdsBytes.empty()) {
        // The dds is decoded to A8R8G8B8 at its own size, in one level and with no filtering, so
        // CopyTexturePixels receives unscaled texels.
        loaded = D3DXCreateTextureFromFileInMemoryEx(
            Device, sector.shadowDdsBytes.data(), static_cast<UINT>(sector.shadowDdsBytes.size()),
            D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
            D3DX_FILTER_NONE, 0, nullptr, nullptr, &texture);
    } else {
        loaded = D3DXCreateTextureFromFileExW(Device, ShadowDdsPath(sector).c_str(), D3DX_DEFAULT_NONPOW2,
                                              D3DX_DEFAULT_NONPOW2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                              D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr, &texture);
    }
    if (SUCCEEDED(loaded) && texture != nullptr) {
        const bool copied = CopyTexturePixels(texture, entry);
        texture->Release();
        if (copied && entry.IsValid()) return true;
        // A partial or invalid copy is cleared before the raw fallback writes into the same entry.
        entry = DecodedShadow();
    }

    // Unlike BuildSectorShadowTexture, decoding uses staged raw bytes before falling back to
    // shadowmap.raw.
    if (!sector.shadowRawBytes.empty()) return DecodeRawShadow(sector.shadowRawBytes, entry);
    std::string raw;
    return ReadRawShadowFile(sector, raw) && DecodeRawShadow(raw, entry);
}

}  // namespace qor
