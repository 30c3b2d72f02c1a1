// Water surfaces, the brush ring, object markers and the attribute overlay: the map view's
// overlays of editing data, drawn after the scenery.

#include "editor/view/WaterAndOverlays.h"

#include <algorithm>
#include <cmath>

#include "editor/app/EditorApp.h"

namespace qor {

namespace {

// This is the depth, in raw height units, that maps to full alpha before the cap; WaterCornerAlpha
// divides by it, so 200 units of water give 0.5.
constexpr float kWaterDepthUnits = 400.0f;
// This caps a corner's alpha as a fraction of full: 0.8 × 255 truncates to 204, so even deep water
// stays partly see-through.
constexpr float kWaterMaxDepth = 0.8f;
// This is the number of world units per repeat of the water texture. AppendWaterQuads divides
// world x and z by it, so the pattern runs on across cells and sectors.
constexpr float kWaterTextureUnits = 1600.0f;
// This is how far, in world units, the ring is raised above the sampled terrain height.
constexpr float kBrushRingLift = 7.0f;
constexpr DWORD kBrushRingColour = 0xFF50FFBE;
// This is the distance, in world units, from an object's height up to its marker point.
constexpr float kMarkerLift = 180.0f;
constexpr DWORD kMarkerColour = 0xFF1FCF9D;
constexpr DWORD kSelectedMarkerColour = 0xFFF1B748;
// This format is a position plus one packed colour, the layout of ColouredPoint;
// SetPlainColourStates selects it for both the ring and the markers.
constexpr DWORD kLineVertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// Flexible vertex format XYZ | DIFFUSE, 16 bytes: ring and marker points.
struct ColouredPoint {
    float x, y, z;
    DWORD colour;
};
static_assert(sizeof(ColouredPoint) == 16, "line and point vertices are 16 bytes");

// Whether the scene model cache holds a model, tree or effect for the id (trees and effects
// join the cache with their own loaders).
bool HasDrawableModel(const EditorApp& app, std::uint32_t id) {
    // Only the models and trees maps are looked up, and a hit in either one counts.
    return app.SceneModels.models.count(id) != 0 || app.SceneModels.trees.count(id) != 0;
}

// This sets the states the ring and the markers share. The world transform is the identity,
// lighting is off and no texture is bound. Colour and alpha come straight from the vertex diffuse,
// and stage 1 is disabled so that stage 0's output is final. The view and projection transforms
// are left as they are.
void SetPlainColourStates(IDirect3DDevice9* device) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetFVF(kLineVertexFormat);
}

// True when all eight corners of the box lie beyond one plane of the view volume.
bool BoxOffScreen(const D3DXMATRIX& viewProjection, const D3DXVECTOR3& low, const D3DXVECTOR3& high) {
    // This is an outcode test. Each corner gets one bit per clip plane it lies outside: x and y
    // against ±w, and z against 0 and w. `all` starts with all six bits set and keeps only the
    // bits every corner shares. A box wholly left of the view keeps bit 1 at all eight corners, so
    // it is skipped. A box whose corners lie outside different planes keeps no bit and counts as
    // visible.
    unsigned all = 0x3F;
    for (int k = 0; k < 8; ++k) {
        // Bits 0, 1 and 2 of k choose the high or low bound on x, y and z, so k = 0..7 walks the
        // eight corners.
        const D3DXVECTOR3 corner((k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 4) ? high.z : low.z);
        D3DXVECTOR4 p;
        D3DXVec3Transform(&p, &corner, &viewProjection);
        unsigned bits = 0;
        if (p.x < -p.w) bits |= 1;
        if (p.x > p.w) bits |= 2;
        if (p.y < -p.w) bits |= 4;
        if (p.y > p.w) bits |= 8;
        if (p.z < 0.0f) bits |= 16;
        if (p.z > p.w) bits |= 32;
        all &= bits;
    }
    return all != 0;
}

}  // namespace

// ---- Arithmetic ----

DWORD WaterCornerAlpha(std::int32_t level, std::uint16_t terrainHeight) {
    // A positive depth means the water is above the terrain corner. For level 600 over terrain 200
    // the depth is 1.0, which is capped to 0.8 and gives alpha 204. A corner that lies above the
    // water clamps to 0.
    const float depth = static_cast<float>(level - static_cast<std::int32_t>(terrainHeight)) / kWaterDepthUnits;
    return static_cast<DWORD>(std::clamp(depth, 0.0f, kWaterMaxDepth) * 255.0f);
}

