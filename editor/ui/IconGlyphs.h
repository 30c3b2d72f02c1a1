#pragma once
// The line icons of the header toolbar and the tree buttons, drawn through a small set of
// primitives so that what a button draws can be followed without a device.

#include <windows.h>

#include <cstdint>
#include <string>

#include "editor/ui/TextTextures.h"
#include "editor/ui/UiRect.h"

namespace qor {

class EditorApp;

// What an icon button draws with: the application's primitives, or a recording.
class GlyphCanvas {
public:
    virtual ~GlyphCanvas() = default;
    virtual void Button(const UiRect& rect, bool highlighted, bool enabled) = 0;
    virtual void Line(float x1, float y1, float x2, float y2, std::uint32_t colour) = 0;
    // A one-pixel outline.
    virtual void Frame(const UiRect& rect, std::uint32_t colour) = 0;
    // Translated, one line, vertically centred, ellipsis at the end; small or compact font.
    virtual void Label(const std::wstring& text, const RECT& rect, std::uint32_t colour, bool compact) = 0;
    // How the label fits `width` pixels; a canvas that cannot measure keeps its own font.
    virtual LabelForm FitLabel(const std::wstring& /*text*/, int /*width*/, bool /*compact*/) {
        return LabelForm::kOwn;
    }
};

// The 16 x 16 shape of `kind` at (x0, y0); kinds without a shape draw nothing.
void DrawIconShape(GlyphCanvas& canvas, int kind, float x0, float y0, std::uint32_t colour);

// The button face, the icon and the label (when not empty and it has room: else the icon is
// centred alone); nothing for an empty rectangle. Returns how the label was shown.
LabelForm PaintIconGlyph(GlyphCanvas& canvas, const UiRect& rect, const std::wstring& label, int kind, bool highlighted,
                    bool enabled);

}  // namespace qor
