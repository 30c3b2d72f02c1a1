#pragma once
// The flat-colour states shared by models and trees: one colour for every pixel (pick
// buffers, shadow casters), or blended over the scene as a highlight.

#include <d3d9.h>

namespace qor {

// Lighting and fog off, the colour from the texture factor, the z test on; a blended
// (highlight) draw mixes 112/255 of the colour over the scene without writing depth and is
// pulled slightly towards the camera.
void SetFlatColourStates(IDirect3DDevice9* device, D3DCOLOR flatColour, bool blended);

}  // namespace qor
