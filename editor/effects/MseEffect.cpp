#include "editor/effects/MseEffect.h"

namespace qor {

MseEffect::~MseEffect() = default;
bool MseEffect::Load(IDirect3DDevice9*, const std::wstring&, const std::wstring&) { return false; }
void MseEffect::DrawAt(IDirect3DDevice9*, const D3DXMATRIX&, const D3DXVECTOR3&, float, float, float, float, D3DCOLOR,
                       bool) {}
float MseEffect::DisplayRadius() const { return baseDisplayRadius; }
void MseEffect::SetAdjustment(const EffectAdjustment& value) { adjustment = value; }

std::unique_ptr<MseEffect> MakeMseEffect() { return std::make_unique<MseEffect>(); }

}  // namespace qor
