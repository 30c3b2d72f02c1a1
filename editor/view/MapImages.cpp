// The map images: the view state a map picture is rendered in, the preview of the options
// window, and the export of the sector minimaps, atlas.dds and atlas.sub.

#include "editor/view/MapImages.h"

#include <d3dx9.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/DdsHeader.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/app/OutputTargets.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/view/PictureSectorBudget.h"
#include "editor/view/SavedDeviceOutput.h"

namespace qor {

namespace {

constexpr wchar_t kExported[] = L"Atlas and sector minimaps exported.";
constexpr wchar_t kExportFailed[] = L"Atlas/minimap export failed.";
constexpr D3DCOLOR kNoTerrainColour = 0xFF121921;
// Length in pixels of the preview's longer side; the shorter side is scaled by the map's sector
// counts.
constexpr int kPreviewSide = 512;
constexpr float kCameraClearance = 10000.0f;  // above the highest terrain, and beyond it for far
constexpr float kNearPlane = 10.0f;

// The editor's view as a map picture needs it, put back in full at Restore or destruction:
// top view, no grid, markers, wireframe, character, overlay, placement, brush ring or
// selection highlight, and the view matrices left to the caller; the picture's smaller
// sector budget until destruction.
class MapImageView {
public:
    // Each field it changes is saved first, along with the camera matrices that the caller then
    // sets through LookStraightDown; Restore puts all of them back.
    MapImageView(EditorApp& app, int width, int height)
        : app_(app),
          budget_(app),
          mapImageMode_(app.MapImageMode),
          topView_(app.Camera.TopView),
          showGrid_(app.ShowGrid),
          showMarkers_(app.ShowObjectMarkers),
          wireframe_(app.Wireframe),
          showCharacter_(app.ShowCharacter),
          overlay_(app.AttributeOverlayOn),
          placing_(app.Placement.placing),
          brushHover_(app.Camera.BrushHover),
          selected_(app.Selection.selected),
          viewRect_(app.ViewportRect),
          view_(app.Camera.View),
          projection_(app.Camera.Projection) {
        app.MapImageMode = true;
        app.Camera.TopView = true;
        app.ShowGrid = false;
        app.ShowObjectMarkers = false;
        app.Wireframe = false;
        app.ShowCharacter = false;
        app.AttributeOverlayOn = false;
        app.Placement.placing = false;
        app.Camera.BrushHover = false;
        // The selection was copied into selected_ above before this clear, so Restore gives it
        // back.
        app.Selection.selected.clear();
        // The viewport is set to the picture size, so the map view is drawn for the offscreen
        // target rather than the window.
        app.ViewportRect = UiRect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    }
    ~MapImageView() { Restore(); }
    MapImageView(const MapImageView&) = delete;
    MapImageView& operator=(const MapImageView&) = delete;

    void Restore() {
        // The flag makes a second call a no-op, such as the destructor's call after an explicit
        // Restore. Restore runs in the destructor body, before budget_ is destroyed.
        if (restored_) return;
        restored_ = true;
        app_.MapImageMode = mapImageMode_;
        app_.Camera.TopView = topView_;
        app_.ShowGrid = showGrid_;
        app_.ShowObjectMarkers = showMarkers_;
        app_.Wireframe = wireframe_;
        app_.ShowCharacter = showCharacter_;
        app_.AttributeOverlayOn = overlay_;
        app_.Placement.placing = placing_;
        app_.Camera.BrushHover = brushHover_;
        app_.Selection.selected = selected_;
        app_.ViewportRect = viewRect_;
        // The matrices are put back even though the constructor left them alone, because
        // LookStraightDown overwrites them while the picture is drawn.
        app_.Camera.View = view_;
        app_.Camera.Projection = projection_;
    }

private:
    EditorApp& app_;
    PictureSectorBudget budget_;
    bool restored_ = false;
    bool mapImageMode_;
    bool topView_;
    bool showGrid_;
    bool showMarkers_;
    bool wireframe_;
    bool showCharacter_;
    bool overlay_;
    bool placing_;
    bool brushHover_;
    IdSet selected_;
    UiRect viewRect_;
    D3DXMATRIX view_;
    D3DXMATRIX projection_;
};

// A render target with its depth surface, and system-memory A8R8G8B8 surfaces; all released
// at destruction.
struct OffscreenSurfaces {
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
    std::vector<IDirect3DSurface9*> copies;

