// Drawing trees: placed in the map view, alone in a preview, and their frustum test.

#include <algorithm>
#include <cmath>

#include "editor/view/FlatColourStates.h"
#include "editor/view/Gr2Model.h"
#include "editor/view/TreeModel.h"

namespace qor {

namespace {

// Multiplier from degrees to radians.
constexpr float kDegrees = D3DX_PI / 180.0f;

// Camera shared by every Draw call and set through SetTreeCamera. It must be set before the trees
// of a frame are drawn so that their leaf cards face it.
D3DXVECTOR3 treeEye(0.0f, 0.0f, 0.0f);
D3DXVECTOR3 treeDirection(0.0f, 0.0f, 1.0f);

// Maps editor (x, y, z) to SpeedTree (x, -z, y), the inverse of ToEditorAxes. Example: editor
// (1,2,3) becomes (1,-3,2), and ToEditorAxes maps that back to (1,2,3).
void SetSpeedTreeCamera(const D3DXVECTOR3& eye, const D3DXVECTOR3& direction) {
    const float position[3] = {eye.x, -eye.z, eye.y};
    const float look[3] = {direction.x, -direction.z, direction.y};
    CSpeedTreeRT::SetCamera(position, look);
}

// Heading is yaw about the up axis, tiltX is pitch, and tiltY is a negated roll, all in degrees.
D3DXMATRIX TreeRotation(float tiltX, float tiltY, float heading) {
    D3DXMATRIX rotation;
    D3DXMatrixRotationYawPitchRoll(&rotation, heading * kDegrees, tiltX * kDegrees, -tiltY * kDegrees);
    return rotation;
}

// Draws straight from system memory with vertices/3 triangles; any vertices left over after the
// last whole triangle are not drawn.
void DrawList(IDirect3DDevice9* device, const std::vector<TreeVertex>& vertices) {
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3), vertices.data(),
                            sizeof(TreeVertex));
}

D3DXVECTOR3 ToEditorAxes(const float* v) { return D3DXVECTOR3(v[0], v[2], -v[1]); }

}  // namespace

// Stores the camera for later Draw calls and also hands it to SpeedTree at once.
void SetTreeCamera(const D3DXVECTOR3& eye, const D3DXVECTOR3& direction) {
    treeEye = eye;
    treeDirection = direction;
    SetSpeedTreeCamera(eye, direction);
}

// The world matrix rotates first and then translates. The shared camera is moved into the tree's
// own axes: the position is subtracted, then the inverse rotation is applied.
void TreeModel::Draw(IDirect3DDevice9* device, const D3DXVECTOR3& position, float tiltX, float tiltY, float heading,
                     D3DCOLOR flatColour, bool highlight) {
    if (device == nullptr || tree == nullptr) return;
    const D3DXMATRIX rotation = TreeRotation(tiltX, tiltY, heading);
    D3DXMATRIX translation, inverse;
    D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
    const D3DXMATRIX world = rotation * translation;
    D3DXMatrixTranspose(&inverse, &rotation);  // a rotation's inverse
    // The leaf cards face the camera as seen from the tree's own axes.
    const D3DXVECTOR3 offset = treeEye - position;
    D3DXVECTOR3 eye, direction;
    // Transformed as normals so only the rotation applies, since the translation was already
    // subtracted. SpeedTree's camera stays in this tree's local axes after Draw returns.
    D3DXVec3TransformNormal(&eye, &offset, &inverse);
    D3DXVec3TransformNormal(&direction, &treeDirection, &inverse);
    SetSpeedTreeCamera(eye, direction);

    device->SetTransform(D3DTS_WORLD, &world);
    device->SetFVF(kTreeVertexFormat);
    // Culling is off so strips and cards show from both sides. The alpha test keeps only texels
    // with alpha above 80, cutting leaf shapes without blending. The colour is texture times lit
    // diffuse, and the alpha comes from the texture.
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_COLORVERTEX, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 80);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    // A flat colour of 0 means normal textured drawing. SetFlatColourStates runs after the stage
    // setup, so anything it sets replaces those states.
    if (flatColour != 0) SetFlatColourStates(device, flatColour, highlight);

    // Each part is drawn only when it has both vertices and a texture. Fronds use the leaf
    // texture.
    if (!branchVertices.empty() && branchTexture != nullptr) {
        device->SetTexture(0, branchTexture);
        DrawList(device, branchVertices);
    }
    if (!frondVertices.empty() && leafTexture != nullptr) {
        device->SetTexture(0, leafTexture);
        DrawList(device, frondVertices);
    }

    // The leaves are fetched again on every draw because SpeedTree turns the cards toward the
    // camera set just above. The list is rebuilt each time, and clear keeps its capacity.
    tree->GetGeometry(geometry, CSpeedTreeRT::LeafGeometry, 0, 0, 0);
    const CSpeedTreeRT::SGeometry::SLeaves& leaves = geometry.Leaves;
    leafVertices.clear();
    leafVertices.reserve(static_cast<std::size_t>(std::max(leaves.LeafCount, 0)) * 6);
    if (leaves.CardCorners != nullptr && leaves.CardTexCoords != nullptr && leaves.CenterCoords != nullptr) {
        // Two triangles per card: corners 0-1-2 and 0-2-3. Each leaf has 4 corners of 3 floats
        // (12) as offsets from its centre, and 4 texture pairs (8). The leaf has one normal, which
        // defaults to up.
        static const int kCorners[6] = {0, 1, 2, 0, 2, 3};
        for (int leaf = 0; leaf < leaves.LeafCount; ++leaf) {
            const float* centreOf = leaves.CenterCoords + 3 * leaf;
            const D3DXVECTOR3 normal =
                leaves.Normals != nullptr ? ToEditorAxes(leaves.Normals + 3 * leaf) : D3DXVECTOR3(0.0f, 1.0f, 0.0f);
            for (int corner : kCorners) {
                const float* c = leaves.CardCorners + 12 * leaf + 3 * corner;
                const float sum[3] = {c[0] + centreOf[0], c[1] + centreOf[1], c[2] + centreOf[2]};
                const D3DXVECTOR3 p = ToEditorAxes(sum);
                const float* uv = leaves.CardTexCoords + 8 * leaf + 2 * corner;
                leafVertices.push_back({p.x, p.y, p.z, normal.x, normal.y, normal.z, uv[0], uv[1]});
            }
        }
    }
    if (!leafVertices.empty() && leafTexture != nullptr) {
        device->SetTexture(0, leafTexture);
        DrawList(device, leafVertices);
    }
    // Only the alpha test is switched back off; every other state stays as Draw set it.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
}