int AppendWaterQuads(const Sector& sector, float cellScale, float heightScale, std::vector<TerrainVertex>& out) {
    int quads = 0;
    // Cells are stored row by row, with kWaterGridSide cells per row.
    for (int r = 0; r < kWaterGridSide; ++r) {
        for (int c = 0; c < kWaterGridSide; ++c) {
            const std::int32_t level = sector.waterLevels[static_cast<std::size_t>(r) * kWaterGridSide + c];
            // A negative level marks a cell without water.
            if (level < 0) continue;
            DWORD alpha[4];
            DWORD sum = 0;
            for (int k = 0; k < 4; ++k) {
                // Corner k sits at column c + (k & 1) and row r + (k >> 1). So corner 0 is (c, r),
                // 1 is (c+1, r), 2 is (c, r+1) and 3 is (c+1, r+1), each looked up in the height
                // grid.
                alpha[k] = WaterCornerAlpha(level, sector.heightGrid[Sector::HeightIndex(c + (k & 1), r + (k >> 1))]);
                sum += alpha[k];
            }
            if (sum == 0) continue;  // dry at every corner
            ++quads;
            // The two triangles use corners 0-2-1 and 1-2-3 and share the diagonal from corner 1
            // to corner 2. Each vertex carries its own corner's alpha, so the water fades where it
            // is shallow.
            for (int k : {0, 2, 1, 1, 2, 3}) {
                TerrainVertex v{};
                // The horizontal position is the sector's first cell plus the cell and corner
                // offset, times the cell size. The height is the flat water level at all four
                // corners.
                v.x = static_cast<float>(sector.sectorX * kSectorCells + c + (k & 1)) * cellScale;
                v.y = static_cast<float>(level) * heightScale;
                v.z = static_cast<float>(sector.sectorY * kSectorCells + r + (k >> 1)) * cellScale;
                v.ny = 1.0f;
                // The alpha goes in the top byte, over the 24-bit water colour.
                v.diffuse = alpha[k] << 24 | kWaterColour;
                v.u0 = v.x / kWaterTextureUnits;
                v.v0 = v.z / kWaterTextureUnits;
                out.push_back(v);
            }
        }
    }
    return quads;
}

std::pair<float, float> BrushRingOffset(int i, bool square) {
    if (!square) {
        // The angle is i/64 of a half turn, so i = 0 to 128 covers one full turn, and i = 128
        // lands back on (1, 0).
        const double angle = i * 3.14159265358979323846 / 64.0;
        return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
    }
    // For the square there are 32 points per side: side is the quarter of the outline and t is the
    // fraction along it. For i = 40, f = 1.25, side is 1 and t is 0.25, which gives (1, -0.5). For
    // i = 128, side 4 is capped to 3 for t, so t = 1.
    const float f = static_cast<float>(i) / 32.0f;
    const int side = static_cast<int>(f);
    const float t = f - static_cast<float>(std::min(side, 3));
    switch (side) {
        case 0: return {2.0f * t - 1.0f, -1.0f};
        case 1: return {1.0f, 2.0f * t - 1.0f};
        case 2: return {1.0f - 2.0f * t, 1.0f};
        default: return {-1.0f, 1.0f - 2.0f * t};  // the last point closes the square at (-1, -1)
    }
}

DWORD OverlayTexel(std::uint8_t attribute, unsigned shownBits) {
    // Only the low three bits of shownBits are tested. A cell whose byte has none of them set
    // gives a fully transparent 0 texel, which the overlay's alpha test discards.
    if ((attribute & shownBits & 7u) == 0) return 0;
    // The colour follows all of the cell's bits, not only the shown ones.
    DWORD colour = 0;
    // The no-PvP bit overrides the colour that the low two bits would choose.
    if (attribute & kAttributeNoPvp) {
        colour = 0xFFDC46;
    } else {
        // Values 1 and 2 of the low two bits get their own colours, while 0 and 3 share the
        // default. For example, attribute 2 shown with bits 2 gives 0x41A0FF under kOverlayAlpha.
        switch (attribute & 3u) {
            case 1: colour = 0xFF4646; break;
            case 2: colour = 0x41A0FF; break;
            default: colour = 0xA073A2; break;
        }
    }
    return colour | kOverlayAlpha;
}