    OffscreenSurfaces() = default;
    OffscreenSurfaces(const OffscreenSurfaces&) = delete;
    OffscreenSurfaces& operator=(const OffscreenSurfaces&) = delete;
    ~OffscreenSurfaces() {
        for (IDirect3DSurface9*& copy : copies) ReleaseInterface(copy);
        ReleaseInterface(depth);
        ReleaseInterface(target);
    }

    // Target and depth surface are made the same size, and both must succeed. A target made before
    // a failed depth surface stays in the struct and is released by the destructor.
    bool CreateTarget(IDirect3DDevice9* device, int width, int height) {
        const UINT w = static_cast<UINT>(width);
        const UINT h = static_cast<UINT>(height);
        return SUCCEEDED(device->CreateRenderTarget(w, h, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target,
                                                    nullptr)) &&
               SUCCEEDED(device->CreateDepthStencilSurface(w, h, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &depth,
                                                           nullptr));
    }
    // Null when it could not be made.
    IDirect3DSurface9* AddCopy(IDirect3DDevice9* device, int width, int height) {
        IDirect3DSurface9* copy = nullptr;
        if (FAILED(device->CreateOffscreenPlainSurface(static_cast<UINT>(width), static_cast<UINT>(height),
                                                       D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr))) {
            return nullptr;
        }
        copies.push_back(copy);
        return copy;
    }
    // Depth first unbound, so that a depth surface larger than the new target never clashes.
    bool Bind(IDirect3DDevice9* device) const {
        return SUCCEEDED(device->SetDepthStencilSurface(nullptr)) && SUCCEEDED(device->SetRenderTarget(0, target)) &&
               SUCCEEDED(device->SetDepthStencilSurface(depth));
    }
};

// A right-handed camera looking straight down with north up and east right, showing an
// area of width x depth world units around (x, z).
void LookStraightDown(ViewCamera& camera, float x, float z, float width, float depth, float top) {
    // The eye is at height top, and the far plane reaches kCameraClearance beyond it. With top =
    // 10500 the far distance is 20500, so everything down to y = -10000 is drawn.
    const D3DXVECTOR3 eye(x, top, z);
    const D3DXVECTOR3 at(x, 0.0f, z);
    const D3DXVECTOR3 up(0.0f, 0.0f, -1.0f);
    D3DXMatrixLookAtRH(&camera.View, &eye, &at, &up);
    D3DXMatrixOrthoRH(&camera.Projection, width, depth, kNearPlane, top + kCameraClearance);
}

// Writes 4-byte pixels row by row, stepping by Pitch, because a row may be padded beyond width * 4
// bytes; false when the lock fails.
bool FillSurface(IDirect3DSurface9* surface, int width, int height, D3DCOLOR colour) {
    D3DLOCKED_RECT locked{};
    if (FAILED(surface->LockRect(&locked, nullptr, 0))) return false;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch);
        std::fill(row, row + width, colour);
    }
    surface->UnlockRect();
    return true;
}

// Rounds up for positive values: CeilDiv(1000, 3) is 334.
int CeilDiv(int value, int divisor) { return (value + divisor - 1) / divisor; }

}  // namespace

// 64-bit arithmetic keeps edge * nx from overflowing. For a 3 x 2 map with no requested side, side
// is 3 * 256 = 768; if that lies within the limits, width is (768 * 3 + 1) / 3 = 768 and height is
// (768 * 2 + 1) / 3 = 512.
AtlasDimensions AtlasSize(int sectorsX, int sectorsY, int requestedSide) {
    const std::int64_t nx = std::max(1, sectorsX);
    const std::int64_t ny = std::max(1, sectorsY);
    const std::int64_t longest = std::max(nx, ny);
    // A side of 0 or less means 256 pixels per sector along the longer axis.
    const std::int64_t side = requestedSide > 0 ? requestedSide : longest * 256;
    const std::int64_t edge = std::clamp<std::int64_t>(side, kMinAtlasSide, kMaxAtlasSide);
    AtlasDimensions size;
    // Adding longest / 2 rounds to the nearest pixel, and the max keeps each side at least 1.
    size.width = static_cast<int>(std::max<std::int64_t>(1, (edge * nx + longest / 2) / longest));
    size.height = static_cast<int>(std::max<std::int64_t>(1, (edge * ny + longest / 2) / longest));
    return size;
}

