// Immediate-mode primitives of the painted interface: pre-transformed vertices drawn with
// DrawPrimitiveUP, each primitive setting its own stage 0 states. Blending, depth and
// lighting states belong to the caller.

#include <cmath>

#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/ui/Toolbar.h"
#include "editor/ui/UiPalette.h"

namespace qor {

namespace {

// Pre-transformed vertices: x and y are screen pixels, and rhw 1 skips the device's transforms.
struct ColourVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
struct TexturedVertex {
    float x, y, z, rhw;
    float u, v;
};
constexpr DWORD kColourFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr DWORD kTexturedFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;

// Unbinds the texture and takes colour and alpha from the vertex diffuse. Each colour primitive
// calls this because DrawTexturedQuad changes these stage 0 states.
void SelectDiffuse(IDirect3DDevice9* device) {
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetFVF(kColourFvf);
}

// The casts drop the fractional part of each edge.
RECT IntegerRect(const UiRect& rect) {
    return RECT{static_cast<LONG>(rect.left), static_cast<LONG>(rect.top), static_cast<LONG>(rect.right),
                static_cast<LONG>(rect.bottom)};
}

}  // namespace

void EditorApp::DrawLine(float x1, float y1, float x2, float y2, D3DCOLOR colour) {
    if (Device == nullptr) return;
    SelectDiffuse(Device);
    const ColourVertex line[2] = {{x1, y1, 0.0f, 1.0f, colour}, {x2, y2, 0.0f, 1.0f, colour}};
    Device->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(ColourVertex));
}

void EditorApp::DrawFilledRect(const UiRect& rect, D3DCOLOR colour) {
    if (Device == nullptr) return;
    SelectDiffuse(Device);
    // The vertex order top-left, top-right, bottom-left, bottom-right lets the two strip triangles
    // cover the whole rectangle.
    const ColourVertex strip[4] = {{rect.left, rect.top, 0.0f, 1.0f, colour},
                                   {rect.right, rect.top, 0.0f, 1.0f, colour},
                                   {rect.left, rect.bottom, 0.0f, 1.0f, colour},
                                   {rect.right, rect.bottom, 0.0f, 1.0f, colour}};
    Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(ColourVertex));
}

// The four bands lie inside the rectangle and overlap at the corners. For example, a rectangle
// from 0 to 100 with thickness 1 gets a top band at 0..1 and a bottom band at 99..100.
void EditorApp::DrawFrameRect(const UiRect& rect, D3DCOLOR colour, float thickness) {
    const float l = rect.left, t = rect.top, r = rect.right, b = rect.bottom, th = thickness;
    DrawFilledRect(UiRect{l, t, r, t + th}, colour);
    DrawFilledRect(UiRect{l, b - th, r, b}, colour);
    DrawFilledRect(UiRect{l, t, l + th, b}, colour);
    DrawFilledRect(UiRect{r - th, t, r, b}, colour);
}

// u and v are the right and bottom texture coordinates, so only that top-left share of the texture
// fills the rectangle. The texture is unbound afterwards so later primitives do not sample it.
void EditorApp::DrawTexturedQuad(const UiRect& rect, IDirect3DTexture9* texture, float u, float v) {
    if (Device == nullptr || texture == nullptr) return;
    Device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    Device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    Device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    Device->SetTexture(0, texture);
    Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    Device->SetFVF(kTexturedFvf);
    // Shifted half a pixel so that texels meet pixels.
    const float l = rect.left - 0.5f, t = rect.top - 0.5f, r = rect.right - 0.5f, b = rect.bottom - 0.5f;
    const TexturedVertex strip[4] = {{l, t, 0.0f, 1.0f, 0.0f, 0.0f},
                                     {r, t, 0.0f, 1.0f, u, 0.0f},
                                     {l, b, 0.0f, 1.0f, 0.0f, v},
                                     {r, b, 0.0f, 1.0f, u, v}};
    Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(TexturedVertex));
    Device->SetTexture(0, nullptr);
}

