// Text texture keys, the cache's eviction, text rendering and the filled primitives.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/ui/UiPalette.h"
#include "tests/editor/view/OffscreenTarget.h"
#include "tests/editor/app/QuietApp.h"

namespace qor {
namespace {

// Tests the editor's drawing helpers in two ways. Pure functions (the text texture key, the
// texture cache, mouse axis scaling and toolbar states) are called directly. The Primitives
// fixture gives each test a real window and Direct3D device, so drawing calls render into an
// offscreen target whose pixels and cached text textures can be inspected. Text drawing goes
// through GetTextTexture, whose cache is keyed by TextTextureKey, so some tests rebuild that key
// to see which texts a frame produced. Insertions counts every texture made, which shows that an
// unchanged frame makes none.
TEST(TextTextureKey, JoinsTextBoxColourFlagsAndFont) {
    struct Case {
        std::wstring text;
        int width, height;
        D3DCOLOR colour;
        UINT flags;
        UiFontKind kind;
        std::wstring key;
    } cases[] = {
        {L"Karten", 116, 26, 0xFFE1E8F0, 0x825, UiFontKind::Small, L"Karten\x1F" L"116x26:4292995312:2085:s"},
        {L"", 0, 1, 0xFF000000, 0, UiFontKind::Normal, L"\x1F" L"1x1:4278190080:0:n"},
        {L"a", -5, 2, 0, 0x8024, UiFontKind::Compact, L"a\x1F" L"1x2:0:32804:c"},
    };
    for (const Case& c : cases) {
        // The key joins the text, a 0x1F separator, width x height with each raised to at least
        // one (0 and -5 both become 1), then the colour and flags in decimal and a font letter.
        // For example, colour 0xFFE1E8F0 appears as 4292995312 and flags 0x825 as 2085.
        EXPECT_EQ(TextTextureKey(c.text, c.width, c.height, c.colour, c.flags, c.kind), c.key);
    }
    // The key's last letter follows this kind: s, n and c in the table above for Small, Normal and
    // Compact.
    EXPECT_EQ(FontKindOf(true, true), UiFontKind::Compact);
    EXPECT_EQ(FontKindOf(true, false), UiFontKind::Small);
    EXPECT_EQ(FontKindOf(false, false), UiFontKind::Normal);
}

// The cache holds 512 entries. The insertion that finds it full clears every entry before adding
// its own, so the count drops to one rather than losing only the oldest entry.
TEST(TextTextureCache, TheInsertionThatFindsItFullEmptiesItFirst) {
    TextTextureCache cache;
    for (int i = 0; i < 512; ++i) cache.Insert(std::to_wstring(i), TextTexture{});
    EXPECT_EQ(cache.Count(), 512u);
    EXPECT_NE(cache.Find(L"0"), nullptr);
    cache.Insert(L"513th", TextTexture{});
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.Find(L"0"), nullptr);
    EXPECT_NE(cache.Find(L"513th"), nullptr);
    // Insertions counts every insert ever made and is untouched by the clearing, so it reads 513
    // while Count reads 1.
    EXPECT_EQ(cache.Insertions(), 513u);
}

TEST(ScaleMouseAxis, InvertFlagKeepsTheSign) {
    // 10 counts times 0.007 gives 0.07. With the invert flag true that sign is kept, and with
    // false it is negated.
    EXPECT_FLOAT_EQ(ScaleMouseAxis(10, 0.007f, true), 0.07f);
    EXPECT_FLOAT_EQ(ScaleMouseAxis(10, 0.007f, false), -0.07f);
}

class Primitives : public ::testing::Test {
protected:
    // Each test gets a fresh quiet app with a real 320 x 240 window, since CreateDevice is given
    // MainWindow. If the device cannot be made, the test stops here.
    void SetUp() override {
        app = MakeQuietApp();
        app->MainWindow = CreateWindowExW(0, L"STATIC", L"ui test", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr,
                                          nullptr, nullptr, nullptr);
        ASSERT_TRUE(app->CreateDevice());
    }
    void TearDown() override {
        // Device resources are released first, while the window they were made for still exists.
        app->ReleaseDeviceResources();
        DestroyWindow(app->MainWindow);
    }
    std::unique_ptr<EditorApp> app;
};

TEST_F(Primitives, TextTexturesAreMadeOncePerKeyWithCoverageAsAlpha) {
    const RECT box{10, 10, 110, 40};
    // The box is 100 x 30. Colour, flags and the two font flags are the other parts of the key
    // besides text and size.
    const TextTexture* first = app->GetTextTexture(L"Hallo", box, 0xFF1FCF9D, 0x25, true, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->texture, nullptr);
    // A second call with identical arguments returns the same pointer and adds nothing to the
    // cache.
    EXPECT_EQ(app->GetTextTexture(L"Hallo", box, 0xFF1FCF9D, 0x25, true, false), first);
    EXPECT_EQ(app->TextTextures.Count(), 1u);
    // The texture is sized up to powers of two (100 becomes 128 and 30 becomes 32), so u and v
    // give the fraction actually used: 100/128 and 30/32.
    EXPECT_FLOAT_EQ(first->u, 100.0f / 128.0f);
    EXPECT_FLOAT_EQ(first->v, 30.0f / 32.0f);
    D3DSURFACE_DESC desc{};
    first->texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 128u);
    EXPECT_EQ(desc.Height, 32u);