// ---- Water ----

void EditorApp::BuildSectorWaterVertices(int sectorIndex) {
    // An index outside either the mesh list or the sector grid does nothing.
    const auto i = static_cast<std::size_t>(sectorIndex);
    if (sectorIndex < 0 || i >= SectorMeshes.size() || i >= Document.sectorGrid.size()) return;
    SectorMesh& mesh = SectorMeshes[i];
    // WaterQuadCount is a running total over all sectors. This sector's old quads, six vertices
    // each, are taken off before the list is rebuilt, so rebuilding a sector is not counted twice.
    WaterQuadCount -= static_cast<int>(mesh.waterVertices.size() / 6);
    mesh.waterVertices.clear();
    const Sector& sector = Document.sectorGrid[i];
    // A sector without heights or without a usable water file keeps an empty list and adds nothing
    // to the count.
    if (!sector.heightPresent || !sector.waterFileUsable) return;
    WaterQuadCount += AppendWaterQuads(sector, static_cast<float>(Document.settings.CellScale),
                                       Document.settings.HeightScale, mesh.waterVertices);
}

void EditorApp::DrawWater() {
    if (!ShowWater || Device == nullptr) return;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    Device->SetTransform(D3DTS_WORLD, &identity);
    Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // The blended water writes no depth, so later draws are depth-tested against the scenery
    // beneath it, not against the water surface. Depth writes go back on and blending back off
    // after the loop.
    Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // With a texture, the vertex colour tints it; without one, the vertex colour is used alone.
    // Alpha always comes from the vertex, so the depth fade holds either way.
    Device->SetTexture(0, Environment.WaterTexture);
    if (Environment.WaterTexture != nullptr) {
        Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    } else {
        Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    }
    Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    Device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    // The water drifts with the scene clock; 2D coordinates take their shift from row 3.
    D3DXMATRIX drift;
    D3DXMatrixIdentity(&drift);
    // After 100 seconds of scene time, the texture has moved 1.8 repeats along u and 1.2 along v.
    drift._31 = Camera.SceneTime * 0.018f;
    drift._32 = Camera.SceneTime * 0.012f;
    Device->SetTransform(D3DTS_TEXTURE0, &drift);
    // COUNT2 applies the matrix to two-component coordinates. It is reset to DISABLE after the
    // loop so that later draws are not shifted.
    Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    Device->SetFVF(kTerrainVertexFormat);
    // A sector without device objects keeps no water list: its quads are made for this
    // frame only.
    std::vector<TerrainVertex> passing;
    for (const int sectorIndex : SectorsInView(true)) {
        const auto i = static_cast<std::size_t>(sectorIndex);
        const SectorMesh& mesh = SectorMeshes[i];
        const Sector& sector = Document.sectorGrid[i];
        const std::vector<TerrainVertex>* quads = &mesh.waterVertices;
        if (!mesh.texturesBuilt) {
            // One buffer is reused for every such sector and cleared first, so each draw sees only
            // its own sector's quads. These quads do not change WaterQuadCount.
            passing.clear();
            if (sector.waterFileUsable) {
                AppendWaterQuads(sector, static_cast<float>(Document.settings.CellScale),
                                 Document.settings.HeightScale, passing);
            }
            quads = &passing;
        }
        if (quads->empty()) continue;
        // Six vertices per quad make size / 3 triangles, two per quad.
        Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(quads->size() / 3), quads->data(),
                                sizeof(TerrainVertex));
    }
    Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

// ---- Brush ring and object markers ----

