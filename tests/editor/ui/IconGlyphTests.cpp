// The icon buttons, followed through a recording of what they draw.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/ui/IconGlyphs.h"

namespace qor {
namespace {

// Records every call a GlyphCanvas receives, in order, so tests can check what PaintIconGlyph and
// DrawIconShape draw without a device. Each call becomes one Item tagged by a letter, and Count
// tallies the items with one letter. The tests read an icon's position from its first frame or
// line. They rely on PaintIconGlyph putting the button first and the label last.
struct Recording : GlyphCanvas {
    struct Item {
        char what;  // 'B'utton, 'L'ine, 'F'rame, 'T'ext
        float x1, y1, x2, y2;
        std::uint32_t colour;
        std::wstring text;
        bool flag;  // highlighted for a button, compact for a label
    };
    std::vector<Item> items;
    void Button(const UiRect& r, bool highlighted, bool) override {
        items.push_back({'B', r.left, r.top, r.right, r.bottom, 0, {}, highlighted});
    }
    void Line(float x1, float y1, float x2, float y2, std::uint32_t colour) override {
        items.push_back({'L', x1, y1, x2, y2, colour, {}, false});
    }
    void Frame(const UiRect& r, std::uint32_t colour) override {
        items.push_back({'F', r.left, r.top, r.right, r.bottom, colour, {}, false});
    }
    void Label(const std::wstring& text, const RECT& r, std::uint32_t colour, bool compact) override {
        items.push_back({'T', static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                         static_cast<float>(r.bottom), colour, text, compact});
    }
    std::size_t Count(char what) const {
        std::size_t n = 0;
        for (const Item& item : items) n += item.what == what ? 1 : 0;
        return n;
    }
};

TEST(IconGlyphs, TheIconSitsCentredAloneAndBesideItsLabel) {
    // The new-document frame (3,1)-(13,15) shows where the origin lies.
    Recording centred;
    // A 40 x 32 rect with no text, so the 16-pixel icon is centred: its origin is (100 + 12, 10 +
    // 8), from (40 - 16) / 2 and (32 - 16) / 2.
    PaintIconGlyph(centred, UiRect{100, 10, 140, 42}, L"", 1, false, true);
    // The button, then kind 1's single frame and three lines, as its shape counts in the table
    // below give.
    ASSERT_EQ(centred.items.size(), 5u);
    EXPECT_EQ(centred.items[0].what, 'B');
    EXPECT_EQ(centred.items[1].what, 'F');
    EXPECT_FLOAT_EQ(centred.items[1].x1, 112 + 3);
    EXPECT_FLOAT_EQ(centred.items[1].y1, 18 + 1);
    EXPECT_FLOAT_EQ(centred.items[1].x2, 112 + 13);
    EXPECT_EQ(centred.items[1].colour, 0xFF1FCF9Du);
    EXPECT_EQ(centred.Count('T'), 0u);

    Recording labelled;
    // With a label, the icon sits 12 from the left edge (112.5 here). The label runs from 136 to 8
    // short of the right edge, 212, in whole pixels because it is an int RECT.
    PaintIconGlyph(labelled, UiRect{100.5f, 10, 220, 42}, L"Neue Map", 1, true, true);
    ASSERT_EQ(labelled.items.size(), 6u);
    EXPECT_TRUE(labelled.items[0].flag);
    EXPECT_FLOAT_EQ(labelled.items[1].x1, 112.5f + 3);
    const Recording::Item& text = labelled.items.back();
    EXPECT_EQ(text.what, 'T');
    EXPECT_EQ(text.text, L"Neue Map");
    EXPECT_FLOAT_EQ(text.x1, 136);
    EXPECT_FLOAT_EQ(text.x2, 212);
    EXPECT_EQ(text.colour, 0xFFE1E8F0u);
    EXPECT_FALSE(text.flag);
}

TEST(IconGlyphs, DisabledColoursAndKindsWithoutAnIcon) {
    Recording disabled;
    // Kind 15 drawn disabled: all eight lines take the dim line colour, and the label takes the
    // dim text colour.
    PaintIconGlyph(disabled, UiRect{0, 0, 120, 30}, L"Gleiche B\u00e4ume", 15, false, false);
    EXPECT_EQ(disabled.Count('L'), 8u);
    for (const auto& item : disabled.items) {
        if (item.what == 'L') {
            EXPECT_EQ(item.colour, 0xFF626D7Eu);
        }
    }
    EXPECT_EQ(disabled.items.back().colour, 0xFF8E9CAEu);
    EXPECT_TRUE(disabled.items.back().flag);  // the tree buttons use the compact font

    // These kinds have no icon, so only the button and its label are drawn.
    for (int kind : {6, 7, 10, 17}) {
        Recording plain;
        PaintIconGlyph(plain, UiRect{0, 0, 120, 30}, L"Undo", kind, false, true);
        ASSERT_EQ(plain.items.size(), 2u) << kind;
        EXPECT_EQ(plain.items[0].what, 'B');
        EXPECT_EQ(plain.items[1].what, 'T');
    }

    Recording squeezed;
    // Zero width and then negative width: nothing is drawn, not even the button.
    PaintIconGlyph(squeezed, UiRect{50, 0, 50, 30}, L"Karten", 2, false, true);
    PaintIconGlyph(squeezed, UiRect{50, 0, 40, 30}, L"", 0, false, true);
    EXPECT_TRUE(squeezed.items.empty());
}

TEST(IconGlyphs, EachShapeDrawsItsLinesAndFrames) {
    struct Case {
        int kind;
        std::size_t lines;
        std::size_t frames;
    };
    const Case cases[] = {{0, 64, 0}, {1, 3, 1},  {2, 10, 0}, {3, 5, 1},  {4, 0, 3},  {5, 3, 1},  {8, 2, 1},
                          {9, 6, 1},  {11, 5, 0}, {12, 4, 1}, {13, 8, 0}, {14, 8, 0}, {15, 8, 0}, {16, 10, 0}};
    for (const Case& c : cases) {
        Recording shape;
        // Scale 1 at the origin. Only counts are checked here, so positions do not matter.
        DrawIconShape(shape, c.kind, 0, 0, 1);
        EXPECT_EQ(shape.Count('L'), c.lines) << c.kind;
        EXPECT_EQ(shape.Count('F'), c.frames) << c.kind;
    }
    // The gear's outer ring: a tooth point at radius 8 on the right, the hub at radius 2.5.
    Recording gear;
    // The origin (100,200) puts the gear's centre at (108,208). The first tooth point lies 8 to
    // the right at 116, the hub 2.5 to the right at 110.5, and item 4 at radius 6, one sixteenth
    // of a turn round.
    DrawIconShape(gear, 0, 100, 200, 1);
    EXPECT_FLOAT_EQ(gear.items[0].x1, 116);
    EXPECT_FLOAT_EQ(gear.items[0].y1, 208);
    EXPECT_FLOAT_EQ(gear.items[1].x1, 110.5f);
    EXPECT_NEAR(gear.items[4].x1, 108 + 6 * std::cos(2 * 3.14159265f / 16), 1e-4);
}

}  // namespace
}  // namespace qor
