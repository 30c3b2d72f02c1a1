// The shadow bake: per sector, the casters seen from the light into a 2048 texture, that
// texture projected onto the sector's terrain seen from above, encoded as DXT1 DDS and R5G6B5.

#include "editor/view/ShadowBake.h"

#include <d3dx9.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "assets/PropertyCatalogue.h"
#include "assets/WideText.h"
#include "core/DdsHeader.h"
#include "core/FileIo.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/ui/CatalogueReload.h"
#include "editor/view/SavedDeviceOutput.h"
#include "editor/view/SectorMesh.h"

namespace qor {

namespace {

// BakeShadows checks the number of sectors with heights against this. Its refusal message repeats
// the number, so the two must change together.
constexpr int kMaxBakeSectors = 768;
// Edge of the light's render target. Its orthographic view spans 1.5 sector widths, so casters a
// little past the sector's edge still cast onto it.
constexpr int kLightEdge = 2048;
// Edge of the top-down projection target, which is also the size of the DXT1 shadow.
constexpr int kSectorEdge = 512;
// Edge of the R5G6B5 shadow, box-filtered down from the projection target.
constexpr int kRawEdge = 256;
// Casters are drawn in this grey on a white clear, so shadowed texels come out grey and lit ones
// white.
constexpr D3DCOLOR kCasterColour = 0xFF808080;

// Layout for the fixed-function format XYZ | TEX1: a position, then one pair of coordinates into
// the light texture.
struct ProjectedVertex {
    float x, y, z;
    float u, v;
};
// The draw call passes sizeof(ProjectedVertex) as the stride, so the layout must stay packed at 20
// bytes.
static_assert(sizeof(ProjectedVertex) == 20, "the projection stride is 20 bytes");

// Everything a run creates, released on every way out.
struct BakeResources {
    IDirect3DTexture9* lightTexture = nullptr;
    IDirect3DSurface9* lightSurface = nullptr;
    IDirect3DSurface9* sectorTarget = nullptr;
    IDirect3DSurface9* lightDepth = nullptr;
    IDirect3DSurface9* sectorDepth = nullptr;
    IDirect3DTexture9* dxtTexture = nullptr;
    IDirect3DSurface9* dxtSurface = nullptr;
    IDirect3DTexture9* rawTexture = nullptr;
    IDirect3DSurface9* rawSurface = nullptr;
    // Releases in the reverse order of Create, surfaces before the textures they came from,
    // covering whatever a partly failed Create made.
    ~BakeResources() {
        ReleaseInterface(rawSurface);
        ReleaseInterface(rawTexture);
        ReleaseInterface(dxtSurface);
        ReleaseInterface(dxtTexture);
        ReleaseInterface(sectorDepth);
        ReleaseInterface(lightDepth);
        ReleaseInterface(sectorTarget);
        ReleaseInterface(lightSurface);
        ReleaseInterface(lightTexture);
    }
    // Stops at the first failure. What was already made stays in the fields for the destructor.
    // The light target is a texture so the second pass can sample it. The two encoding textures
    // live in system memory so D3DX can convert into them and the CPU can lock them.
    bool Create(IDirect3DDevice9* device) {
        return SUCCEEDED(device->CreateTexture(kLightEdge, kLightEdge, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                               D3DPOOL_DEFAULT, &lightTexture, nullptr)) &&
               SUCCEEDED(lightTexture->GetSurfaceLevel(0, &lightSurface)) &&
               SUCCEEDED(device->CreateRenderTarget(kSectorEdge, kSectorEdge, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0,
                                                    FALSE, &sectorTarget, nullptr)) &&
               SUCCEEDED(device->CreateDepthStencilSurface(kLightEdge, kLightEdge, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0,
                                                           TRUE, &lightDepth, nullptr)) &&
               SUCCEEDED(device->CreateDepthStencilSurface(kSectorEdge, kSectorEdge, D3DFMT_D16, D3DMULTISAMPLE_NONE,
                                                           0, TRUE, &sectorDepth, nullptr)) &&
               SUCCEEDED(device->CreateTexture(kSectorEdge, kSectorEdge, 1, 0, D3DFMT_DXT1, D3DPOOL_SYSTEMMEM,
                                               &dxtTexture, nullptr)) &&
               SUCCEEDED(dxtTexture->GetSurfaceLevel(0, &dxtSurface)) &&
               SUCCEEDED(device->CreateTexture(kRawEdge, kRawEdge, 1, 0, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &rawTexture,
                                               nullptr)) &&
               SUCCEEDED(rawTexture->GetSurfaceLevel(0, &rawSurface));
    }
};

// The locked rows of a surface, tightly packed.
bool CopySurfaceRows(IDirect3DSurface9* surface, int rows, int rowBytes, std::string& out) {
    // Copies `rows` rows of `rowBytes` each, dropping the pitch padding.
    D3DLOCKED_RECT locked{};
    if (FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return false;
    // Sized only after the lock succeeds; on failure `out` is left as it was.
    out.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(rowBytes), '\0');
    const auto* source = static_cast<const char*>(locked.pBits);
    for (int r = 0; r < rows; ++r) {
        std::memcpy(&out[static_cast<std::size_t>(r) * static_cast<std::size_t>(rowBytes)],
                    source + static_cast<std::ptrdiff_t>(r) * locked.Pitch, static_cast<std::size_t>(rowBytes));
    }
    surface->UnlockRect();
    return true;
}

// Little-endian, as the DDS header fields are. `offset + 3` must lie inside `bytes`.
void PutU32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
}

std::wstring AreaFilePath(const std::wstring& folder) {
    // An empty folder gives the bare file name. A folder already ending in either separator gets
    // no second one.
    if (folder.empty() || folder.back() == L'\\' || folder.back() == L'/') return folder + L"AreaData.txt";
    return folder + L"\\AreaData.txt";
}

}  // namespace