// Lines end in CRLF; right and bottom carry the atlas width and height, with the top-left corner
// at 0, 0.
std::string AtlasSubText(int width, int height) {
    return "title subImage\r\nversion 1.0\r\nimage \"atlas.dds\"\r\nleft 0\r\ntop 0\r\nright " +
           std::to_string(width) + "\r\nbottom " + std::to_string(height) + "\r\n";
}

// Sets the top byte of each 4-byte pixel, which is the alpha of A8R8G8B8, and keeps the colour
// bytes. A null surface or a failed lock gives false.
bool MakeSurfaceOpaque(IDirect3DSurface9* surface, int width, int height) {
    D3DLOCKED_RECT locked{};
    if (surface == nullptr || FAILED(surface->LockRect(&locked, nullptr, 0))) return false;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch);
        for (int x = 0; x < width; ++x) row[x] |= 0xFF000000u;
    }
    surface->UnlockRect();
    return true;
}

namespace {

// Byte offsets of the height and width fields in the DDS file, counted from the start of the file
// including its 4-byte magic.
constexpr std::size_t kDdsHeightOffset = 12;
constexpr std::size_t kDdsWidthOffset = 16;

// The DDS header D3DX writes for a surface of `desc`, taken from a 1 x 1 surface of its format
// with the size put in and then mended. Empty unless the format takes 4 bytes a pixel.
std::string DdsHeaderFor(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc) {
    IDirect3DDevice9* device = nullptr;
    // GetDevice adds a reference to the device, and that reference is released before returning.
    if (FAILED(surface->GetDevice(&device))) return std::string();
    IDirect3DSurface9* pixel = nullptr;
    ID3DXBuffer* buffer = nullptr;
    std::string header;
    if (SUCCEEDED(device->CreateOffscreenPlainSurface(1, 1, desc.Format, D3DPOOL_SYSTEMMEM, &pixel, nullptr)) &&
        SUCCEEDED(D3DXSaveSurfaceToFileInMemory(&buffer, D3DXIFF_DDS, pixel, nullptr, nullptr)) &&
        buffer->GetBufferSize() == kDdsHeaderBytes + 4) {
        header.assign(static_cast<const char*>(buffer->GetBufferPointer()), kDdsHeaderBytes);
        const auto store = [&header](std::size_t offset, UINT value) {
            // Stores the value little-endian; 2048, for example, becomes the bytes 00 08 00 00.
            for (int i = 0; i < 4; ++i) header[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
        };
        store(kDdsHeightOffset, desc.Height);
        store(kDdsWidthOffset, desc.Width);
        RepairDdsHeader(header);
    }
    ReleaseInterface(buffer);
    ReleaseInterface(pixel);
    device->Release();
    return header;
}

}  // namespace

bool WriteMapImageDds(EditorApp& app, IDirect3DSurface9* surface, const std::wstring& relativeName,
                      std::wstring& message) {
    // The pixels go to the file straight from the locked surface: the atlas of a large map is
    // 64 MB, and a copy of it in D3DX's buffer would raise the export's peak by as much.
    D3DSURFACE_DESC desc{};
    if (FAILED(surface->GetDesc(&desc))) return false;
    const std::string header = DdsHeaderFor(surface, desc);
    const std::size_t rowBytes = static_cast<std::size_t>(desc.Width) * 4;
    D3DLOCKED_RECT locked{};
    // An empty header or a failed lock skips straight to the D3DX path below.
    if (!header.empty() && SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        bool written = false;
        // The pixels can be written as one piece only when rows have no padding. Otherwise the
        // surface is unlocked and the code falls through to the fallback.
        const bool packed = static_cast<std::size_t>(locked.Pitch) == rowBytes;
        if (packed) {
            const std::string_view pixels(static_cast<const char*>(locked.pBits), rowBytes * desc.Height);
            written = WriteMapOutputPieces(app, relativeName, {header, pixels}, app.MinimapDirectory, message);
        }
        surface->UnlockRect();
        if (packed) return written;
    }
    // Rows with padding, or another format: the whole file as D3DX makes it.
    ID3DXBuffer* buffer = nullptr;
    // This path holds the whole file in memory and repairs its header like the direct path does,
    // then writes it to the same minimap directory.
    if (FAILED(D3DXSaveSurfaceToFileInMemory(&buffer, D3DXIFF_DDS, surface, nullptr, nullptr))) return false;
    std::string bytes(static_cast<const char*>(buffer->GetBufferPointer()), buffer->GetBufferSize());
    buffer->Release();
    RepairDdsHeader(bytes);
    return app.WriteMapOutput(relativeName, bytes, app.MinimapDirectory, message);
}

// width and height are set before the device check, so they hold the preview size even when false
// is returned. For a 4 x 2 map they are (4 * 512 + 2) / 4 = 512 and (2 * 512 + 2) / 4 = 256.
bool EditorApp::RenderAtlasPreview(std::vector<std::uint32_t>& pixels, int& width, int& height) {
    pixels.clear();
    const int nx = std::max(1, Document.settings.MapSize.x);
    const int ny = std::max(1, Document.settings.MapSize.y);
    const int longest = std::max(nx, ny);
    width = std::max(1, (nx * kPreviewSide + longest / 2) / longest);
    height = std::max(1, (ny * kPreviewSide + longest / 2) / longest);
    if (Device == nullptr) return false;

    SavedDeviceOutput saved(Device);
    OffscreenSurfaces surfaces;
    IDirect3DSurface9* copy = nullptr;
    bool ok = saved.HasStates() && surfaces.CreateTarget(Device, width, height) &&
              (copy = surfaces.AddCopy(Device, width, height)) != nullptr;
    {
        MapImageView view(*this, width, height);
        const float top = Document.HighestTerrainHeight() + kCameraClearance;
        // Centred on the world, and as wide and deep as the world, so the whole map fills the
        // picture.
        LookStraightDown(Camera, Document.WorldSizeX() * 0.5f, Document.WorldSizeY() * 0.5f, Document.WorldSizeX(),
                         Document.WorldSizeY(), top);
        ok = ok && surfaces.Bind(Device) && SUCCEEDED(Device->BeginScene());
        if (ok) {
            RenderMapView();
            ok = SUCCEEDED(Device->EndScene());
        }
        // The render target is not lockable, so its pixels reach the system-memory copy through
        // GetRenderTargetData.
        ok = ok && SUCCEEDED(Device->GetRenderTargetData(surfaces.target, copy));
    }
    D3DLOCKED_RECT locked{};
    if (ok && SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        // The output rows are packed at exactly width pixels each, dropping any pitch padding of
        // the locked surface.
        pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(locked.pBits) +
                                                                     static_cast<std::ptrdiff_t>(y) * locked.Pitch);
            std::copy(row, row + width, pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
        }
        copy->UnlockRect();
    } else {
        ok = false;
    }
    saved.Restore();
    // On any failure pixels is emptied, while width and height keep their computed values.
    if (!ok) pixels.clear();
    return ok;
}