void EditorApp::DrawBrushRing() {
    // The ring is hidden when no terrain point is hovered, during a box selection, and while the
    // camera is being orbited or panned.
    if (Device == nullptr || !Camera.BrushHover || Selection.boxActive || OrbitDragging || PanDragging) return;
    // Brush.Radius is counted in cells. With a cell size of 100 and a radius of 5, the ring lies
    // 500 world units from its centre.
    const float radius = static_cast<float>(Document.settings.CellScale) * Brush.Radius;
    ColouredPoint ring[kBrushRingPoints];
    for (int i = 0; i < kBrushRingPoints; ++i) {
        // Any non-zero shape selects the square outline.
        const auto [u, v] = BrushRingOffset(i, Brush.Shape != 0);
        const float x = Camera.BrushHoverPoint.x + u * radius;
        const float z = Camera.BrushHoverPoint.z + v * radius;
        // Follows the bare terrain, not the collision meshes of objects.
        ring[i] = {x, Document.TerrainHeightAt(x, z) + kBrushRingLift, z, kBrushRingColour};
    }
    SetPlainColourStates(Device);
    // Fog is turned off so the ring keeps its colour at any distance; it is not turned back on
    // here.
    Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // The 129 points give 128 segments, and the last point repeats the first, which closes the
    // outline.
    Device->DrawPrimitiveUP(D3DPT_LINESTRIP, kBrushRingPoints - 1, ring, sizeof(ColouredPoint));
}

void EditorApp::DrawObjectMarkers() {
    if (Device == nullptr || GfxMode || MapImageMode || !ShowObjectMarkers) return;
    std::vector<ColouredPoint> points;
    // j is the object's index in placedObjects, which is the key the selection set uses.
    for (std::size_t j = 0; j < Document.placedObjects.size(); ++j) {
        const MapObject& object = Document.placedObjects[j];
        if (object.deleted) continue;
        // An id the loaded library does not know is left out altogether.
        if (Catalogue.loaded && Catalogue.FindById(object.propertyId) == nullptr) continue;
        // Objects drawn through a cached model or tree get no marker.
        if (HasDrawableModel(*this, object.propertyId)) continue;
        const bool selected = Selection.selected.count(static_cast<std::int32_t>(j)) != 0;
        // The point sits kMarkerLift above the object. worldY is the map's second horizontal axis,
        // so it goes in z.
        points.push_back({object.worldX, object.worldHeight + kMarkerLift, object.worldY,
                          selected ? kSelectedMarkerColour : kMarkerColour});
    }
    // When there is nothing to draw, no device state is changed.
    if (points.empty()) return;
    SetPlainColourStates(Device);
    Device->SetTransform(D3DTS_VIEW, &Camera.View);
    Device->SetTransform(D3DTS_PROJECTION, &Camera.Projection);
    // The render state takes the float's bit pattern as a DWORD, so the size goes through
    // FloatBits.
    Device->SetRenderState(D3DRS_POINTSIZE, FloatBits(4.0f));
    // Depth testing stays on, so markers behind the terrain are hidden.
    Device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    Device->DrawPrimitiveUP(D3DPT_POINTLIST, static_cast<UINT>(points.size()), points.data(), sizeof(ColouredPoint));
}

// ---- Attribute overlay ----

bool EditorApp::UpdateAttributeOverlayTexture(int sectorIndex) {
    const auto i = static_cast<std::size_t>(sectorIndex);
    if (sectorIndex < 0 || i >= SectorMeshes.size() || i >= Document.sectorGrid.size() || Device == nullptr) {
        return false;
    }
    Sector& sector = Document.sectorGrid[i];
    if (!sector.heightPresent) return false;
    SectorMesh& mesh = SectorMeshes[i];
    // Only the low byte of the shown bits is kept. It is compared with the bits of the last upload
    // to tell whether the texture is out of date.
    const auto bits = static_cast<std::uint8_t>(AttributeOverlayBits);
    // The texture is created once per sector in the managed pool, with one texel per attribute
    // cell. A newly created texture is always filled, even when nothing is marked stale.
    if (mesh.overlayTexture == nullptr) {
        if (FAILED(Device->CreateTexture(kAttributeGridSide, kAttributeGridSide, 1, 0, D3DFMT_A8R8G8B8,
                                         D3DPOOL_MANAGED, &mesh.overlayTexture, nullptr))) {
            mesh.overlayTexture = nullptr;
            return false;
        }
        // The sector's byte total is recounted now that the new texture belongs to it.
        RecountSectorBytes(mesh);
    } else if (!sector.attributeOverlayStale && mesh.overlayBits == bits) {
        return true;
    }
    D3DLOCKED_RECT locked{};
    // If the lock fails, the stale flag and the stored bits stay unchanged, so the next call tries
    // again.
    if (FAILED(mesh.overlayTexture->LockRect(0, &locked, nullptr, 0))) return false;
    // The texture starts out marked empty, and any non-transparent texel clears the mark.
    // DrawAttributeOverlay skips sectors that stay empty.
    mesh.overlayEmpty = true;
    for (int row = 0; row < kAttributeGridSide; ++row) {
        // Each row is addressed through the lock's Pitch, which may be wider than the row of
        // texels.
        auto* texels = reinterpret_cast<DWORD*>(static_cast<char*>(locked.pBits) + static_cast<std::ptrdiff_t>(row) * locked.Pitch);
        for (int column = 0; column < kAttributeGridSide; ++column) {
            texels[column] =
                OverlayTexel(sector.attributeGrid[static_cast<std::size_t>(row) * kAttributeGridSide + column], bits);
            if (texels[column] != 0) mesh.overlayEmpty = false;
        }
    }
    mesh.overlayTexture->UnlockRect(0);
    mesh.overlayBits = bits;
    sector.attributeOverlayStale = false;
    // This counts each refill of an overlay texture.
    ++OverlayUploadCount;
    return true;
}