// A 4-byte magic plus a 124-byte header, followed by the blocks. The linear size is the block byte
// count: for 512 x 512 that is 128 x 128 blocks of 8 bytes, or 131072 bytes.
std::string DxtOneDdsFile(int width, int height, const std::string& blocks) {
    std::string bytes(128, '\0');
    std::memcpy(&bytes[0], "DDS ", 4);
    PutU32(bytes, 4, 124);                                     // header size
    PutU32(bytes, 8, 0x81007);                                 // caps, height, width, format, linear size
    PutU32(bytes, 12, static_cast<std::uint32_t>(height));
    PutU32(bytes, 16, static_cast<std::uint32_t>(width));
    PutU32(bytes, 20, static_cast<std::uint32_t>(blocks.size()));
    PutU32(bytes, 28, 1);                                      // one level
    PutU32(bytes, 76, 32);                                     // pixel format size
    PutU32(bytes, 80, 0x4);                                    // FourCC
    std::memcpy(&bytes[84], "DXT1", 4);
    PutU32(bytes, 108, 0x1000);                                // texture
    return bytes + blocks;
}

// ---- cancel check ----

ShadowBakeCancelCheck::ShadowBakeCancelCheck(EditorApp& app, std::wstring& message)
    : app_(app), message_(message), escapeWasDown_(app.AsyncKeyIsDown(VK_ESCAPE)) {}

// The bake reads no messages, so the thread's key state would never see Escape.
bool ShadowBakeCancelCheck::Poll() {
    // Fires once per new press. A key already down when the check was made, or still held since
    // the last press, is ignored.
    if (!app_.AsyncKeyIsDown(VK_ESCAPE)) {
        escapeWasDown_ = false;
        return false;
    }
    if (escapeWasDown_) return false;
    escapeWasDown_ = true;
    // The test seam answers for the foreground too: a headless run has no window in front.
    const HWND front = app_.KeyHeldSeam ? app_.MainWindow : GetForegroundWindow();
    // Counts only when the foreground window is the main window, the loading window, or one owned
    // by the main window, so Escape pressed in another program does not cancel.
    const bool ours = front != nullptr && (front == app_.MainWindow || front == app_.Loading.window ||
                                           (app_.MainWindow != nullptr && GetWindow(front, GW_OWNER) == app_.MainWindow));
    if (!ours) return false;
    // Set only on a cancel; polls that return false leave the message alone.
    message_ = Translate(L"Shadow bake cancelled. Existing shadowmaps were not changed.");
    return true;
}