void EditorApp::ExportMapImages(int requestedSide, bool showOptionsWindow) {
    if (!IsMapLoaded()) return;
    // The pending edit is committed and dirty sector meshes are rebuilt first, so the pictures
    // show the current terrain; the options window may still cancel the export.
    CommitPendingEdit();
    RebuildDirtySectorMeshes();
    if (showOptionsWindow && !ChooseAtlasSize(requestedSide)) return;

    const int mapX = std::max(1, Document.settings.MapSize.x);
    const int mapY = std::max(1, Document.settings.MapSize.y);
    const AtlasDimensions atlasSize = AtlasSize(mapX, mapY, requestedSide);
    // The reason of a refused write; a successful write's own note ("Gespeichert: ...") is
    // dropped so that a later failure of another kind never reports it as its reason.
    std::wstring message;
    const auto wrote = [&message](bool written) {
        if (written) message.clear();
        return written;
    };
    bool ok = Device != nullptr;
    if (ok) {
        D3DCAPS9 caps{};
        Device->GetDeviceCaps(&caps);
        // The tile is at least kMinimapSide and at least each sector's share of the atlas, rounded
        // up, and no larger than the device's texture limits. For a 768 x 512 atlas over 3 x 2
        // sectors, the share is 256 on both axes.
        const int tile = std::min({static_cast<int>(caps.MaxTextureWidth), static_cast<int>(caps.MaxTextureHeight),
                                   std::max({kMinimapSide, CeilDiv(atlasSize.width, mapX),
                                             CeilDiv(atlasSize.height, mapY)})});

        SavedDeviceOutput saved(Device);
        OffscreenSurfaces surfaces;
        IDirect3DSurface9* tileCopy = nullptr;
        IDirect3DSurface9* minimap = nullptr;
        IDirect3DSurface9* atlas = nullptr;
        // All surfaces are made before any drawing. The atlas is filled first, so areas of sectors
        // that are never drawn keep kNoTerrainColour.
        ok = saved.HasStates() && surfaces.CreateTarget(Device, tile, tile) &&
             (tileCopy = surfaces.AddCopy(Device, tile, tile)) != nullptr &&
             (minimap = surfaces.AddCopy(Device, kMinimapSide, kMinimapSide)) != nullptr &&
             (atlas = surfaces.AddCopy(Device, atlasSize.width, atlasSize.height)) != nullptr &&
             FillSurface(atlas, atlasSize.width, atlasSize.height, kNoTerrainColour);
        if (ok) {
            MapImageView view(*this, tile, tile);
            ok = surfaces.Bind(Device);
            // The side comes from the X extent alone and is used for both axes of each sector.
            const float sectorSide = Document.WorldSizeX() / static_cast<float>(mapX);
            const float top = Document.HighestTerrainHeight() + kCameraClearance;
            for (const Sector& sector : Document.sectorGrid) {
                if (!ok) break;
                // A sector without heights gets no minimap file, and its atlas area keeps the fill
                // colour.
                if (!sector.heightPresent) continue;
                LookStraightDown(Camera, (static_cast<float>(sector.sectorX) + 0.5f) * sectorSide,
                                 (static_cast<float>(sector.sectorY) + 0.5f) * sectorSide, sectorSide, sectorSide,
                                 top);
                ok = SUCCEEDED(Device->BeginScene());
                if (ok) {
                    RenderMapView();
                    ok = SUCCEEDED(Device->EndScene());
                }
                // The tile is read back and made opaque, box-filtered down into the minimap, made
                // opaque again and written as the sector's minimap.dds. The first failing step
                // ends the loop.
                ok = ok && SUCCEEDED(Device->GetRenderTargetData(surfaces.target, tileCopy)) &&
                     MakeSurfaceOpaque(tileCopy, tile, tile) &&
                     SUCCEEDED(D3DXLoadSurfaceFromSurface(minimap, nullptr, nullptr, tileCopy, nullptr, nullptr,
                                                          D3DX_FILTER_BOX, 0)) &&
                     MakeSurfaceOpaque(minimap, kMinimapSide, kMinimapSide) &&
                     wrote(WriteMapImageDds(*this, minimap,
                                            SectorFolderName(sector.sectorX, sector.sectorY) + L"\\minimap.dds", message));
                // Integer division makes neighbouring areas meet without gaps. For an atlas 1000
                // wide over 3 sectors, the x ranges are 0 to 333, 333 to 666 and 666 to 1000.
                const RECT area{sector.sectorX * atlasSize.width / mapX, sector.sectorY * atlasSize.height / mapY,
                                (sector.sectorX + 1) * atlasSize.width / mapX,
                                (sector.sectorY + 1) * atlasSize.height / mapY};
                ok = ok && SUCCEEDED(D3DXLoadSurfaceFromSurface(atlas, nullptr, &area, tileCopy, nullptr, nullptr,
                                                                D3DX_FILTER_LINEAR, 0));
            }
        }
        // The atlas is written only when every sector succeeded, and atlas.sub only after
        // atlas.dds was written.
        ok = ok && MakeSurfaceOpaque(atlas, atlasSize.width, atlasSize.height) &&
             wrote(WriteMapImageDds(*this, atlas, L"atlas.dds", message)) &&
             wrote(WriteMapOutput(L"atlas.sub", AtlasSubText(atlasSize.width, atlasSize.height), MinimapDirectory,
                                  message));
    }
    if (ok) {
        StatusText = Translate(kExported);
    } else {
        StatusText = Translate(kExportFailed);
        // The reason of a refused write is appended only on failure; a missing device leaves
        // message empty.
        if (!message.empty()) StatusText += L" " + message;
    }
}

}  // namespace qor