void EditorApp::DrawAttributeOverlay() {
    if (Device == nullptr || !AttributeOverlayOn || AttributeOverlayBits == 0 || !IsMapLoaded()) return;
    const D3DXMATRIX viewProjection = Camera.View * Camera.Projection;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    Device->SetTransform(D3DTS_WORLD, &identity);
    Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // The alpha test passes only texels with alpha above 0, so transparent cells leave the terrain
    // untouched.
    Device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    Device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    Device->SetRenderState(D3DRS_ALPHAREF, 0);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The overlay is drawn on the terrain's own geometry. It writes no depth, and a small negative
    // depth bias pulls it in front of the surface it covers; both are reset after the loop.
    Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    Device->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(-0.00001f));
    // Texture coordinates come from the terrain vertices' second set, with no texture transform
    // applied.
    Device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1);
    Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    Device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // Clamped addressing and point filtering keep each cell a sharp square of one colour. They
    // also stop one edge's colours from wrapping onto the opposite edge.
    Device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    Device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    Device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    Device->SetFVF(kTerrainVertexFormat);

    const float cell = static_cast<float>(Document.settings.CellScale);
    const float heightScale = Document.settings.HeightScale;
    const bool smallForm = SectorsDrawnFar();
    for (std::size_t i = 0; i < SectorMeshes.size() && i < Document.sectorGrid.size(); ++i) {
        const Sector& sector = Document.sectorGrid[i];
        if (!sector.heightPresent) continue;
        const float side = kSectorCells * cell;
        // The box spans the sector's square and its lowest to highest raw height, scaled to world
        // units.
        const D3DXVECTOR3 low(static_cast<float>(sector.sectorX) * side, sector.minRawHeight * heightScale,
                              static_cast<float>(sector.sectorY) * side);
        const D3DXVECTOR3 high(low.x + side, sector.maxRawHeight * heightScale, low.z + side);
        // Off-screen sectors are skipped before anything is made or uploaded.
        if (BoxOffScreen(viewProjection, low, high)) continue;
        TerrainDrawForm form{};
        // DrawFormOf supplies the sector's vertex and index buffers for the near or far form, and
        // a sector without them is skipped.
        if (!DrawFormOf(static_cast<int>(i), smallForm, form)) continue;
        const SectorMesh& mesh = SectorMeshes[i];
        // The texture is brought up to date only for sectors that pass the culling. A failed
        // update, or a sector with no coloured cell, draws nothing.
        if (!UpdateAttributeOverlayTexture(static_cast<int>(i)) || mesh.overlayEmpty) continue;
        Device->SetTexture(0, mesh.overlayTexture);
        Device->SetStreamSource(0, form.vertexBuffer, 0, sizeof(TerrainVertex));
        Device->SetIndices(form.indexBuffer);
        Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, form.vertices, 0, form.triangles);
    }

    // The texture, coordinate set, depth bias, alpha test, depth writes and blending are set back
    // here. Fog, filtering and addressing keep the values set above.
    Device->SetTexture(0, nullptr);
    Device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    Device->SetRenderState(D3DRS_DEPTHBIAS, 0);
    Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

}  // namespace qor