// ---- casters ----

std::unordered_set<std::uint32_t> ShadowBakeJob::CollectUncachedCasterIds() const {
    // Ids of placed objects with neither a model nor a tree loaded. Only objects the catalogue
    // marks as effects or ambience are skipped, so an id missing from the catalogue counts as
    // missing. The set keeps each id once.
    std::unordered_set<std::uint32_t> missing;
    for (const MapObject& object : app_.Document.placedObjects) {
        if (object.deleted) continue;
        const AssetEntry* entry = app_.Catalogue.FindById(object.propertyId);
        if (entry != nullptr && IsEffectOrAmbienceType(entry->type)) continue;
        if (app_.SceneModels.models.count(object.propertyId) == 0 &&
            app_.SceneModels.trees.count(object.propertyId) == 0) {
            missing.insert(object.propertyId);
        }
    }
    return missing;
}

// Tries in order: load the scene objects; if casters are still missing, force a catalogue reload
// and load again; then drop ids whose property files declare only effects. Anything left stops the
// bake with a report. Cancel is polled between the slow steps.
bool ShadowBakeJob::PrepareCasters() {
    if (!app_.Catalogue.loaded) ReloadAssetCatalogueWithoutFrame(app_, false);
    app_.LoadSceneObjects(true);
    if (cancel_.Poll()) return false;
    std::unordered_set<std::uint32_t> missing = CollectUncachedCasterIds();
    if (!missing.empty()) {
        app_.ShowLoadingProgress(app_.Document.mapName, L"Refreshing object library for shadow bake...", 0.0f);
        ReloadAssetCatalogueWithoutFrame(app_, true);
        app_.LoadSceneObjects(true);
        missing = CollectUncachedCasterIds();
        if (cancel_.Poll()) return false;
    }
    if (!missing.empty()) {
        const PropertyCatalogue declared =
            LoadPropertyCatalogue(app_.MapRoot, PropertyIdSet(missing.begin(), missing.end()));
        for (const auto& [id, entries] : declared) {
            // Starts false for an empty declaration list, so an id declared with no entries stays
            // missing.
            bool allEffects = !entries.empty();
            for (const PropertyCatalogueEntry& e : entries) allEffects = allEffects && IsEffectOrAmbienceType(e.type);
            if (allEffects) missing.erase(id);
        }
    }
    if (!missing.empty()) {
        ReportMissingCasters(missing);
        return false;
    }
    return true;
}

