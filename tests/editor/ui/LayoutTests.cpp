// The painted interface's layout, its inspector scroll model and the library panel's
// geometry, from the window size and state alone.

#include <gtest/gtest.h>

#include <memory>

#include "editor/app/EditorApp.h"
#include "tests/editor/app/QuietApp.h"

namespace qor {
namespace {

// Compares each of the four edges within 0.01 px, so float rounding in the layout passes while a
// shift of a whole pixel fails; `what` names the rect in the failure message.
void ExpectRect(const UiRect& actual, const UiRect& expected, const char* what) {
    EXPECT_NEAR(actual.left, expected.left, 0.01f) << what;
    EXPECT_NEAR(actual.top, expected.top, 0.01f) << what;
    EXPECT_NEAR(actual.right, expected.right, 0.01f) << what;
    EXPECT_NEAR(actual.bottom, expected.bottom, 0.01f) << what;
}

// Builds a quiet app, sets the client size and runs LayoutUi once, so every rect the tests read is
// already placed for that size; a caller that changes state afterwards must call LayoutUi again.
std::unique_ptr<EditorApp> AppOfSize(int width, int height) {
    auto app = MakeQuietApp();
    app->ClientWidth = width;
    app->ClientHeight = height;
    app->LayoutUi();
    return app;
}

// The expected header scales fit (width − 610) / 913 while the banner is shown, e.g. 1440 gives
// 830/913, and (width − 187) / 913 where the banner rect is empty, capped at 1.0, so 1359 stays
// unscaled. Panel widths are 20 % and 22 % of the width (288 and 316.8 at 1440) until the floors
// of 245 and 285 take over at 800 and below.
TEST(Layout, HeaderScaleBannerAndPanelsByWidth) {
    struct Case {
        int width;
        float scale;  // of the header buttons
        UiRect banner;
        float left, right;  // panel widths
        float tab;          // map tab width
    } cases[] = {
        {1359, 1.0f, UiRect{}, 271.8f, 298.98f, 202.0f},
        {1360, 750.0f / 913.0f, UiRect{781.0f, 3.0f, 1195.0f, 63.0f}, 272.0f, 299.2f, 202.0f},
        {1440, 830.0f / 913.0f, UiRect{861.0f, 3.0f, 1275.0f, 63.0f}, 288.0f, 316.8f, 202.0f},
        {800, 613.0f / 913.0f, UiRect{}, 245.0f, 285.0f, 56.0f},
        {600, 413.0f / 913.0f, UiRect{}, 245.0f, 285.0f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // Height 900 puts the bottom of the panels and viewport at 870 and the footer links
        // between 872 and 898.
        const auto app = AppOfSize(c.width, 900);
        const float W = static_cast<float>(c.width);
        ASSERT_EQ(app->ToolbarButtonRects.size(), 15u);
        ExpectRect(app->ToolbarButtonRects[1], UiRect{18.0f, 14.0f, 18.0f + 116.0f * c.scale, 52.0f}, "new map");
        // The help button starts where an unscaled 913-px row would end, less 105, scaled from the
        // same 18-px origin as the new-map button.
        const float lastLeft = 18.0f + (913.0f - 105.0f) * c.scale;
        ExpectRect(app->ToolbarButtonRects[9], UiRect{lastLeft, 14.0f, lastLeft + 96.0f * c.scale, 52.0f}, "help");
        ExpectRect(app->ToolbarButtonRects[0], UiRect{W - 56.0f, 14.0f, W - 18.0f, 52.0f}, "menu");
        ExpectRect(app->LanguageButtonRect, UiRect{W - 149.0f, 14.0f, W - 65.0f, 52.0f}, "language");
        ExpectRect(app->BannerRect, c.banner, "banner");
        // The textures button gets an empty rect at every width, while the effects tab keeps a
        // fixed place.
        ExpectRect(app->ToolbarButtonRects[10], UiRect{}, "textures button");
        ExpectRect(app->ToolbarButtonRects[13], UiRect{268.0f, 72.0f, 384.0f, 98.0f}, "effects tab");
        ExpectRect(app->LeftPanelRect, UiRect{0.0f, 104.0f, c.left, 870.0f}, "left panel");
        ExpectRect(app->RightPanelRect, UiRect{W - c.right, 104.0f, W, 870.0f}, "right panel");
        // The viewport starts 30 px below the panels' top (134 against 104), leaving a row for the
        // map tabs and undo.
        ExpectRect(app->ViewportRect, UiRect{c.left, 134.0f, W - c.right, 870.0f}, "viewport");
        ExpectRect(app->ToolbarButtonRects[6], UiRect{W - c.right - 138.0f, 107.0f, W - c.right - 74.0f, 131.0f}, "undo");
        ExpectRect(app->MapTabRects[1],
                   UiRect{c.left + 16.0f + c.tab, 107.0f, c.left + 16.0f + 2.0f * c.tab, 131.0f}, "second tab");
        ExpectRect(app->MapTabCloseRects[0],
                   UiRect{c.left + 8.0f + c.tab - 22.0f, 109.0f, c.left + 6.0f + c.tab, 129.0f}, "tab close");
        // The footer starts at 40 % of the width, at least 180, plus 12; at 1440 that is 588, the
        // community link's left edge, and the website link follows 112 px later at 700.
        const float x0 = std::max(0.4f * W, 180.0f) + 12.0f;
        ExpectRect(app->WebsiteLinkRect, UiRect{x0 + 112.0f, 872.0f, x0 + 224.0f, 898.0f}, "website");
        ExpectRect(app->InspectorContentRect(), UiRect{W - c.right, 148.0f, W, 870.0f}, "inspector content");
        EXPECT_EQ(app->BrushToolRects.size(), 5u);
        EXPECT_EQ(app->OutputToggleRects.size(), 4u);
    }
}

// With both panels collapsed each is 30 px wide, so at width 1000 the viewport spans 30 to 970 and
// the search box shrinks to 2 px; a collapsed inspector has no scroll range, so the stored 50 is
// clamped to 0 and a press in the scrollbar column at x 995 is not taken.
TEST(Layout, CollapsedPanelsAreThirtyPixelsAndDoNotScroll) {
    auto app = MakeQuietApp();
    app->ClientWidth = 1000;
    app->ClientHeight = 300;
    app->LeftPanelExpanded = false;
    app->RightPanelExpanded = false;
    app->InspectorScroll = 50.0f;
    app->LayoutUi();
    ExpectRect(app->ViewportRect, UiRect{30.0f, 134.0f, 970.0f, 270.0f}, "viewport");
    ExpectRect(app->SearchBoxRect, UiRect{14.0f, 156.0f, 16.0f, 191.0f}, "search");
    EXPECT_EQ(app->InspectorScrollRange(), 0.0f);
    EXPECT_EQ(app->InspectorScroll, 0.0f);
    EXPECT_FALSE(app->PressInspectorScrollbar(995, 200));
}

TEST(Layout, ContentChangesResetTheScrollAndTheNoiseBrushOnlyClampsIt) {
    // The range is content height plus panel top minus the panel's bottom (600 − 30 = 570): 717 +
    // 104 − 570 gives 251.
    const auto app = AppOfSize(1440, 600);  // maps tab, no map: range 717 + 104 - 570
    EXPECT_FLOAT_EQ(app->InspectorScrollRange(), 251.0f);
    app->InspectorScroll = 100.0f;
    // A relayout with unchanged content keeps a scroll that lies within range.
    app->LayoutUi();
    EXPECT_EQ(app->InspectorScroll, 100.0f);
    // Content top is the panel top minus the scroll, 104 − 100 = 4, and the inspector's rows move
    // with it.
    EXPECT_FLOAT_EQ(app->InspectorContentTop(), 4.0f);
    EXPECT_FLOAT_EQ(app->BrushToolRects[2].top, 4.0f + 207.0f);

    // Selecting an object changes the inspector's content, so the next layout resets the scroll to
    // 0; the new range of 264 then clamps an oversized scroll of 1000.
    app->Selection.selected.insert(3);
    app->LayoutUi();
    EXPECT_EQ(app->InspectorScroll, 0.0f);
    app->InspectorScroll = 1000.0f;
    app->LayoutUi();
    EXPECT_FLOAT_EQ(app->InspectorScroll, 264.0f);  // 730 + 104 - 570

    // Going back to no selection with the noise brush (tool 4) is also a content change: the
    // scroll resets and the character toggle lies 596 + 58 below the panel top.
    app->Selection.selected.clear();  // a change back resets too
    app->TerrainBrushOn = true;
    app->Brush.Tool = 4;
    app->LayoutUi();
    EXPECT_EQ(app->InspectorScroll, 0.0f);
    EXPECT_TRUE(app->NoiseBrushShown);
    EXPECT_FLOAT_EQ(app->ShowCharacterRect.top, 104.0f + 596.0f + 58.0f);
    app->InspectorScroll = 300.0f;  // range 309 with the noise rows
    app->LayoutUi();
    EXPECT_EQ(app->InspectorScroll, 300.0f);
    // Hiding the noise rows is not treated as a content change: the scroll of 300 is only clamped
    // to the smaller range of 251.
    app->TerrainBrushOn = false;
    app->LayoutUi();
    EXPECT_FALSE(app->NoiseBrushShown);
    EXPECT_FLOAT_EQ(app->InspectorScroll, 251.0f);

    // Switching the library tab or the gfx mode resets the scroll, each time starting from 40.
    for (int tab : {1, 2}) {
        app->InspectorScroll = 40.0f;
        app->LibraryTab = tab;
        app->LayoutUi();
        EXPECT_EQ(app->InspectorScroll, 0.0f) << tab;
    }
    app->LibraryTab = 0;
    app->InspectorScroll = 40.0f;
    app->GfxMode = true;
    app->LayoutUi();
    EXPECT_EQ(app->InspectorScroll, 0.0f);
}

// On the textures tab at width 1440 the track runs from 154 to the height minus 36, so 210 px at
// height 400, and the thumb is track² / (track + range): 210 · 210 / 702 ≈ 62.8. At 300 the same
// formula gives about 17 and is raised to 28; at 200 the track is only 10 px long and caps the
// thumb at 10.
TEST(InspectorScroll, ThumbIsAtLeast28PixelsAndNeverLongerThanTheTrack) {
    struct Case {
        int height;
        float length;
    } cases[] = {
        {400, 210.0f * 210.0f / (210.0f + 492.0f)},  // textures tab: range 758 + 104 - 370
        {300, 28.0f},
        {200, 10.0f},
    };
    for (const Case& c : cases) {
        auto app = MakeQuietApp();
        app->ClientWidth = 1440;
        app->ClientHeight = c.height;
        app->LibraryTab = 2;
        app->LayoutUi();
        const UiRect thumb = app->InspectorScrollThumbRect();
        EXPECT_NEAR(thumb.bottom - thumb.top, c.length, 0.01f) << c.height;
        // With the scroll at 0 the thumb starts at the track's top.
        EXPECT_FLOAT_EQ(thumb.top, 154.0f);
        EXPECT_FLOAT_EQ(thumb.right - thumb.left, 6.0f);
    }
}

TEST(InspectorScroll, TrackPressesPageByEightyPercentAndTheThumbDrags) {
    auto app = MakeQuietApp();
    app->ClientWidth = 1440;
    app->ClientHeight = 400;
    app->LibraryTab = 2;
    app->LayoutUi();
    // The bar is only the panel's rightmost few pixels: x 1420 misses it, and y 140 lies above the
    // track top of 154.
    EXPECT_FALSE(app->PressInspectorScrollbar(1420, 300));  // left of the bar
    EXPECT_FALSE(app->PressInspectorScrollbar(1435, 140));  // above the track
    ASSERT_TRUE(app->PressInspectorScrollbar(1435, 300));   // below the thumb
    // A press below the thumb pages down by 80 % of the 210-px track, 168, and a page press never
    // starts a drag.
    EXPECT_FLOAT_EQ(app->InspectorScroll, 168.0f);          // 0.8 x (364 - 154)
    EXPECT_FALSE(app->InspectorScrollDragging);
    // A press at 160 lies above the thumb, which moved down, so it pages back up by 168 and clamps
    // at 0.
    ASSERT_TRUE(app->PressInspectorScrollbar(1435, 160));  // above the thumb
    EXPECT_FLOAT_EQ(app->InspectorScroll, 0.0f);

    const UiRect thumb = app->InspectorScrollThumbRect();
    // A press on the thumb starts a drag and keeps the offset from the thumb's top, so the thumb
    // does not jump under the pointer.
    ASSERT_TRUE(app->PressInspectorScrollbar(1435, static_cast<int>(thumb.top) + 10));
    EXPECT_TRUE(app->InspectorScrollDragging);
    EXPECT_FLOAT_EQ(app->InspectorScrollGrab, static_cast<float>(static_cast<int>(thumb.top) + 10) - thumb.top);
    const float free = 210.0f - (thumb.bottom - thumb.top);
    app->InspectorScrollGrab = 10.0f;
    // While dragging, the scroll is range × (y − grab − track top) / free track, with y truncated
    // to an int; a pointer halfway along the free track gives about half of 492.
    app->DragInspectorScroll(static_cast<int>(154.0f + 10.0f + free / 2.0f));
    EXPECT_NEAR(app->InspectorScroll, 492.0f * (static_cast<int>(164.0f + free / 2.0f) - 164.0f) / free, 0.01f);
    // Pointer positions past either end clamp to the full range of 492 and to 0.
    app->DragInspectorScroll(2000);
    EXPECT_FLOAT_EQ(app->InspectorScroll, 492.0f);
    app->DragInspectorScroll(-50);
    EXPECT_FLOAT_EQ(app->InspectorScroll, 0.0f);
}

TEST(Layout, FooterLinksHitWithTheirEdges) {
    // Hits include all four edges: 588/872 and 692/898 hit, 693 falls in the gap before the
    // website link at 700, and 871 lies just above.
    const auto app = AppOfSize(1440, 900);  // Discord link (588, 872, 692, 898)
    EXPECT_TRUE(app->HitFooterLink(588, 872));
    EXPECT_TRUE(app->HitFooterLink(692, 898));
    EXPECT_FALSE(app->HitFooterLink(693, 880));
    EXPECT_TRUE(app->HitFooterLink(700, 880));  // website
    EXPECT_FALSE(app->HitFooterLink(588, 871));
}

// The map source buttons keep room for their labels: beside the title in a wide panel, across
// the title's row in the narrowest one, never past the panel's collapse button.
TEST(Layout, MapSourceButtonsKeepTheirLabelsRoom) {
    const struct {
        int width;
        float firstLeft;
    } cases[] = {{1000, 14.0f}, {1440, 100.0f}, {1600, 122.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const auto app = AppOfSize(c.width, 900);
        const UiRect& first = app->MapSourceRects[0];
        const UiRect& second = app->MapSourceRects[1];
        EXPECT_FLOAT_EQ(first.left, c.firstLeft);
        EXPECT_GE(first.right - first.left, 82.0f);
        EXPECT_GE(second.right - second.left, 74.0f);
        // The two buttons never touch, and the second ends 28 px inside the panel's right edge.
        EXPECT_LT(first.right, second.left);
        EXPECT_FLOAT_EQ(second.right, app->LeftPanelRect.right - 28.0f);
    }
}

TEST(LibraryGeometry, ListTopStarsAndCollectionRows) {
    const auto app = AppOfSize(1440, 900);  // left panel 288 wide, search box bottom 191
    // The maps tab's first row lies below its filter buttons.
    EXPECT_FLOAT_EQ(app->LibraryListTop(), 191.0f + 44.0f);
    EXPECT_GT(app->LibraryListTop(), app->LibraryFilterRects[0].bottom);
    // A row lookup above the list top of 235 finds no row.
    EXPECT_EQ(app->LibraryRowAt(230), -1);
    app->Catalogue.collections = {L"Favoriten", L"Häuser"};
    // HitCollectionArea gives -1 on the maps tab, even where the objects tab has collection rows.
    EXPECT_EQ(app->HitCollectionArea(20.0f, 240.0f), -1);  // only on the objects tab
    app->LibraryTab = 1;
    // On the objects tab, two collections push the list top down by 50, and nine push it down by
    // 150.
    EXPECT_FLOAT_EQ(app->LibraryListTop(), 191.0f + 44.0f + 50.0f);
    const float top = app->LibraryListTop();
    // Row 1's star starts 52 + 14 px below the list top and spans x 239 to 262 in the 288-px
    // panel.
    ExpectRect(app->LibraryRowStarRect(1), UiRect{239.0f, top + 52.0f + 14.0f, 262.0f, top + 90.0f}, "star");
    // Probes: -2 across the band from y 199 to 226 up to x 139.5, and -1 beside it at x 150;
    // collection rows are 25 px from 231 (row 0 up to 256, row 1 after it), with -1 below them at
    // 290 and right of x 278.
    struct Probe {
        float x, y;
        std::int32_t hit;
    } probes[] = {
        {10.0f, 199.0f, -2}, {139.5f, 226.0f, -2}, {150.0f, 210.0f, -1}, {20.0f, 231.0f, 0},
        {278.0f, 253.0f, 0}, {20.0f, 260.0f, 1},   {20.0f, 290.0f, -1},  {279.0f, 240.0f, -1},
    };
    for (const Probe& p : probes) EXPECT_EQ(app->HitCollectionArea(p.x, p.y), p.hit) << p.x << "," << p.y;
    app->Catalogue.collections.assign(9, L"c");
    EXPECT_FLOAT_EQ(app->LibraryListTop(), 191.0f + 44.0f + 150.0f);
    app->LibraryTab = 2;
    // Two texture folders on the textures tab push the list down by the same 50 px as two
    // collections.
    app->Textures.folders = {L"Favoriten", L"Fels"};
    EXPECT_FLOAT_EQ(app->LibraryListTop(), 191.0f + 44.0f + 50.0f);
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

TEST(LibraryGeometry, WholeRowsBelowTheListTopAndAFirstRowPulledBack) {
    // Map rows of 29 px from 235 down to 840 give (840 − 235) / 29 = 20.9, so 20 whole rows.
    const auto app = AppOfSize(1440, 900);  // maps: rows of 29 px from 235 to the arrow zone at 840
    EXPECT_EQ(app->LibraryVisibleRows(), 20);
    app->VisibleMapRows.assign(30, 0);
    app->FirstVisibleRow = 25;  // beyond the last full page
    // Clamping pulls the first row back so the last page is full: 30 rows − 20 visible = 10; with
    // only 5 rows it goes back to 0.
    app->ClampLibraryScroll();
    EXPECT_EQ(app->FirstVisibleRow, 10);
    app->VisibleMapRows.assign(5, 0);
    app->ClampLibraryScroll();
    EXPECT_EQ(app->FirstVisibleRow, 0);
    // At height 150 there is less space than a row, yet one visible row is still reported.
    app->ClientHeight = 150;
    app->LayoutUi();
    EXPECT_EQ(app->LibraryVisibleRows(), 1);
}

}  // namespace
}  // namespace qor
