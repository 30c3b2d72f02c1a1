// The map environment applied to the device: light, material and fog, and the skybox drawn
// behind the map.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3dx9math.h>
// clang-format on


#include "editor/app/EditorApp.h"
#include "editor/view/SectorMesh.h"

namespace qor {

namespace {

// The cube's half edge in world units; DrawSkybox divides the file's scale by the same 10000, so a
// scale of 5000 draws a half edge of 5000.
constexpr float kSkyboxHalfEdge = 10000.0f;
constexpr DWORD kSkyboxVertexFormat = D3DFVF_XYZ | D3DFVF_TEX1;

struct SkyboxVertex {
    float x, y, z, u, v;
};

// Front, back, left, right, top, bottom: four corners each, drawn as a fan.
constexpr float H = kSkyboxHalfEdge;
// Indexed like Environment.SkyboxTextures, since DrawSkybox draws face i with texture i; each face
// runs from (0,0) to (1,1) across its corners, and culling is off while drawing, so the winding
// does not decide what shows.
constexpr SkyboxVertex kSkyboxFaces[6][4] = {
    {{H, H, H, 0, 0}, {-H, H, H, 1, 0}, {-H, -H, H, 1, 1}, {H, -H, H, 0, 1}},
    {{-H, H, -H, 0, 0}, {H, H, -H, 1, 0}, {H, -H, -H, 1, 1}, {-H, -H, -H, 0, 1}},
    {{-H, H, H, 0, 0}, {-H, H, -H, 1, 0}, {-H, -H, -H, 1, 1}, {-H, -H, H, 0, 1}},
    {{H, H, -H, 0, 0}, {H, H, H, 1, 0}, {H, -H, H, 1, 1}, {H, -H, -H, 0, 1}},
    {{-H, H, H, 0, 0}, {H, H, H, 1, 0}, {H, H, -H, 1, 1}, {-H, H, -H, 0, 1}},
    {{-H, -H, -H, 0, 0}, {H, -H, -H, 1, 0}, {H, -H, H, 1, 1}, {-H, -H, H, 0, 1}},
};
// DrawPrimitiveUP steps through the array by sizeof(SkyboxVertex), which must equal the five
// floats that the vertex format declares.
static_assert(sizeof(SkyboxVertex) == 20, "position and one texture coordinate");

D3DCOLORVALUE ColourValue(const ColourFloats& c) { return {c[0], c[1], c[2], c[3]}; }

}  // namespace

// Sets light 0, the material and the fog on the device on every call; `character` picks the
// character colours for the light in place of the background ones.
void EditorApp::ApplyEnvironmentLighting(bool character) {
    if (Device == nullptr) return;
    const MapEnvironment& e = Environment;
    D3DXVECTOR3 direction(e.LightDirection[0], e.LightDirection[1], e.LightDirection[2]);
    // A zero or near-zero direction (length under 0.01) would give no usable unit vector, so a
    // fixed slanted direction stands in.
    if (D3DXVec3LengthSq(&direction) < 0.0001f) direction = D3DXVECTOR3(-0.35f, -0.85f, 0.3f);
    D3DXVec3Normalize(&direction, &direction);

    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = direction;
    light.Diffuse = ColourValue(character ? e.CharacterDiffuse : e.BackgroundDiffuse);
    light.Ambient = ColourValue(character ? e.CharacterAmbient : e.BackgroundAmbient);
    Device->SetLight(0, &light);
    // The scene light switched off darkens the character too.
    Device->LightEnable(0, e.BackgroundLightEnable && (!character || e.CharacterLightEnable));

    Device->SetMaterial(&e.Material);
    Device->SetRenderState(D3DRS_AMBIENT, 0);  // all ambient light comes from the light
    // Ambient and emissive colours come from the material, not from vertex colours, so
    // Material.Emissive brightens surfaces even where the light does not reach.
    Device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    Device->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
    Device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);

    // Fog stays off in the top view and whenever the environment is hidden, whatever the file
    // says.
    const bool fog = ShowEnvironment && e.FogEnable && !Camera.TopView;
    Device->SetRenderState(D3DRS_FOGENABLE, fog);
    Device->SetRenderState(D3DRS_FOGCOLOR, PackColour(e.FogColor));
    Device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    Device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    Device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
    // The file's fog distances count from the orbit target, not from the eye.
    Device->SetRenderState(D3DRS_FOGSTART, FloatBits(e.FogNear + Camera.Distance));
    Device->SetRenderState(D3DRS_FOGEND, FloatBits(e.FogFar + Camera.Distance));
}

// Draws nothing unless the environment is shown, the view is not from the top, the render mode
// flag is set and the view matrix can be inverted.
void EditorApp::DrawSkybox() {
    if (Device == nullptr || !ShowEnvironment || Camera.TopView || !Environment.SkyboxTextureMode) return;
    D3DXMATRIX inverseView;
    if (D3DXMatrixInverse(&inverseView, nullptr, &Camera.View) == nullptr) return;
    // The file's y and z scale swap into the editor's y-up axes.
    const std::array<float, 3>& scale = Environment.SkyboxScale;
    D3DXMATRIX scaling, translation, world;
    // Example: a file scale of (10000, 20000, 5000) gives factors 1 on x, 0.5 on y and 2 on z.
    D3DXMatrixScaling(&scaling, scale[0] / 10000.0f, scale[2] / 10000.0f, scale[1] / 10000.0f);
    // The fourth row of the inverse view is the eye position, so the cube moves with the eye and
    // its faces never come nearer.
    D3DXMatrixTranslation(&translation, inverseView._41, inverseView._42, inverseView._43);
    world = scaling * translation;
    Device->SetTransform(D3DTS_WORLD, &world);
    Device->SetTransform(D3DTS_VIEW, &Camera.View);
    Device->SetTransform(D3DTS_PROJECTION, &Camera.Projection);

    // With depth tests and writes off, the box leaves the depth buffer untouched, so whatever is
    // drawn after it covers it.
    Device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    Device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Clamping keeps a face's edge texels from blending with the opposite edge, which would show
    // as seams along the cube's edges.
    Device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    Device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    Device->SetFVF(kSkyboxVertexFormat);
    for (std::size_t face = 0; face < 6; ++face) {
        IDirect3DTexture9* texture = Environment.SkyboxTextures[face];
        if (texture == nullptr) continue;
        Device->SetTexture(0, texture);
        Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, kSkyboxFaces[face], sizeof(SkyboxVertex));
    }
    Device->SetTexture(0, nullptr);
    Device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    Device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    Device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
}

}  // namespace qor