    // Colour below the alpha everywhere; ink somewhere, nothing outside the box.
    D3DLOCKED_RECT locked{};
    ASSERT_TRUE(SUCCEEDED(first->texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)));
    int inked = 0;
    bool colourKept = true;
    bool outsideClear = true;
    for (int y = 0; y < 32; ++y) {
        // Rows are stepped by Pitch rather than 128 * 4, because the locked pitch may be wider
        // than the row.
        const auto* row = reinterpret_cast<const D3DCOLOR*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < 128; ++x) {
            // Every texel keeps the RGB of 0xFF1FCF9D, so only the alpha carries the glyph
            // coverage.
            colourKept = colourKept && (row[x] & 0xFFFFFF) == 0x1FCF9D;
            inked += (row[x] >> 24) > 128 ? 1 : 0;
            // The strip right of x 100 and below y 30 is padding up to the power-of-two size and
            // must stay fully transparent.
            if (x >= 100 || y >= 30) outsideClear = outsideClear && (row[x] >> 24) == 0;
        }
    }
    first->texture->UnlockRect(0);
    EXPECT_TRUE(colourKept);
    EXPECT_GT(inked, 20);
    EXPECT_TRUE(outsideClear);

    // Each of box, colour, flags and font kind makes its own entry.
    app->GetTextTexture(L"Hallo", RECT{0, 0, 100, 31}, 0xFF1FCF9D, 0x25, true, false);
    app->GetTextTexture(L"Hallo", box, 0xFF1FCF9E, 0x25, true, false);
    app->GetTextTexture(L"Hallo", box, 0xFF1FCF9D, 0x24, true, false);
    app->GetTextTexture(L"Hallo", box, 0xFF1FCF9D, 0x25, true, true);
    // The first entry plus four variants, each differing in one key part, make five.
    EXPECT_EQ(app->TextTextures.Count(), 5u);

    // A zero-area box still yields a 1 x 1 texture with u of 1, matching how the key raises sizes
    // below one.
    const TextTexture* empty = app->GetTextTexture(L"x", RECT{5, 5, 5, 5}, 0xFFFFFFFF, 0x25, false, false);
    ASSERT_NE(empty, nullptr);
    empty->texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_FLOAT_EQ(empty->u, 1.0f);

    // Releasing the textures also empties the cache, so no entry outlives its texture.
    app->ReleaseTextTextures();
    EXPECT_EQ(app->TextTextures.Count(), 0u);
}

