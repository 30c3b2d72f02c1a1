// The effect editor's slider scale, hex field, HSV conversion, framing and presets file.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/effects/EffectEditorValues.h"

namespace qor {
namespace {

// Checks the value helpers behind the effect editor without opening a window. It covers the
// exponential size slider and its percent labels, hex colour parsing and formatting, and HSV to
// RGB and back. It also covers fitting drawn pixel bounds into the camera, and reading and writing
// the colour presets text. Each test walks a table of cases. Where two functions form a pair, it
// checks that one undoes the other, such as position to factor and back, or presets formatted and
// then merged again.
TEST(EffectEditorValues, SliderScaleAndLabels) {
    struct Case {
        int position;
        float factor;
        const wchar_t* label;
    };
    // Position 500 gives 0.632, the geometric mean of the ends 0.05 and 8 (the square root of
    // 0.4), so the scale is exponential rather than linear.
    const Case cases[] = {{0, 0.05f, L"5 %"}, {1000, 8.0f, L"800 %"}, {500, 0.632f, L"63 %"}};
    for (const Case& c : cases) {
        EXPECT_NEAR(EffectSliderFactor(c.position), c.factor, 0.0006f) << c.position;
        // Every table position must survive the trip through the factor and back, so the rounding
        // of positions matches the factor curve.
        EXPECT_EQ(EffectSliderPosition(EffectSliderFactor(c.position)), c.position);
        EXPECT_EQ(EffectPercentLabel(EffectSliderFactor(c.position)), c.label);
    }
    EXPECT_EQ(EffectPercentLabel(1.0f), L"100 %");
    // Factor 1 lands at 590 rather than 500 because the scale is exponential; factors beyond 0.05
    // to 8 clamp to the ends 0 and 1000.
    EXPECT_EQ(EffectSliderPosition(1.0f), 590);
    EXPECT_EQ(EffectSliderPosition(100.0f), 1000);
    EXPECT_EQ(EffectSliderPosition(0.001f), 0);
}

TEST(EffectEditorValues, HexColourTable) {
    struct Case {
        const wchar_t* text;
        bool ok;
    };
    // Only exactly six hex digits are accepted, with one optional leading '#', in either case; too
    // few or too many digits, a doubled '#', a non-hex digit and empty text all fail.
    const Case cases[] = {{L"ff8000", true}, {L"#FF8000", true}, {L"#FF80", false}, {L"##FF8000", false},
                          {L"#FF800G", false}, {L"", false}, {L"#FF80000", false}};
    for (const Case& c : cases) {
        float r = -1, g = -1, b = -1;
        EXPECT_EQ(ParseHexColour(c.text, r, g, b), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(r, 1.0f);
            // 0x80 over 255 is 0.50196, hence the tolerance; formatting rounds it back to 80 and
            // writes upper case with a leading '#'.
            EXPECT_NEAR(g, 0.502f, 0.001f);
            EXPECT_FLOAT_EQ(b, 0.0f);
            EXPECT_EQ(FormatHexColour(r, g, b), L"#FF8000");
        } else {
            // A failed parse leaves the output channels untouched.
            EXPECT_EQ(r, -1.0f);
        }
    }
    EXPECT_EQ(FormatHexColour(1, 1, 1), L"#FFFFFF");
}

TEST(EffectEditorValues, HsvTables) {
    struct Case {
        float h, s, v, r, g, b;
    };
    // Hue runs from 0 to 1: 1/3 is green, 2/3 blue and 0.99999 still red. In the last case hue
    // 0.25 sits halfway through the yellow-to-green sector, so red is 0.5 × (1 − 0.5 × 0.5) =
    // 0.375, green is v = 0.5 and blue is v × (1 − s) = 0.25.
    const Case cases[] = {{0, 1, 1, 1, 0, 0},         {1.0f / 3, 1, 1, 0, 1, 0}, {2.0f / 3, 1, 1, 0, 0, 1},
                          {0.99999f, 1, 1, 1, 0, 0}, {0.5f, 0, 1, 1, 1, 1},      {0.25f, 0.5f, 0.5f, 0.375f, 0.5f, 0.25f}};
    for (const Case& c : cases) {
        float r, g, b;
        HsvToRgb(c.h, c.s, c.v, r, g, b);
        EXPECT_NEAR(r, c.r, 0.0002f) << c.h;
        EXPECT_NEAR(g, c.g, 0.0002f) << c.h;
        EXPECT_NEAR(b, c.b, 0.0002f) << c.h;
        // A grey has no hue of its own, so the round trip is checked only for saturated colours;
        // hues are compared modulo 1.
        if (c.s > 0) {
            float h = -1, s = -1, v = -1;
            RgbToHsv(r, g, b, h, s, v);
            EXPECT_NEAR(std::fmod(h, 1.0f), std::fmod(c.h, 1.0f), 0.0002f);
            EXPECT_NEAR(s, c.s, 0.0001f);
            EXPECT_NEAR(v, c.v, 0.0001f);
        }
    }
    // A grey keeps the hue; black keeps the saturation too.
    float h = 0.3f, s = 0.7f, v = 0.0f;
    // h, s and v are in-out arguments; their prior values show what RgbToHsv leaves in place.
    RgbToHsv(1, 1, 1, h, s, v);
    EXPECT_FLOAT_EQ(h, 0.3f);
    EXPECT_FLOAT_EQ(s, 0.0f);
    EXPECT_FLOAT_EQ(v, 1.0f);
    s = 0.7f;
    RgbToHsv(0, 0, 0, h, s, v);
    EXPECT_FLOAT_EQ(h, 0.3f);
    EXPECT_FLOAT_EQ(s, 0.7f);
    EXPECT_FLOAT_EQ(v, 0.0f);
}

TEST(EffectEditorValues, FramingFromBounds) {
    EffectFraming framing;
    // Half-size content centred: the zoom halves and the camera does not move.
    ASSERT_TRUE(FrameEffectBounds(130, 269, 122, 251, 100.0f, framing));
    EXPECT_FLOAT_EQ(framing.zoomFactor, 0.5f);
    // Bounds are inclusive pixel ranges on the 400 by 374 canvas. The centre of 130..269 is 199.5
    // and that of 122..251 is 186.5, the same as the canvas centre, so right and up stay 0.
    EXPECT_NEAR(framing.right, 0.0f, 1e-4f);
    EXPECT_NEAR(framing.up, 0.0f, 1e-4f);
    ASSERT_TRUE(FrameEffectBounds(0, 399, 0, 373, 100.0f, framing));
    // Content filling the whole canvas, 374 rows tall, gives 374/260, about 1.44, so the factor
    // grows with the content's size.
    EXPECT_NEAR(framing.zoomFactor, 374.0f / 260.0f, 1e-5f);
    // Content in the top right corner moves the camera right and up.
    ASSERT_TRUE(FrameEffectBounds(300, 399, 0, 99, 100.0f, framing));
    EXPECT_GT(framing.right, 0.0f);
    // Rows 0..99 are the top of the picture: pixel y grows downward while up grows upward.
    EXPECT_GT(framing.up, 0.0f);
    // Bounds that are one pixel wide or one pixel high are refused.
    EXPECT_FALSE(FrameEffectBounds(10, 10, 0, 50, 100.0f, framing));
    EXPECT_FALSE(FrameEffectBounds(0, 50, 20, 20, 100.0f, framing));
}

TEST(EffectEditorValues, PresetsFileLinesAndBytes) {
    std::vector<EffectColorPreset> presets = BuiltInEffectColorPresets();
    // The six built-in presets are the starting list the file merges into.
    ASSERT_EQ(presets.size(), 6u);
    const std::string file =
        "Feuer\t0.5 0.25 1\r\n"          // replaces the built-in, keeps its place
        "Neu\t1 0 0.5 trailing\r\n"      // appended
        "kein Tab 1 1 1\r\n"             // no tab
        "\t1 1 1\r\n"                    // empty name
        "Zu hell\t1.5 0 0\r\n"           // out of range
        "Nan\tnan 0 0\r\n"               // not finite
        "Kurz\t1 1\r\n"                  // two numbers
        "\xff\xfe\t1 1 1\n"              // invalid UTF-8
        "Letzte\t0 0 0";                  // no line end
    // Of the nine lines only Feuer, Neu and Letzte are kept. A known name is replaced in place, a
    // new one is appended, and each bad line is skipped without stopping the merge.
    MergeEffectColorPresets(file, presets);
    // 6 built-ins plus Neu and Letzte give 8.
    ASSERT_EQ(presets.size(), 8u);
    EXPECT_EQ(presets[1].name, L"Feuer");
    EXPECT_FLOAT_EQ(presets[1].green, 0.25f);
    EXPECT_EQ(presets[6].name, L"Neu");
    EXPECT_FLOAT_EQ(presets[6].blue, 0.5f);
    EXPECT_EQ(presets[7].name, L"Letzte");

    std::vector<EffectColorPreset> two = {{L"Wei\u00df", 1, 1, 1}, {L"a", 0.5f, 0.12f, 0}};
    // Each line is the name as UTF-8, a tab, three numbers separated by spaces, and CRLF; 0.12f is
    // printed as 0.119999997 so the float reads back exactly.
    EXPECT_EQ(FormatEffectColorPresets(two), "Wei\xc3\x9f\t1 1 1\r\na\t0.5 0.119999997 0\r\n");
    std::vector<EffectColorPreset> back;
    // Merging into an empty list appends every line in order.
    MergeEffectColorPresets(FormatEffectColorPresets(two), back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].name, two[0].name);
    EXPECT_FLOAT_EQ(back[1].green, 0.12f);

    // Names need 1 to 64 characters and no tab, which is the file's separator.
    EXPECT_TRUE(IsValidEffectPresetName(std::wstring(64, L'x')));
    EXPECT_FALSE(IsValidEffectPresetName(std::wstring(65, L'x')));
    EXPECT_FALSE(IsValidEffectPresetName(L""));
    EXPECT_FALSE(IsValidEffectPresetName(L"a\tb"));
}

}  // namespace
}  // namespace qor