// The message lists at most three distinct ids. The report written to the temp folder has one
// block for every affected object, so an id placed several times appears several times.
void ShadowBakeJob::ReportMissingCasters(const std::unordered_set<std::uint32_t>& missing) {
    const std::wstring& root = app_.MapRoot;
    message_ = Translate(L"Shadow bake stopped. Existing shadowmaps were not changed.") + L"\n\n" +
               Translate(L"Resource folder:") + L" " + root + L"\n\n" +
               Translate(L"Missing or unreadable shadow casters:") + L" " + std::to_wstring(missing.size());
    std::wostringstream report;
    report << L"Divoze Map Editor - shadow bake diagnostics\nMap: " << app_.Document.folderPath
           << L"\nymir work: " << root << L"\nExisting shadowmaps were not changed.\n\n";
    const PropertyCatalogue declared =
        LoadPropertyCatalogue(root, PropertyIdSet(missing.begin(), missing.end()));
    std::unordered_set<std::uint32_t> listed;
    for (const MapObject& object : app_.Document.placedObjects) {
        if (object.deleted || missing.count(object.propertyId) == 0) continue;
        const AssetEntry* entry = app_.Catalogue.FindById(object.propertyId);
        const auto found = declared.find(object.propertyId);
        const std::vector<PropertyCatalogueEntry>* declarations =
            found == declared.end() ? nullptr : &found->second;
        std::wstring propertyPath;
        std::wstring modelPath;      // shown in the report
        std::wstring openableModel;  // empty when the property file's text names no file
        if (entry != nullptr) {
            propertyPath = entry->propertyPath;
            modelPath = entry->modelPath;
            // The openable path is taken from the catalogue only when the catalogue says the model
            // is present.
            if (entry->modelPresent) openableModel = modelPath;
        } else if (declarations != nullptr && !declarations->empty()) {
            propertyPath = declarations->front().propertyPath;
            modelPath = declarations->front().modelPath.Shown();
            openableModel = declarations->front().modelPath.Openable();
        }
        std::wstring reason;
        // Without a catalogue entry, a shown model path that is not a regular file reads as a
        // missing model; anything else reads as a property that was not found. With an entry, the
        // file's existence and then its extension decide the reason.
        if (entry == nullptr) {
            reason = !modelPath.empty() && !IsRegularFile(openableModel)
                         ? L"Model file is missing."
                         : L"Property was not found in the object library.";
        } else if (!IsRegularFile(openableModel)) {
            reason = L"Model file is missing.";
        } else {
            const std::wstring extension = LowerExtension(openableModel);
            reason = extension == L".gr2" || extension == L".spt" ? L"Model could not be loaded."
                                                                  : L"Unsupported static model format.";
        }
        const std::wstring sectorText =
            std::to_wstring(object.currentSectorX) + L" / " + std::to_wstring(object.currentSectorY);
        // The size test comes first, so nothing more is inserted once three ids are listed. The
        // insert's result keeps a repeated id out of the message.
        if (listed.size() < 3 && listed.insert(object.propertyId).second) {
            message_ += L"\n\n" + Translate(L"Property ID:") + L" " + std::to_wstring(object.propertyId) + L"\n" +
                        Translate(L"Property:") + L" " + (propertyPath.empty() ? L"?" : propertyPath) + L"\n" +
                        Translate(L"Model:") + L" " + (modelPath.empty() ? L"?" : modelPath) + L"\n" +
                        Translate(L"Sector:") + L" " + sectorText + L"\n" + Translate(L"Reason:") + L" " +
                        Translate(reason);
        }
        report << L"Property ID: " << object.propertyId << L"\nProperty: " << propertyPath << L"\nModel: "
               << modelPath << L"\nReason: " << reason << L"\nSector: " << sectorText
               << L"\nGame coordinates X / Y: " << object.worldX * 0.01f << L" / " << object.worldY * 0.01f << L"\n";
        const Sector* sector = app_.Document.SectorAt(object.currentSectorX, object.currentSectorY);
        if (sector != nullptr && sector->heightPresent) report << L"Area file: " << AreaFilePath(sector->sectorFolder) << L"\n";
        if (declarations != nullptr) {
            for (const PropertyCatalogueEntry& e : *declarations) {
                report << L"Declared property: " << e.propertyPath << L" -> " << e.modelPath.Shown() << L"\n";
            }
        }
        report << L"\n";
    }
    wchar_t temp[MAX_PATH + 1] = {};
    // GetTempPathW returns the needed size when the buffer is too small, so a length above
    // MAX_PATH means no usable path.
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length > 0 && length <= MAX_PATH) {
        // The process id and tick count keep repeated runs from writing over each other's report.
        const std::wstring path = std::wstring(temp, length) + L"DivozeShadowBake-" +
                                  std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64()) +
                                  L".txt";
        const std::string utf8 = WideToUtf8(report.str());
        std::ofstream file(path.c_str(), std::ios::binary | std::ios::trunc);
        file.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
        file.close();
        // The path is offered only when the stream is still good after writing and closing.
        if (file) message_ += L"\n\n" + Translate(L"Diagnostic report:") + L" " + path;
    }
    message_ += L"\n\n" + Translate(L"Restore the listed resources in your selected vira work folder and try again.");
}

// ---- rendering ----