TEST_F(Primitives, ButtonsAndFramesFillExactly) {
    test::Offscreen target(app->Device);
    ASSERT_TRUE(target.Ok());
    ASSERT_TRUE(target.Render([&] {
        app->Device->SetRenderState(D3DRS_ZENABLE, FALSE);
        app->Device->SetRenderState(D3DRS_LIGHTING, FALSE);
        // A plain 60 x 30 button at the origin. The second button, with the first flag set, lies
        // 40 pixels lower.
        app->DrawButton(UiRect{0, 0, 60, 30}, std::wstring(), false, true, false);
        app->DrawButton(UiRect{0, 40, 60, 70}, std::wstring(), true, true, false);
        app->DrawFrameRect(UiRect{70, 0, 120, 50}, UiPalette::Warning, 3.0f);
        app->DrawFilledRect(UiRect{80, 80, 90, 90}, UiPalette::Error);
    }));
    struct Probe {
        int x, y;
        D3DCOLOR colour;
    } probes[] = {
        {30, 15, UiPalette::Button}, {0, 0, UiPalette::Border},   {59, 29, UiPalette::Border},
        {30, 55, UiPalette::Active}, {30, 40, UiPalette::Accent}, {95, 1, UiPalette::Warning},
        {72, 25, UiPalette::Warning}, {95, 25, test::kPreviewClear}, {80, 80, UiPalette::Error},
        {89, 89, UiPalette::Error},  {90, 90, test::kPreviewClear}, {60, 15, test::kPreviewClear},
    };
    // Edges include left and top but exclude right and bottom: (59,29) is border but (60,15) is
    // clear, and the 10 x 10 rect owns (89,89) but not (90,90). The 3-pixel frame colours (72,25)
    // and (95,1) but leaves (95,25) inside it clear. The flagged button shows Active inside and
    // Accent along its top edge.
    for (const Probe& p : probes) {
        EXPECT_EQ(target.Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
    // Exactly 10 x 10 = 100 Error pixels means the filled rect neither bleeds nor loses a row or
    // column.
    EXPECT_EQ(target.Count(UiPalette::Error), 100);
}

// The knob sits where the value lies between the ends; an empty range puts it at the low end.
TEST_F(Primitives, SliderBarTrackFillAndKnob) {
    test::Offscreen target(app->Device);
    ASSERT_TRUE(target.Ok());
    ASSERT_TRUE(target.Render([&] {
        app->Device->SetRenderState(D3DRS_ZENABLE, FALSE);
        app->Device->SetRenderState(D3DRS_LIGHTING, FALSE);
        app->DrawSliderBar(UiRect{10, 10, 110, 30}, 32.5f, 1.0f, 64.0f);  // halfway: knob at 60
        app->DrawSliderBar(UiRect{10, 60, 110, 80}, 3.0f, 3.0f, 3.0f);
    }));
    const D3DCOLOR track = 0xFF32414F, fill = 0xFF13A07D, knob = 0xFF50F5BE;
    // The knob position is (32.5 - 1) / (64 - 1) = 0.5 of the 100-pixel width, so 10 + 50 = 60.
    // Fill lies left of the knob and track right of it. Pixel (100,15) is clear, so the track is
    // lower than the 20-pixel bar, while the knob reaches up to (60,13).
    EXPECT_EQ(target.Pixel(20, 20), fill);
    EXPECT_EQ(target.Pixel(60, 13), knob);
    EXPECT_EQ(target.Pixel(100, 20), track);
    EXPECT_EQ(target.Pixel(100, 15), test::kPreviewClear);
    // With low, value and high all 3, the knob sits at the left end, x 12, and (40,70) shows track
    // rather than fill.
    EXPECT_EQ(target.Pixel(12, 70), knob);
    EXPECT_EQ(target.Pixel(40, 70), track);
}


TEST_F(Primitives, EmptySearchBoxShowsTheFolderNamePrompt) {
    test::Offscreen target(app->Device);
    ASSERT_TRUE(target.Ok());
    app->LibraryTab = 1;
    app->LayoutUi();
    app->BeginNewFolderPrompt(false);
    ASSERT_TRUE(target.Render([&] { app->DrawUi(); }));
    const UiRect& box = app->SearchBoxRect;
    // Rebuilds the key the search box text must have been drawn with. The width runs from 10
    // pixels inside the left edge, with each edge truncated to int, and the key uses Muted colour
    // and the Small font. If the inset, colour or flags used by the drawing change, both checks
    // below miss.
    const auto shown = [&](const std::wstring& text) {
        const int w = static_cast<int>(box.right) - static_cast<int>(box.left + 10.0f);
        const int h = static_cast<int>(box.bottom) - static_cast<int>(box.top);
        return app->TextTextures.Find(TextTextureKey(Translate(text), w, h, UiPalette::Muted, 0x24 | DT_NOPREFIX,
                                                     UiFontKind::Small)) != nullptr;
    };
    EXPECT_TRUE(shown(L"Ordnername tippen, dann Enter..."));
    // The ordinary search hint must not have been drawn under the same key.
    EXPECT_FALSE(shown(L"Name beginnt mit... (Strg+F)"));
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

TEST(ToolbarState, MapCommandsNeedAMapAndUndoNeedsItsList) {
    const auto app = MakeQuietApp();
    // With no map folder set, buttons 4 to 6 are disabled.
    EXPECT_FALSE(app->ToolbarState(4).enabled);
    EXPECT_FALSE(app->ToolbarState(5).enabled);
    EXPECT_FALSE(app->ToolbarState(6).enabled);
    EXPECT_TRUE(app->ToolbarState(2).active);  // maps tab
    EXPECT_FALSE(app->ToolbarState(3).active);
    // Setting folderPath is enough to enable 4 and 5.
    app->Document.folderPath = L"C:\\maps\\meadow";
    EXPECT_TRUE(app->ToolbarState(4).enabled);
    EXPECT_TRUE(app->ToolbarState(5).enabled);
    EXPECT_FALSE(app->ToolbarState(6).enabled);  // a map but an empty undo list
    app->UndoList.push_back(UndoStep());
    EXPECT_TRUE(app->ToolbarState(6).enabled);
    // 7 stays disabled even with one undo step, so UndoList alone does not enable it.
    EXPECT_FALSE(app->ToolbarState(7).enabled);
    app->LibraryTab = 1;
    app->EffectsOnlyFilter = true;
    // On the second tab with the effects filter, neither 2 nor 3 is active, but 13 is.
    EXPECT_FALSE(app->ToolbarState(2).active);
    EXPECT_FALSE(app->ToolbarState(3).active);
    EXPECT_TRUE(app->ToolbarState(13).active);
    app->Camera.TopView = true;
    app->GfxMode = true;
    // 8 follows Camera.TopView and 12 follows GfxMode.
    EXPECT_TRUE(app->ToolbarState(8).active);
    EXPECT_TRUE(app->ToolbarState(12).active);
}

// A frame in which nothing changed renders no text; the status bar's camera text is new only
// when the camera moved.
TEST_F(Primitives, AStillFrameMakesNoTextTexture) {
    test::Offscreen target(app->Device);
    ASSERT_TRUE(target.Ok());
    app->Document.folderPath = L"C:\\maps\\meadow";
    app->Document.mapName = L"meadow";
    // An ASSERT inside the lambda returns only from the lambda, so a failed render marks the test
    // failed without ending it.
    const auto frame = [&] { ASSERT_TRUE(target.Render([&] { app->DrawUi(); })); };
    frame();
    // The first frame fills the cache with every label on screen, well over twenty.
    const std::uint64_t first = app->TextTextures.Insertions();
    EXPECT_GT(first, 20u);
    frame();
    // Every label key is already cached, so a repeat frame inserts nothing.
    EXPECT_EQ(app->TextTextures.Insertions(), first);
    app->Camera.Target.x += 40.0f;  // below one metre: the same text
    frame();
    EXPECT_EQ(app->TextTextures.Insertions(), first);
    app->Camera.Target.x += 500.0f;
    frame();
    // Exactly one new texture is made, because only the camera text changed.
    EXPECT_EQ(app->TextTextures.Insertions(), first + 1);
    app->Document.folderPath.clear();
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

// Blue bytes of a 4 x 2 picture fold into a 2 x 1 alpha mask; a texture that cannot be
// locked (default pool, not dynamic) is not handed out unwritten.
TEST_F(Primitives, CoverageFoldsTwoByTwoAndAnUnlockableTextureIsDropped) {
    // Pixels are 4 bytes each with blue at index 0, and rows are 4 pixels wide for a 2 x 1 target.
    std::uint8_t pixels[2][4][4] = {};
    const std::uint8_t blue[2][4] = {{255, 255, 0, 10}, {255, 0, 0, 0}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) pixels[y][x][0] = blue[y][x];
    }
    IDirect3DTexture9* texture =
        CreateCoverageTexture(app->Device, &pixels[0][0][0], 2, 1, 0x80123456, D3DPOOL_MANAGED);
    ASSERT_NE(texture, nullptr);
    D3DLOCKED_RECT locked{};
    ASSERT_TRUE(SUCCEEDED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)));
    // Each block sum gets 2 added before the division by four, so the mean rounds to nearest: 765
    // gives 191 and 10 gives 3.
    const auto* texels = static_cast<const D3DCOLOR*>(locked.pBits);
    EXPECT_EQ(texels[0], 0xBF123456u);  // (765 + 2) / 4 = 191
    EXPECT_EQ(texels[1], 0x03123456u);  // (10 + 2) / 4 = 3
    texture->UnlockRect(0);
    texture->Release();

    EXPECT_EQ(CreateCoverageTexture(app->Device, &pixels[0][0][0], 2, 1, 0xFFFFFFFF, D3DPOOL_DEFAULT), nullptr);
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

// Every panel variant paints without reading past its lists: maps with a map and an object
// whose id the catalogue lacks, two selected objects, the noise brush, objects, effects,
// textures, GFX mode, collapsed panels and a tiny window.
TEST_F(Primitives, EveryPanelVariantPaints) {
    test::Offscreen target(app->Device);
    ASSERT_TRUE(target.Ok());
    AssetEntry house;
    house.id = 7;
    house.name = L"house";
    house.type = L"Building";
    house.collection = L"Häuser";
    house.favorite = true;
    // One catalogue entry with id 7. The map object set up below asks for 99, which the catalogue
    // lacks.
    app->Catalogue.entries = {house};
    app->Catalogue.SortAndIndex();
    app->Catalogue.collections = {L"Favoriten", L"Häuser"};
    // Three object rows all point at entry 0 and two map rows at the single library map, while
    // FirstVisibleRow 9 lies past both lists.
    app->ObjectRows = {0, 0, 0};
    app->MapLibrary = {{L"C:\\maps\\meadow", L"meadow"}};
    app->VisibleMapRows = {0, 0};
    app->FirstVisibleRow = 9;
    // Each change is applied on top of the earlier ones, so later variants keep the map, brush and
    // tabs set before them.
    const std::function<void()> variants[] = {
        [&] {},
        [&] {
            app->Document.folderPath = L"C:\\maps\\meadow";
            app->Document.settings.MapSize = {2, 2};
            app->Document.sectorGrid.resize(4);
            app->Document.placedObjects.resize(2);
            app->Document.placedObjects[0].propertyId = 99;
            app->Selection.primary = 0;
            app->Selection.selected = {0};
        },
        [&] { app->Selection.selected = {0, 1}; },
        [&] {
            app->Selection.selected.clear();
            app->Selection.primary = -1;
            app->TerrainBrushOn = true;
            app->Brush.Tool = 4;
            app->Camera.TopView = true;
        },
        [&] { app->LibraryTab = 1; app->SelectedObjectRow = 0; app->CollectionFilter = L"häuser"; },
        [&] { app->EffectsOnlyFilter = true; app->SelectedObjectRow = 5; },
        [&] { app->LibraryTab = 2; },
        [&] { app->LibraryTab = 0; app->GfxMode = true; },
        [&] { app->LeftPanelExpanded = false; app->RightPanelExpanded = false; },
        [&] { app->ClientWidth = 200; app->ClientHeight = 120; },
    };
    for (const auto& change : variants) {
        change();
        ASSERT_TRUE(target.Render([&] {
            app->DrawUi();
            app->DrawViewportPlaceholder();
        }));
        // All 15 toolbar buttons get rects in every variant, including the 200 x 120 window.
        EXPECT_EQ(app->ToolbarButtonRects.size(), 15u);
    }
    // Drawing has brought the out-of-range FirstVisibleRow of 9 back to 0.
    EXPECT_EQ(app->FirstVisibleRow, 0);
    app->Document.folderPath.clear();
}

}  // namespace
}  // namespace qor
