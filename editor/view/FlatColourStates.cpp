/*
 * Sets the fixed-function states for drawing one flat colour: no lighting or fog, the texture
 * factor as the only colour source, and a less-or-equal depth test. The blended form trades depth
 * writes for alpha blending by a constant factor.
 */
#include "editor/view/FlatColourStates.h"

#include "editor/view/SectorMesh.h"

namespace qor {

namespace {

constexpr D3DCOLOR kFlatBlendFactor = 0x70707070;  // 112 in all four channels
constexpr float kBlendedDepthBias = -0.00001f;

}  // namespace

void SetFlatColourStates(IDirect3DDevice9* device, D3DCOLOR flatColour, bool blended) {
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, flatColour);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_ZWRITEENABLE, blended ? FALSE : TRUE);
    // When blended, the result is colour × 112/255 + scene × 143/255, because the inverse blend
    // factor is 1 − 112/255.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, blended ? TRUE : FALSE);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_BLENDFACTOR, kFlatBlendFactor);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BLENDFACTOR);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVBLENDFACTOR);
    // The depth bias is passed as float bits. The small negative bias lets a highlight pass the
    // less-or-equal test over the surface it covers.
    device->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(blended ? kBlendedDepthBias : 0.0f));
    device->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, FloatBits(0.0f));
}

}  // namespace qor