void ShadowBakeJob::ApplyBaseStates() {
    // Fixed-function drawing with no shaders, blending, alpha test, stencil, fog or lighting.
    // Depth test and write are on, and culling is off so casters draw from either side. Only stage
    // 0 can take a texture.
    IDirect3DDevice9* d = app_.Device;
    d->SetVertexShader(nullptr);
    d->SetPixelShader(nullptr);
    d->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    d->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN |
                                                  D3DCOLORWRITEENABLE_BLUE | D3DCOLORWRITEENABLE_ALPHA);
    d->SetRenderState(D3DRS_DEPTHBIAS, 0);
    d->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, 0);
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    for (DWORD s = 0; s < 2; ++s) {
        d->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        d->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        d->SetSamplerState(s, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    }
}

// Both texture stages are unbound first, because the light texture is sampled in one pass and
// rendered into in the next. Depth is detached before the target changes, since the two passes use
// targets of different sizes. The target is cleared to white and the depth to 1.
bool ShadowBakeJob::BeginTarget(IDirect3DSurface9* target, IDirect3DSurface9* depth, int edge) {
    IDirect3DDevice9* d = app_.Device;
    d->SetTexture(0, nullptr);
    d->SetTexture(1, nullptr);
    d->SetDepthStencilSurface(nullptr);
    if (FAILED(d->SetRenderTarget(0, target)) || FAILED(d->SetDepthStencilSurface(depth))) return false;
    const D3DVIEWPORT9 viewport{0, 0, static_cast<DWORD>(edge), static_cast<DWORD>(edge), 0.0f, 1.0f};
    return SUCCEEDED(d->SetViewport(&viewport)) &&
           SUCCEEDED(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0));
}

