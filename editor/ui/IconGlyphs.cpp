// The vector icons: one-pixel lines and outlines, drawn every frame in the UI colours.

#include "editor/ui/IconGlyphs.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "editor/app/EditorApp.h"
#include "editor/ui/UiPalette.h"

namespace qor {

namespace {

// Stroke colour PaintIconGlyph gives the icon when the button is disabled, in place of
// UiPalette::Accent.
constexpr std::uint32_t kDisabledIcon = 0xFF626D7E;

using Point = std::pair<float, float>;

// Lets each icon be written in its own 16 x 16 coordinates: every point is offset by (x0, y0) and
// drawn on the canvas in one fixed colour.
class Shape {
public:
    Shape(GlyphCanvas& canvas, float x0, float y0, std::uint32_t colour)
        : canvas_(canvas), x0_(x0), y0_(y0), colour_(colour) {}
    void Line(Point a, Point b) { canvas_.Line(x0_ + a.first, y0_ + a.second, x0_ + b.first, y0_ + b.second, colour_); }
    // Draws one segment between each pair of neighbouring points, so zero or one point draws
    // nothing. A closed outline must repeat its first point at the end, as kinds 2, 13 and 16 do.
    // `previous` points into the initializer list's array, which lives for the whole call.
    void Path(std::initializer_list<Point> points) {
        const Point* previous = nullptr;
        for (const Point& point : points) {
            if (previous != nullptr) Line(*previous, point);
            previous = &point;
        }
    }
    // `a` is the top-left and `b` the bottom-right corner, both relative to the icon origin.
    void Frame(Point a, Point b) {
        canvas_.Frame(UiRect{x0_ + a.first, y0_ + a.second, x0_ + b.first, y0_ + b.second}, colour_);
    }

private:
    GlyphCanvas& canvas_;
    float x0_;
    float y0_;
    std::uint32_t colour_;
};

// Draws a toothed outer ring and a small inner circle around the centre (8, 8), each as 32
// segments of pi/16. The outer radius follows i % 4: points 0 and 1 lie at 8 and points 2 and 3 at
// 6. Segment 0 is a tooth top, 1 a falling flank, 2 a valley and 3 a rising flank, so 32 / 4 gives
// 8 teeth. The last segment ends at i + 1 = 32, where 32 % 4 == 0 gives radius 8 at angle 2 pi,
// which closes the ring on point 0.
void DrawGear(Shape& shape) {
    constexpr float kPi = 3.14159265358979f;
    const auto radius = [](int i) { return (i % 4 == 0 || i % 4 == 1) ? 8.0f : 6.0f; };
    for (int i = 0; i < 32; ++i) {
        const float a = static_cast<float>(i) * kPi / 16.0f;
        const float b = static_cast<float>(i + 1) * kPi / 16.0f;
        shape.Line({8.0f + radius(i) * std::cos(a), 8.0f + radius(i) * std::sin(a)},
                   {8.0f + radius(i + 1) * std::cos(b), 8.0f + radius(i + 1) * std::sin(b)});
        shape.Line({8.0f + 2.5f * std::cos(a), 8.0f + 2.5f * std::sin(a)},
                   {8.0f + 2.5f * std::cos(b), 8.0f + 2.5f * std::sin(b)});
    }
}

}  // namespace

// Kinds without a case, including 6, 7 and 10, draw nothing. The points of kinds 13, 14 and 15
// reach 0 or 16, the edges of the 16 x 16 box, while the other kinds stay within 1 to 15.
void DrawIconShape(GlyphCanvas& canvas, int kind, float x0, float y0, std::uint32_t colour) {
    Shape s(canvas, x0, y0, colour);
    switch (kind) {
        case 0:
            DrawGear(s);
            break;
        case 1:
            s.Frame({3, 1}, {13, 15});
            s.Line({6, 6}, {10, 6});
            s.Line({8, 4}, {8, 8});
            s.Line({6, 11}, {10, 11});
            break;
        case 2:
            s.Path({{1, 3}, {5, 1}, {11, 4}, {15, 2}, {15, 13}, {11, 15}, {5, 12}, {1, 14}, {1, 3}});
            s.Line({5, 1}, {5, 12});
            s.Line({11, 4}, {11, 15});
            break;
        case 3:
            s.Frame({3, 5}, {13, 15});
            s.Path({{3, 5}, {8, 1}, {13, 5}});
            s.Line({8, 1}, {8, 11});
            s.Line({3, 5}, {8, 11});
            s.Line({13, 5}, {8, 11});
            break;
        case 4:
            s.Frame({1, 1}, {15, 15});
            s.Frame({4, 1}, {11, 6});
            s.Frame({4, 10}, {12, 15});
            break;
        case 5:
            s.Frame({1, 7}, {10, 15});
            s.Line({8, 1}, {15, 1});
            s.Line({15, 1}, {15, 8});
            s.Line({15, 1}, {6, 10});
            break;
        case 8:
            s.Frame({1, 1}, {15, 15});
            s.Line({1, 8}, {15, 8});
            s.Line({8, 1}, {8, 15});
            break;
        case 9:
            s.Frame({1, 1}, {15, 15});
            s.Path({{5, 5}, {8, 3}, {11, 5}, {11, 7}, {8, 9}, {8, 11}});
            s.Line({8, 13}, {8, 14});
            break;
        case 11:
            s.Path({{2, 14}, {12, 4}, {10, 1}, {15, 1}, {15, 6}, {12, 4}});
            break;
        case 12:
            s.Frame({5, 1}, {11, 7});
            s.Line({8, 8}, {2, 11});
            s.Line({8, 8}, {14, 11});
            s.Line({2, 11}, {2, 15});
            s.Line({14, 11}, {14, 15});
            break;
        case 13:
            s.Path({{8, 0}, {10, 6}, {16, 8}, {10, 10}, {8, 16}, {6, 10}, {0, 8}, {6, 6}, {8, 0}});
            break;
        case 14:
            s.Path({{2, 15}, {12, 5}, {10, 3}, {0, 13}, {2, 15}});
            s.Line({12, 0}, {12, 3});
            s.Line({15, 3}, {16, 3});
            s.Line({5, 0}, {6, 2});
            s.Line({14, 8}, {16, 10});
            break;
        case 15:
            s.Path({{8, 1}, {2, 8}, {5, 8}, {1, 13}, {15, 13}, {11, 8}, {14, 8}, {8, 1}});
            s.Line({8, 13}, {8, 16});
            break;
        case 16:
            s.Path({{2, 5}, {5, 2}, {12, 3}, {15, 7}, {15, 11}, {12, 14}, {5, 13}, {2, 9}, {2, 5}});
            s.Line({0, 4}, {2, 8});
            s.Line({2, 8}, {6, 6});
            break;
        default:  // 6, 7, 10 and unknown kinds: button and label only
            break;
    }
}

LabelForm PaintIconGlyph(GlyphCanvas& canvas, const UiRect& rect, const std::wstring& label, int kind,
                         bool highlighted, bool enabled) {
    // A zero or negative width draws nothing at all, not even the button face.
    if (rect.left >= rect.right) return LabelForm::kIconOnly;
    canvas.Button(rect, highlighted, enabled);
    // The label box starts 36 px right of the button's left edge, past the icon, and ends 8 px
    // before its right edge. For a button from 100 to 260 this gives 136 to 252, so FitLabel is
    // asked about 116 px.
    const RECT text{static_cast<LONG>(rect.left) + 36, static_cast<LONG>(rect.top), static_cast<LONG>(rect.right - 8.0f),
                    static_cast<LONG>(rect.bottom)};
    // Kinds 15 and 16 always use the compact font. FitLabel then reports kOwn when that font fits.
    const bool compact = kind == 15 || kind == 16;
    const LabelForm form =
        label.empty() ? LabelForm::kIconOnly : canvas.FitLabel(label, text.right - text.left, compact);
    const bool alone = form == LabelForm::kIconOnly;
    // An icon shown alone is centred: for a button from 100 to 140, x0 = (240 - 16) / 2 = 112, so
    // the icon spans 112 to 128. With a label the icon sits 12 px from the left edge. It is always
    // centred vertically.
    const float x0 = alone ? (rect.left + rect.right - 16.0f) / 2.0f : rect.left + 12.0f;
    const float y0 = (rect.top + rect.bottom - 16.0f) / 2.0f;
    DrawIconShape(canvas, kind, x0, y0, enabled ? UiPalette::Accent : kDisabledIcon);
    if (alone) return form;
    // Uses the compact font when the kind requires it or when the fit only worked in the compact
    // font.
    canvas.Label(label, text, enabled ? UiPalette::Text : UiPalette::Muted, compact || form == LabelForm::kCompact);
    return form;
}

namespace {

// Routes GlyphCanvas calls to EditorApp's drawing functions. It holds a reference to the app, so
// it lives only for one DrawIconGlyph call.
class AppCanvas : public GlyphCanvas {
public:
    explicit AppCanvas(EditorApp& app) : app_(app) {}
    void Button(const UiRect& rect, bool highlighted, bool enabled) override {
        // The button is drawn without text because PaintIconGlyph draws the label itself, in the
        // box to the right of the icon.
        app_.DrawButton(rect, std::wstring(), highlighted, enabled, false);
    }
    void Line(float x1, float y1, float x2, float y2, std::uint32_t colour) override {
        app_.DrawLine(x1, y1, x2, y2, colour);
    }
    void Frame(const UiRect& rect, std::uint32_t colour) override { app_.DrawFrameRect(rect, colour, 1.0f); }
    void Label(const std::wstring& text, const RECT& rect, std::uint32_t colour, bool compact) override {
        app_.DrawUiText(text, rect, colour, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER, !compact, compact);
    }
    LabelForm FitLabel(const std::wstring& text, int width, bool compact) override {
        // Replaces the base class default, which always answers kOwn, with the application's
        // measurement in its interface fonts.
        return app_.FitUiLabel(text, width, compact);
    }

private:
    EditorApp& app_;
};

}  // namespace

// `active` is passed on as the highlighted state of the button face.
LabelForm DrawIconGlyph(EditorApp& app, const UiRect& rect, const std::wstring& label, int kind, bool active,
                        bool enabled) {
    AppCanvas canvas(app);
    return PaintIconGlyph(canvas, rect, label, kind, active, enabled);
}

}  // namespace qor
