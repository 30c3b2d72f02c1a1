// The library list's scrollbar geometry as pure tables, its presses and thumb drag through
// the main window's messages, and the row height that Ctrl + wheel changes and keeps.

#include <gtest/gtest.h>
#include <windows.h>

#include "editor/app/SettingsFile.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

// The textures tab without folders, its rows 22 px high, on a left panel whose list top lies
// at 200 and whose bottom lies at 670: 20 rows fit and the track is 400 px long.
void UseTwentyRowList(EditorApp& app, int rows) {
    app.LibraryTab = 2;
    app.TextureRowHeight = 22.0f;
    app.SearchBoxRect.bottom = 156.0f;
    app.LeftPanelRect = UiRect{0.0f, 104.0f, 320.0f, 670.0f};
    app.TextureRows.assign(static_cast<std::size_t>(rows), 0);
}

TEST(LibraryScrollGeometry, ThumbLengthAndPlaceFollowTheRowsShown) {
    const struct {
        int rows;
        int first;
        int visible;
        float thumbTop;
        float thumbLength;
    } cases[] = {
        {0, 0, 20, 220.0f, 400.0f},     // an empty list: the thumb fills the track
        {15, 3, 20, 220.0f, 400.0f},    // fewer rows than fit
        {40, 10, 20, 320.0f, 200.0f},   // half the rows shown, halfway down
        {1000, 0, 20, 220.0f, 28.0f},   // 8 px by proportion, kept at the least length
        {1000, 980, 20, 592.0f, 28.0f}, // the last page: the thumb at the track's end
        {1000, 5000, 20, 592.0f, 28.0f},
        {1000, -4, 20, 220.0f, 28.0f},
    };
    for (const auto& c : cases) {
        auto app = MakeQuietApp();
        UseTwentyRowList(*app, c.rows);
        app->FirstVisibleRow = c.first;
        EXPECT_EQ(app->LibraryVisibleRows(), c.visible) << c.rows;
        const UiRect track = app->LibraryScrollTrackRect();
        EXPECT_FLOAT_EQ(track.top, 220.0f);
        EXPECT_FLOAT_EQ(track.bottom, 620.0f);
        const UiRect thumb = app->LibraryScrollThumbRect();
        EXPECT_FLOAT_EQ(thumb.top, c.thumbTop) << c.rows << " from " << c.first;
        EXPECT_FLOAT_EQ(thumb.bottom - thumb.top, c.thumbLength) << c.rows << " from " << c.first;
        EXPECT_FLOAT_EQ(thumb.left, 302.0f);
        EXPECT_FLOAT_EQ(thumb.right, 316.0f);
        app->ClampLibraryScroll();
        EXPECT_EQ(app->FirstVisibleRow, std::clamp(c.first, 0, std::max(0, c.rows - 20)));
    }
}

class LibraryScrollbar : public testing::Test {
protected:
    void SetUp() override {
        h.app->SettingsFolder = folder.Path();
        h.app->LibraryTab = 0;
        h.app->VisibleMapRows.assign(100, 0);
        h.app->FirstVisibleRow = 0;
    }
    // The scrollbar's right part: its left part shares the top rows with the favourites filter.
    int X() const { return static_cast<int>(h.app->LeftPanelRect.right - 6.0f); }
    int Last() const { return 100 - h.app->LibraryVisibleRows(); }

    test::TempFolder folder;
    InputHarness h;
};

TEST_F(LibraryScrollbar, ArrowsPagesAndThumbDragStayInsideTheList) {
    const float T = h.app->LibraryListTop(), B = h.app->LeftPanelRect.bottom;
    const int V = h.app->LibraryVisibleRows();
    h.Click(X(), static_cast<int>(T + 5.0f));  // upper arrow at the top: stays
    EXPECT_EQ(h.app->FirstVisibleRow, 0);
    h.Click(X(), static_cast<int>(B - 40.0f));  // lower arrow
    EXPECT_EQ(h.app->FirstVisibleRow, 1);
    h.Click(X(), static_cast<int>(B - 55.0f));  // the track below the thumb: one page
    EXPECT_EQ(h.app->FirstVisibleRow, 1 + V);

    const UiRect thumb = h.app->LibraryScrollThumbRect();
    const int grabY = static_cast<int>(thumb.top + 5.0f);
    h.Press(X(), grabY);
    ASSERT_TRUE(h.app->LibraryThumbDragging);
    h.Move(X(), static_cast<int>(T - 300.0f));
    EXPECT_EQ(h.app->FirstVisibleRow, 0);
    h.Move(X(), static_cast<int>(B + 300.0f));
    EXPECT_EQ(h.app->FirstVisibleRow, Last());
    h.Release(X(), static_cast<int>(B + 300.0f));
    EXPECT_FALSE(h.app->LibraryThumbDragging);
    EXPECT_EQ(h.app->FirstVisibleRow, Last());

    h.app->ToolWindows.mapToolsShown = true;  // the map tools cover the list
    EXPECT_FALSE(h.app->OnLibraryScrollbarPress(X(), static_cast<int>(T + 5.0f)));
}

TEST_F(LibraryScrollbar, AThumbThatFillsTheTrackDragsWithoutMovingTheList) {
    h.app->VisibleMapRows.assign(3, 0);
    const UiRect thumb = h.app->LibraryScrollThumbRect();
    EXPECT_FLOAT_EQ(thumb.bottom - thumb.top, h.app->LibraryScrollTrackRect().bottom - h.app->LibraryScrollTrackRect().top);
    h.Press(X(), static_cast<int>(thumb.top + 40.0f));
    EXPECT_TRUE(h.app->LibraryThumbDragging);
    h.Move(X(), static_cast<int>(thumb.bottom + 200.0f));
    h.Release(X(), static_cast<int>(thumb.bottom + 200.0f));
    EXPECT_EQ(h.app->FirstVisibleRow, 0);
}

TEST_F(LibraryScrollbar, CtrlWheelResizesObjectRowsKeepsTheRowUnderTheMouseAndSurvivesARestart) {
    h.app->LibraryTab = 1;
    h.app->ObjectRows.assign(300, 0);
    h.app->FirstVisibleRow = 10;
    const float T = h.app->LibraryListTop();
    const int y = static_cast<int>(T + 52.0f * 5.0f + 10.0f);  // row 15, the sixth shown
    const int x = static_cast<int>(h.app->LeftPanelRect.right / 2.0f);
    h.ctrl = true;
    h.Wheel(120, x, y);
    EXPECT_EQ(h.app->ObjectRowHeight, 64.0f);
    EXPECT_EQ(h.app->LibraryRowAt(y), 15);
    for (int i = 0; i < 7; ++i) h.Wheel(120, x, y);
    EXPECT_EQ(h.app->ObjectRowHeight, 132.0f);
    EXPECT_EQ(h.app->LibraryRowAt(y), 15);

    h.app->LibraryTab = 0;  // maps rows keep 29 px
    h.Wheel(-120, x, y);
    EXPECT_EQ(h.app->ObjectRowHeight, 132.0f);
    EXPECT_EQ(h.app->LibraryRowHeight(), 29.0f);
    h.ctrl = false;

    const auto restarted = MakeQuietApp();
    LoadSettingsFromFolder(*restarted, folder.Path());
    EXPECT_EQ(restarted->ObjectRowHeight, 132.0f);
    EXPECT_EQ(restarted->TextureRowHeight, 52.0f);
}

}  // namespace
}  // namespace qor
