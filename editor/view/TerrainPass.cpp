// The terrain pass of the map view: every sector in the view, one draw per splat layer
// through its mask, and the wireframe grid over it.

#include <limits>

#include "editor/app/EditorApp.h"
#include "editor/view/FarSectors.h"
#include "editor/view/SectorMesh.h"

namespace qor {

namespace {

// More than the pad of ViewVolume::MayShow, so that a box must reach into a map picture.
constexpr float kPictureEdgeInset = 2.0f;

struct Plane {
    float a, b, c, d;
    Plane operator+(const Plane& o) const { return {a + o.a, b + o.b, c + o.c, d + o.d}; }
    Plane operator-(const Plane& o) const { return {a - o.a, b - o.b, c - o.c, d - o.d}; }
};

// The six planes of the view volume from view x projection (Direct3D depth 0..1), each
// with the inside where a x + b y + c z + d >= 0.
struct ViewVolume {
    Plane planes[6];

    explicit ViewVolume(const D3DXMATRIX& m) {
        const auto column = [&m](int c) { return Plane{m.m[0][c], m.m[1][c], m.m[2][c], m.m[3][c]}; };
        const Plane x = column(0), y = column(1), z = column(2), w = column(3);
        planes[0] = w + x;  // left
        planes[1] = w - x;  // right
        planes[2] = w + y;  // bottom
        planes[3] = w - y;  // top
        planes[4] = z;      // near (depth 0)
        planes[5] = w - z;  // far
    }

    // A box is left out only when it lies wholly outside one plane, so nothing that could
    // show is ever skipped.
    bool MayShow(const float low[3], const float high[3]) const {
        constexpr float kPad = 1.0f;
        for (const Plane& p : planes) {
            const float x = p.a >= 0 ? high[0] + kPad : low[0] - kPad;
            const float y = p.b >= 0 ? high[1] + kPad : low[1] - kPad;
            const float z = p.c >= 0 ? high[2] + kPad : low[2] - kPad;
            if (p.a * x + p.b * y + p.c * z + p.d < 0.0f) return false;
        }
        return true;
    }
};

}  // namespace

std::vector<int> EditorApp::SectorsInView(bool anyHeight) {
    D3DXMATRIX view, projection;
    Device->GetTransform(D3DTS_VIEW, &view);
    Device->GetTransform(D3DTS_PROJECTION, &projection);
    const ViewVolume volume(view * projection);
    const bool pictureFromAbove = MapImageMode && projection._34 == 0.0f && projection._44 == 1.0f;
    std::vector<int> visible;
    // The boxes come from the document, so that sectors without device objects are culled too.
    for (std::size_t i = 0; i < Document.sectorGrid.size() && i < SectorMeshes.size(); ++i) {
        const Sector& sector = Document.sectorGrid[i];
        if (!sector.heightPresent) continue;
        float low[3], high[3];
        SectorWorldBox(Document, sector, low, high);
        // Water shows only where it stands above the ground, so the box keeps its floor: a box
        // unbounded both ways passes every tilted view volume, and a close view would build
        // the water of every sector of the map each frame.
        if (anyHeight) high[1] = std::numeric_limits<float>::max();
        // A map picture looks straight down, tens of world units a pixel: a neighbour that
        // only touches its edge covers no pixel, and is not built for it.
        if (pictureFromAbove) {
            for (const int axis : {0, 2}) {
                low[axis] += kPictureEdgeInset;
                high[axis] -= kPictureEdgeInset;
            }
        }
        if (volume.MayShow(low, high)) visible.push_back(static_cast<int>(i));
    }
    return visible;
}

bool EditorApp::DrawFormOf(int sectorIndex, bool smallForm, TerrainDrawForm& form) {
    if (smallForm) {
        if (!EnsureFarSectorResident(sectorIndex) || FarIndexBuffer == nullptr) return false;
        const SectorMesh& mesh = SectorMeshes[static_cast<std::size_t>(sectorIndex)];
        form = {mesh.farVertexBuffer, FarIndexBuffer, kFarVertexCount, kFarIndexCount / 3, &mesh.farLayers, false,
                kFarTextureSide, mesh.farShadow, false, 0};
        return true;
    }
    if (!EnsureSectorResident(sectorIndex) || TerrainIndexBuffer == nullptr) return false;
    const SectorMesh& mesh = SectorMeshes[static_cast<std::size_t>(sectorIndex)];
    form = {mesh.vertexBuffer, TerrainIndexBuffer, kSectorVertexCount, static_cast<UINT>(mesh.indexCount / 3),
            &mesh.layers, mesh.builtSeamless, mesh.maskSize, mesh.shadowTexture, mesh.sharedEdgeShadow,
            mesh.shadowTextureSize};
    return true;
}

void EditorApp::SetTerrainLayerBlend(bool textureAlpha, bool maskAlpha) {
    Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, textureAlpha ? D3DTA_TEXTURE : D3DTA_DIFFUSE);
    if (maskAlpha) {
        Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        Device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        Device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    } else {
        Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        Device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    }
    Device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    Device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    Device->SetRenderState(D3DRS_ALPHAREF, 0);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    Device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

void EditorApp::DrawTerrain() {
    TerrainSectorsDrawn = 0;
    // Each sector is made just before it is drawn: in a view of more sectors than the budget
    // holds, those drawn first are released again for those that follow.
    const bool smallForm = SectorsDrawnFar();
    for (const int sectorIndex : SectorsInView()) {
        TerrainDrawForm form{};
        if (!DrawFormOf(sectorIndex, smallForm, form)) continue;
        ++TerrainSectorsDrawn;
        Device->SetStreamSource(0, form.vertexBuffer, 0, sizeof(TerrainVertex));
        Device->SetIndices(form.indexBuffer);
        const UINT triangles = form.triangles;
        const UINT vertexCount = form.vertices;
        if (form.layers->empty() || Wireframe) {
            Device->SetTexture(0, nullptr);
            Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
            Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
            Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
            Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
            Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
            Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertexCount, 0, triangles);
            continue;
        }

        Device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        Device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
        Device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        // Seamless masks hold tile corners: sample texel centres 0..256 of the mask.
        D3DXMATRIX maskTransform;
        D3DXMatrixIdentity(&maskTransform);
        if (form.seamless) {
            const float size = static_cast<float>(form.maskSize);
            maskTransform._11 = 256.0f / size;
            maskTransform._22 = 256.0f / size;
            maskTransform._31 = 0.5f / size;  // 2D coordinates take their translation from row 3
            maskTransform._32 = 0.5f / size;
        }
        Device->SetTransform(D3DTS_TEXTURE1, &maskTransform);
        Device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);