void EditorApp::DrawUiText(const std::wstring& text, const RECT& rect, D3DCOLOR colour, UINT flags, bool small,
                           bool compact, const std::vector<std::wstring>& names) {
    const std::wstring shown = TranslateAroundNames(text, names);
    // Too wide or too tall for its box in its own font, a text is drawn in the next smaller one.
    const UiFontKind kind = FittingFontKind(shown, rect, flags, FontKindOf(small, compact));
    // The optional seam gets the final text, flags and font before the texture lookup. DT_NOPREFIX
    // makes an ampersand draw as itself.
    if (UiTextDrawnSeam) UiTextDrawnSeam(shown, rect, flags | DT_NOPREFIX, kind);
    const TextTexture* entry = GetTextTexture(shown, rect, colour, flags | DT_NOPREFIX, kind == UiFontKind::Small,
                                              kind == UiFontKind::Compact);
    // Without a text texture nothing is drawn.
    if (entry == nullptr || entry->texture == nullptr) return;
    const UiRect box{static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right),
                     static_cast<float>(rect.bottom)};
    DrawTexturedQuad(box, entry->texture, entry->u, entry->v);
}

void EditorApp::DrawButton(const UiRect& rect, const std::wstring& label, bool active, bool enabled, bool compact,
                           const std::vector<std::wstring>& names) {
    DrawFilledRect(rect, active ? UiPalette::Active : UiPalette::Button);
    DrawFrameRect(rect, active ? UiPalette::Accent : UiPalette::Border, 1.0f);
    if (label.empty()) return;
    // A button without a label is drawn as its fill and frame only.
    DrawUiText(label, IntegerRect(rect), enabled ? UiPalette::Text : UiPalette::Muted, 0x25, !compact, compact, names);
}

void EditorApp::DrawUndoRedoButton(const UiRect& rect, bool redo, bool enabled) {
    DrawButton(rect, std::wstring(), false, enabled, false);
    const wchar_t* const text = redo ? L"Redo" : L"Undo";
    // The label starts 24 pixels right of the button's left edge, leaving room for the arrow.
    const RECT label{static_cast<LONG>(rect.left) + 24, static_cast<LONG>(rect.top), static_cast<LONG>(rect.right),
                     static_cast<LONG>(rect.bottom)};
    // A label without room leaves the arrow alone in the middle and becomes its tooltip.
    const bool alone = FitUiLabel(text, label.right - label.left, true) == LabelForm::kIconOnly;
    // The tooltip is set to the text only when the arrow stands alone, and it is cleared
    // otherwise.
    SetToolbarTip(redo ? kRedoButton : kUndoButton, alone ? text : L"");
    const D3DCOLOR arrow = enabled ? UiPalette::Accent : UiPalette::Muted;
    const float cx = alone ? (rect.left + rect.right) / 2.0f : rect.left + 13.0f;
    const float cy = (rect.top + rect.bottom) / 2.0f;
    const float s = redo ? -1.0f : 1.0f;
    // The arc has radius 6 and is made of 14 segments of 0.22 rad each, from -2.1 rad to 0.98 rad.
    // Setting s to -1 mirrors it horizontally for Redo.
    for (int i = 0; i < 14; ++i) {
        const float a = 0.22f * static_cast<float>(i) - 2.1f;
        const float b = a + 0.22f;
        DrawLine(cx + s * 6.0f * std::cos(a), cy + 6.0f * std::sin(a), cx + s * 6.0f * std::cos(b),
                 cy + 6.0f * std::sin(b), arrow);
    }
    // The arrowhead's corner, at (cx - 3s, cy - 5), lies near the arc's start at cos(-2.1) ≈ -0.50
    // and sin(-2.1) ≈ -0.86, which gives (cx - 3.03s, cy - 5.18). The two strokes form the point
    // there.
    DrawLine(cx - 3.0f * s, cy - 5.0f, cx - 7.0f * s, cy - 5.0f, arrow);
    DrawLine(cx - 3.0f * s, cy - 5.0f, cx - 3.0f * s, cy - 9.0f, arrow);
    if (!alone) DrawUiText(text, label, enabled ? UiPalette::Text : UiPalette::Muted, 0x24, false, true);
}

}  // namespace qor