// For each sector with heights, in grid order: draw the casters from the light, project that onto
// the terrain from above, then encode. The first failure returns false with a message, and the
// results gathered so far are not applied.
bool ShadowBakeJob::Render(std::vector<ShadowBakeSectorResult>& results) {
    IDirect3DDevice9* d = app_.Device;
    BakeResources res;
    if (!res.Create(d)) {
        message_ = L"Could not create shadow bake textures. Existing shadowmaps preserved.";
        return false;
    }
    MapDocument& document = app_.Document;
    const float cell = static_cast<float>(document.settings.CellScale);
    // `s` is one sector's width in world units; `l` is the light view's square extent, 1.5
    // sectors.
    const float s = cell * static_cast<float>(kSectorCells);
    const float l = 1.5f * s;
    // One index list and two vertex scratch arrays serve every sector.
    std::vector<std::uint16_t> indices(kSectorIndexCount);
    FillSectorIndices(indices.data());
    std::vector<TerrainVertex> terrain(kSectorVertexCount);
    std::vector<ProjectedVertex> grid(kSectorVertexCount);
    const int present = document.PresentSectorCount();
    int baked = 0;
    for (std::size_t index = 0; index < document.sectorGrid.size(); ++index) {
        const Sector& sector = document.sectorGrid[index];
        if (!sector.heightPresent) continue;
        app_.ShowLoadingProgress(document.mapName, L"Recalculating shadowmaps...",
                                 present > 0 ? static_cast<float>(baked) / static_cast<float>(present) : 0.0f);
        if (cancel_.Poll()) return false;
        const float cx = (static_cast<float>(sector.sectorX) + 0.5f) * s;
        const float cz = (static_cast<float>(sector.sectorY) + 0.5f) * s;
        // The light aims at the terrain height under the sector's centre.
        const float gy = document.TerrainHeightAt(cx, cz);
        // The eye sits at the same fixed offset from every sector's centre, so the light's
        // direction is the same across the whole map.
        const D3DXVECTOR3 eye(cx - 17320.0f, gy + 34640.0f, cz + 10000.0f);
        const D3DXVECTOR3 at(cx, gy, cz);
        const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
        D3DXMATRIX lightView;
        D3DXMATRIX lightProjection;
        D3DXMatrixLookAtLH(&lightView, &eye, &at, &up);
        D3DXMatrixOrthoLH(&lightProjection, l, l, 1.0f, 200000.0f);

        // Casters seen from the light.
        if (!BeginTarget(res.lightSurface, res.lightDepth, kLightEdge) || FAILED(d->BeginScene())) {
            message_ = L"Shadow render failed. Existing shadowmaps preserved.";
            return false;
        }
        ApplyBaseStates();
        d->SetTransform(D3DTS_VIEW, &lightView);
        d->SetTransform(D3DTS_PROJECTION, &lightProjection);
        SetTreeCamera(eye, at - eye);
        // Every placed object is offered for every sector and culled against the light frustum. An
        // id with a model never falls through to the trees, even when culled.
        for (const MapObject& object : document.placedObjects) {
            if (object.deleted) continue;
            const D3DXVECTOR3 position(object.worldX, object.worldHeight, object.worldY);
            const auto model = app_.SceneModels.models.find(object.propertyId);
            if (model != app_.SceneModels.models.end()) {
                if (model->second->IsInFrustum(lightView, lightProjection, position, object.tiltX, object.tiltY,
                                               object.heading)) {
                    model->second->Draw(d, lightView, lightProjection, position, object.tiltX, object.tiltY,
                                        object.heading, true, kCasterColour, false);
                }
                continue;
            }
            const auto tree = app_.SceneModels.trees.find(object.propertyId);
            if (tree != app_.SceneModels.trees.end() &&
                tree->second->IsVisible(lightView, lightProjection, position, object.tiltX, object.tiltY,
                                        object.heading)) {
                tree->second->Draw(d, position, object.tiltX, object.tiltY, object.heading, kCasterColour, false);
            }
        }
        if (FAILED(d->EndScene())) {
            message_ = L"Shadow render failed. Existing shadowmaps preserved.";
            return false;
        }

        // The sector's terrain with the light texture projected onto it.
        FillSectorVertices(document, sector, false, terrain.data());
        for (int i = 0; i < kSectorVertexCount; ++i) {
            const D3DXVECTOR3 p(terrain[i].x, terrain[i].y, terrain[i].z);
            D3DXVECTOR3 q;
            D3DXVec3TransformCoord(&q, &p, &lightView);
            // Orthographic, so light-view x and y map straight into the texture: q.x from -l/2 to
            // l/2 becomes u from 0 to 1, and v is flipped because texture rows run downwards. For
            // example, q.x = 0 gives u = 0.5.
            grid[i] = {p.x, p.y, p.z, q.x / l + 0.5f, 0.5f - q.y / l};
        }
        const D3DXVECTOR3 topEye(cx, 100000.0f, cz);
        const D3DXVECTOR3 topAt(cx, 0.0f, cz);
        const D3DXVECTOR3 north(0.0f, 0.0f, -1.0f);
        D3DXMATRIX topView;
        D3DXMATRIX topProjection;
        D3DXMATRIX identity;
        // Looking straight down with -z as up, over exactly one sector width, so the 512 target
        // covers just this sector.
        D3DXMatrixLookAtRH(&topView, &topEye, &topAt, &north);
        D3DXMatrixOrthoRH(&topProjection, s, s, 1.0f, 200000.0f);
        D3DXMatrixIdentity(&identity);
        if (!BeginTarget(res.sectorTarget, res.sectorDepth, kSectorEdge) || FAILED(d->BeginScene())) {
            message_ = L"Shadow projection failed. Existing shadowmaps preserved.";
            return false;
        }
        ApplyBaseStates();
        d->SetTransform(D3DTS_WORLD, &identity);
        d->SetTransform(D3DTS_VIEW, &topView);
        d->SetTransform(D3DTS_PROJECTION, &topProjection);
        d->SetTexture(0, res.lightTexture);
        // Terrain outside the light texture samples the white border and stays unshadowed.
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
        d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_BORDER);
        d->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0xFFFFFFFF);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        // The format matches ProjectedVertex.
        d->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        const bool drawn = SUCCEEDED(d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, kSectorVertexCount,
                                                                kSectorIndexCount / 3, indices.data(), D3DFMT_INDEX16,
                                                                grid.data(), sizeof(ProjectedVertex)));
        d->SetTexture(0, nullptr);
        // The draw result is checked only after EndScene, so the scene is always closed.
        if (FAILED(d->EndScene()) || !drawn) {
            message_ = L"Shadow projection failed. Existing shadowmaps preserved.";
            return false;
        }

        // Encoding.
        ShadowBakeSectorResult result;
        result.sectorIndex = static_cast<int>(index);
        std::string blocks;
        // The projection target is box-filtered into the DXT1 texture at full size and into the
        // R5G6B5 texture at half size, then read back. Any failed step stops the bake.
        if (FAILED(D3DXLoadSurfaceFromSurface(res.dxtSurface, nullptr, nullptr, res.sectorTarget, nullptr, nullptr,
                                              D3DX_FILTER_BOX, 0)) ||
            FAILED(D3DXLoadSurfaceFromSurface(res.rawSurface, nullptr, nullptr, res.sectorTarget, nullptr, nullptr,
                                              D3DX_FILTER_BOX, 0)) ||
            !CopySurfaceRows(res.dxtSurface, kSectorEdge / 4, (kSectorEdge / 4) * 8, blocks) ||
            !CopySurfaceRows(res.rawSurface, kRawEdge, kRawEdge * 2, result.rawBytes)) {
            message_ = L"Shadow encoding failed. Existing shadowmaps preserved.";
            return false;
        }
        result.ddsBytes = DxtOneDdsFile(kSectorEdge, kSectorEdge, blocks);
        RepairDdsHeader(result.ddsBytes);
        results.push_back(std::move(result));
        ++baked;
    }
    return true;
}