// The eye orbits the tree's centre at 3.1 radii times zoom. Yaw 0 with pitch 0 puts it at centre
// plus (0,0,d). A viewport height below 2 is treated as 1 to keep the aspect finite. The near
// plane is 1% of the radius, at least 0.1, and the far plane is 100 radii.
void TreeModel::DrawPreview(IDirect3DDevice9* device, const D3DVIEWPORT9& viewport, float yaw, float pitch,
                            float zoom) {
    if (device == nullptr) return;
    const float d = radius * 3.1f * zoom;
    const D3DXVECTOR3 eye = centre + D3DXVECTOR3(-d * std::cos(pitch) * std::sin(yaw), d * std::sin(pitch),
                                                 d * std::cos(pitch) * std::cos(yaw));
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtRH(&view, &eye, &centre, &up);
    const float height = viewport.Height < 2 ? 1.0f : static_cast<float>(viewport.Height);
    D3DXMatrixPerspectiveFovRH(&projection, D3DX_PI / 4.0f, static_cast<float>(viewport.Width) / height,
                               std::max(radius * 0.01f, 0.1f), radius * 100.0f);
    device->SetViewport(&viewport);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // Lighting is a grey ambient plus one white directional light on a white material.
    device->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_ARGB(255, 0x6E, 0x6E, 0x6E));
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = {-0.4f, -0.7f, 0.4f};
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    D3DMATERIAL9 material{};
    material.Diffuse = material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    device->SetMaterial(&material);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    D3DXVECTOR3 direction = centre - eye;
    D3DXVec3Normalize(&direction, &direction);
    // The tree is drawn at the origin with no tilt and flat colour 0, so it shows textured. Its
    // centre then lands on the look-at point.
    SetTreeCamera(eye, direction);
    Draw(device, D3DXVECTOR3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f, 0, false);
}

// The centre is in the model's own axes, so it is rotated as Draw rotates before the position is
// added. Rotation leaves the radius unchanged.
bool TreeModel::IsVisible(const D3DXMATRIX& view, const D3DXMATRIX& projection, const D3DXVECTOR3& position,
                          float tiltX, float tiltY, float heading) const {
    const D3DXMATRIX rotation = TreeRotation(tiltX, tiltY, heading);
    D3DXVECTOR3 turned;
    D3DXVec3TransformNormal(&turned, &centre, &rotation);
    return SphereInFrustum(view, projection, turned + position, radius);
}

}  // namespace qor