        const bool shadow = ShowShadows && form.shadow != nullptr;
        Device->SetTexture(2, ShowShadows ? form.shadow : nullptr);
        if (shadow) {
            Device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
            Device->SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            Device->SetTextureStageState(2, D3DTSS_COLORARG2, D3DTA_CURRENT);
        } else {
            Device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
        }
        Device->SetTextureStageState(2, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        Device->SetTextureStageState(2, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        Device->SetTextureStageState(2, D3DTSS_TEXCOORDINDEX, 1);

        DWORD mipFilter2 = D3DTEXF_NONE;
        Device->GetSamplerState(2, D3DSAMP_MIPFILTER, &mipFilter2);
        for (DWORD sampler : {1u, 2u}) {
            Device->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
            Device->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
            Device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            Device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        }
        Device->SetSamplerState(1, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        // A shared-edge shadow holds tile corners: sample texel centres 0..N of its E x E.
        if (shadow && form.sharedEdgeShadow && form.shadowSize > 0) {
            const float edge = static_cast<float>(form.shadowSize);
            D3DXMATRIX shadowTransform;
            D3DXMatrixIdentity(&shadowTransform);
            shadowTransform._11 = static_cast<float>(SharedShadowSize) / edge;
            shadowTransform._22 = static_cast<float>(SharedShadowSize) / edge;
            shadowTransform._31 = 0.5f / edge;
            shadowTransform._32 = 0.5f / edge;
            Device->SetTransform(D3DTS_TEXTURE2, &shadowTransform);
            Device->SetTextureStageState(2, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
            Device->SetSamplerState(2, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        } else {
            Device->SetTextureStageState(2, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        }
        Device->SetRenderState(D3DRS_WRAP1, 0);
        Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

        bool first = true;
        for (const TerrainLayer& layer : *form.layers) {
            SetTerrainLayerBlend(true, !first);
            first = false;
            const std::array<float, 4>& scale = TerrainTextureScales[static_cast<std::size_t>(layer.slot)];
            D3DXMATRIX slotTransform;
            D3DXMatrixIdentity(&slotTransform);
            slotTransform._11 = scale[0];
            slotTransform._22 = scale[1];
            slotTransform._31 = scale[2];
            slotTransform._32 = scale[3];
            Device->SetTransform(D3DTS_TEXTURE0, &slotTransform);
            Device->SetTexture(0, TerrainTextures[static_cast<std::size_t>(layer.slot)]);
            Device->SetTexture(1, layer.mask);
            Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertexCount, 0, triangles);
        }

        for (DWORD stage : {1u, 2u}) {
            Device->SetTexture(stage, nullptr);
            Device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
            Device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        }
        Device->SetSamplerState(2, D3DSAMP_MIPFILTER, mipFilter2);
        Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    }
}

void EditorApp::DrawTerrainGrid() {
    Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    Device->SetTexture(0, nullptr);
    Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    Device->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(-0.00008f));
    const bool smallForm = SectorsDrawnFar();
    for (const int sectorIndex : SectorsInView()) {
        TerrainDrawForm form{};
        if (!DrawFormOf(sectorIndex, smallForm, form)) continue;
        Device->SetStreamSource(0, form.vertexBuffer, 0, sizeof(TerrainVertex));
        Device->SetIndices(form.indexBuffer);
        Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, form.vertices, 0, form.triangles);
    }
    Device->SetRenderState(D3DRS_DEPTHBIAS, 0);
}

}  // namespace qor