bool ShadowBakeJob::Run() {
    // Taken before the casters are loaded: the device goes back as found on every way out,
    // a stop or a cancel before the first sector included.
    SavedDeviceOutput guard(app_.Device);
    // Without saved states the device could not be put back, so the bake does not start.
    if (!guard.HasStates()) {
        message_ = L"Could not capture graphics state. Existing shadowmaps preserved.";
        return false;
    }
    if (!PrepareCasters()) return false;
    std::vector<ShadowBakeSectorResult> results;
    if (!Render(results)) return false;
    // A last chance to cancel before anything in the document changes.
    if (cancel_.Poll()) return false;
    for (ShadowBakeSectorResult& result : results) {
        Sector& sector = app_.Document.sectorGrid[static_cast<std::size_t>(result.sectorIndex)];
        // Sectors are changed only here, after every sector has rendered, so any failure or cancel
        // leaves the existing shadows in place.
        sector.shadowDdsBytes = std::move(result.ddsBytes);
        sector.shadowRawBytes = std::move(result.rawBytes);
        sector.shadowChanged = true;
        sector.unsaved = true;
    }
    return true;
}

// ---- entry ----

bool EditorApp::BakeShadows(std::wstring& message) {
    // Cleared first, so on success it holds only what the job wrote.
    message.clear();
    if (!IsMapLoaded() || Device == nullptr) {
        message = L"Open a map first.";
        return false;
    }
    if (Document.PresentSectorCount() > kMaxBakeSectors) {
        message = L"Map is too large for a safe shadow bake (maximum 768 sectors).";
        return false;
    }
    ShadowBakeJob job(*this, message);
    ShowLoadingProgress(Document.mapName, L"Recalculating shadowmaps...", 0.0f);
    bool baked = false;
    // An exception from the job ends the bake with a message, and the loading window closes on
    // that path as well.
    try {
        baked = job.Run();
    } catch (...) {
        message = L"Shadow bake failed. Existing shadowmaps preserved.";
        CloseLoadingWindow();
        return false;
    }
    CloseLoadingWindow();
    if (baked) {
        // Drops decoded and sector shadows without reloading terrain textures, and marks every
        // sector, so the new bytes are decoded on the next rebuild.
        ResetTerrainRenderCaches(false);
        ShowShadows = true;
    }
    return baked;
}

}  // namespace qor
