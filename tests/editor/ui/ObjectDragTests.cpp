// Dragging placed objects through the main window's messages: Alt + press on an object,
// moves, Shift for the height, release, Escape and the other ways a drag is cancelled.

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/editor/ui/ObjectSceneFixture.h"

namespace qor::test {
namespace {

constexpr wchar_t kMoved[] = L"Verschoben. Strg+Z macht die ganze Bewegung r\u00FCckg\u00E4ngig.";
constexpr wchar_t kRestored[] = L"Verschieben abgebrochen; Originalposition wiederhergestellt.";

using ObjectDrag = ObjectScene;

// The armed drag holds still inside the 3-pixel square around the press: a release there is
// a click that restores everything; one pixel further is a move that commits.
TEST_F(ObjectDrag, AnAltPressMovesNothingWithinThreePixelsAndCommitsFromFour) {
    struct Case {
        int dx, dy;
        bool moves;
    };
    const Case cases[] = {{0, 0, false}, {3, -3, false}, {-3, 3, false}, {4, 0, true}, {0, -4, true}, {-4, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        const std::vector<MapObject> start = Objects();
        const std::vector<std::pair<bool, bool>> flags = SectorFlags();
        const std::size_t steps = h.app->UndoList.size();
        h.app->Selection.selected = {0, 1};  // the pressed object is not among them
        const POINT p = ObjectTop(2);
        alt = true;
        h.Press(p.x, p.y);
        alt = false;
        ASSERT_TRUE(h.app->ObjectDrag.dragging);
        EXPECT_EQ(h.app->Selection.selected, IdSet{2});
        EXPECT_EQ(h.app->Selection.primary, 2);
        EXPECT_EQ(GetCapture(), h.app->MainWindow);
        h.Move(p.x + c.dx, p.y + c.dy, MK_LBUTTON);
        EXPECT_EQ(Object(2).worldX != start[2].worldX || Object(2).worldY != start[2].worldY, c.moves);
        h.Release(p.x + c.dx, p.y + c.dy);

        EXPECT_FALSE(h.app->ObjectDrag.dragging);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(h.app->UndoList.size(), steps + (c.moves ? 1 : 0));
        EXPECT_EQ(h.app->StatusText, c.moves ? kMoved : kRestored);
        if (!c.moves) {
            ExpectSamePlaces(Objects(), start);
            EXPECT_EQ(SectorFlags(), flags);
        }
        ExpectSamePlaces({Object(0), Object(1)}, {start[0], start[1]});
    }
}

// An armed drag that ends within 0.01 of its start on every axis was a click; a drag from
// the move button keeps even the smallest movement.
TEST_F(ObjectDrag, AClickDragIsCommittedOnlyBeyondAHundredthOfAUnit) {
    struct Case {
        bool armed;
        float dx, dHeight, dy;
        bool pushed;
    };
    const Case cases[] = {
        {true, 0.005f, 0.0f, -0.009f, false}, {true, 0.0f, 0.0f, 0.0f, false},  {true, 0.02f, 0.0f, 0.0f, true},
        {true, 0.0f, -0.02f, 0.0f, true},     {true, 0.0f, 0.0f, 0.0125f, true}, {false, 0.005f, 0.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.armed << " " << c.dx << " " << c.dHeight << " " << c.dy);
        h.app->UndoList.clear();
        const std::vector<MapObject> start = Objects();
        h.app->Selection.selected = {1};
        h.app->BeginGroupDrag();
        h.app->ObjectDrag.armedByClick = c.armed;
        ObjectChange change{1, start[1], start[1]};
        change.after.worldX += c.dx;
        change.after.worldHeight += c.dHeight;
        change.after.worldY += c.dy;
        h.app->ObjectDrag.step.objectChanges = {change};
        h.app->Document.ApplyUndoStep(h.app->ObjectDrag.step, true);
        h.app->EndObjectDrag(true);
        EXPECT_EQ(h.app->UndoList.size(), c.pushed ? 1u : 0u);
        EXPECT_EQ(Object(1).worldX, c.pushed ? change.after.worldX : start[1].worldX);
        EXPECT_EQ(Object(1).worldHeight, c.pushed ? change.after.worldHeight : start[1].worldHeight);
        if (c.pushed) h.app->Undo();
        ExpectSamePlaces(Objects(), start);
    }
}

// Shift moves the group up and down by the world height one pixel spans at the camera target;
// the ground position stays, and the height reached is kept when Shift is let go.
TEST_F(ObjectDrag, ShiftChangesOnlyTheHeightByTheSpanOfAPixel) {
    for (const bool topView : {false, true}) {
        SCOPED_TRACE(topView ? "top view" : "perspective");
        if (topView) h.app->ToggleTopView();
        h.app->UpdateViewMatrices();
        const UiRect& v = h.app->ViewportRect;
        const float perPixel = topView ? h.app->TopViewSpan() / (v.right - v.left)
                                       : 2.0f * h.app->Camera.Distance * std::tan(D3DX_PI / 8.0f) / (v.bottom - v.top);
        const std::vector<MapObject> start = Objects();
        h.app->Selection.selected = {0, 1, 2};
        h.app->BeginGroupDrag();  // as the move button: follows the mouse without a button
        const POINT p = Screen(D3DXVECTOR3(12600.0f, 1000.0f, 13200.0f));
        h.Move(p.x, p.y);
        const std::vector<MapObject> placed = Objects();
        const float clearance = placed[0].worldHeight - 1000.0f;

        h.Move(p.x, p.y, MK_SHIFT);  // entering Shift mode sets the base
        EXPECT_EQ(Object(0).worldHeight, placed[0].worldHeight);
        h.Move(p.x + 30, p.y - 25, MK_SHIFT);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Object(i).worldX, placed[static_cast<std::size_t>(i)].worldX);
            EXPECT_EQ(Object(i).worldY, placed[static_cast<std::size_t>(i)].worldY);
            EXPECT_NEAR(Object(i).worldHeight, placed[static_cast<std::size_t>(i)].worldHeight + 25.0f * perPixel,
                        perPixel * 1e-3f);
        }
        // Without Shift the group follows the ground again, at the raised height; Shift again
        // goes on from there.
        h.Move(p.x + 30, p.y + 10);
        EXPECT_NE(Object(0).worldX, placed[0].worldX);
        EXPECT_NEAR(Object(0).worldHeight - 1000.0f, clearance + 25.0f * perPixel, perPixel * 1e-3f);
        h.Move(p.x + 30, p.y + 10, MK_SHIFT);
        h.Move(p.x + 30, p.y + 20, MK_SHIFT);
        EXPECT_NEAR(Object(0).worldHeight - 1000.0f, clearance + 15.0f * perPixel, perPixel * 1e-3f);

        h.Key(VK_ESCAPE);
        ExpectSamePlaces(Objects(), start);
    }
}

// Towards the map's edge the group stops at its last position that fits; the release keeps
// it, and one undo puts the whole group back where the drag began.
TEST_F(ObjectDrag, ADragStopsAtTheMapEdgeAndOneUndoTakesItAllBack) {
    Aim(D3DXVECTOR3(6000.0f, 1000.0f, 12800.0f), 16000.0f);
    const std::vector<MapObject> start = Objects();
    h.app->Selection.selected = {0, 1};
    const POINT p = ObjectTop(1);
    ASSERT_EQ(h.app->PickObjectAt(p.x, p.y), 1);
    alt = true;
    h.Press(p.x, p.y);
    alt = false;
    ASSERT_TRUE(h.app->ObjectDrag.dragging);
    EXPECT_EQ(h.app->Selection.selected, (IdSet{0, 1})) << "the whole selection moves";

    // Object 0 keeps 1200 to the left of object 1, which the mouse holds.
    std::vector<MapObject> lastFit;
    for (const float x : {9000.0f, 5000.0f, 1700.0f, 900.0f, 400.0f}) {
        SCOPED_TRACE(x);
        const POINT to = Screen(D3DXVECTOR3(x, 1000.0f, 12800.0f));
        ASSERT_TRUE(h.app->PointInViewport(to.x, to.y));
        h.Move(to.x, to.y, MK_LBUTTON);
        if (x >= 1700.0f) {
            EXPECT_NEAR(Object(1).worldX, x, 150.0f);
            lastFit = Objects();
        } else {
            ExpectSamePlaces(Objects(), lastFit);
        }
    }
    const POINT end = Screen(D3DXVECTOR3(400.0f, 1000.0f, 12800.0f));
    h.Release(end.x, end.y);
    ExpectSamePlaces(Objects(), lastFit);
    for (const MapObject& object : Objects()) EXPECT_GE(object.worldX, 0.0f);
    ASSERT_EQ(h.app->UndoList.size(), 1u);
    EXPECT_EQ(h.app->StatusText, kMoved);

    h.ctrl = true;
    h.Key('Z');
    ExpectSamePlaces(Objects(), start);
    EXPECT_EQ(h.app->RedoList.size(), 1u);
}

// However a drag is cancelled, the objects and every sector's unsaved and objects-changed
// flags are as before it, so the map does not count as changed.
TEST_F(ObjectDrag, ACancelledDragRestoresTheObjectsAndTheSectorsFlags) {
    struct Case {
        const char* name;
        std::function<void(InputHarness&)> cancel;
    };
    const Case cases[] = {
        {"Escape", [](InputHarness& s) { s.Key(VK_ESCAPE); }},
        {"press in a panel",
         [](InputHarness& s) {
             // Empty list space below the one map row.
             const UiRect& panel = s.app->LeftPanelRect;
             s.Press(static_cast<int>(panel.left) + 20, static_cast<int>(panel.bottom) - 60);
         }},
        {"release outside the view", [](InputHarness& s) { s.Release(2, 2); }},
        {"capture lost", [](InputHarness&) { ReleaseCapture(); }},
        {"undo", [](InputHarness& s) { s.app->Undo(); }},
    };
    h.app->Document.sectorGrid[1].unsaved = true;  // a mix, restored exactly
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MapObject> start = Objects();
        const std::vector<std::pair<bool, bool>> flags = SectorFlags();
        h.app->Selection.selected = {0, 1, 2};
        const POINT p = ObjectTop(0);
        alt = true;
        h.Press(p.x, p.y);
        alt = false;
        h.Move(p.x + 40, p.y + 30, MK_LBUTTON);
        ASSERT_NE(Object(2).worldX, start[2].worldX);
        ASSERT_TRUE(h.app->Document.sectorGrid[0].objectsChanged);
        c.cancel(h);
        EXPECT_FALSE(h.app->ObjectDrag.dragging);
        ExpectSamePlaces(Objects(), start);
        EXPECT_EQ(SectorFlags(), flags);
        EXPECT_TRUE(h.app->UndoList.empty());
        EXPECT_EQ(h.app->StatusText, kRestored);
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

// The move button's drag follows the mouse without a button: a click in the view drops the
// group there as one step.
TEST_F(ObjectDrag, AFollowingDragIsDroppedByAClickInTheView) {
    h.app->Selection.selected = {2};
    h.app->BeginGroupDrag();
    const POINT to = Screen(D3DXVECTOR3(14000.0f, 1000.0f, 14000.0f));
    h.Move(to.x, to.y);
    EXPECT_NEAR(Object(2).worldX, 14000.0f, 60.0f);
    h.Click(to.x, to.y);
    EXPECT_FALSE(h.app->ObjectDrag.dragging);
    EXPECT_EQ(h.app->UndoList.size(), 1u);
    EXPECT_NEAR(Object(2).worldY, 14000.0f, 60.0f);
}

// The window may hold the mouse already (here for a held right button) when the inspector's
// move button takes it again: that is no loss of the mouse and keeps the drag.
TEST_F(ObjectDrag, TheMoveButtonsDragSurvivesTakingTheMouseItAlreadyHolds) {
    h.app->Selection.selected = {2};
    h.app->Selection.primary = 2;
    h.app->LayoutUi();
    const UiRect& view = h.app->ViewportRect;
    const int vx = static_cast<int>((view.left + view.right) / 2.0f);
    const int vy = static_cast<int>((view.top + view.bottom) / 2.0f);
    SendMessageW(h.app->MainWindow, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(vx, vy));
    ASSERT_EQ(GetCapture(), h.app->MainWindow);
    h.Press(static_cast<int>(h.app->RightPanelRect.left) + 36, static_cast<int>(h.app->InspectorContentTop()) + 511);
    EXPECT_TRUE(h.app->ObjectDrag.dragging);
    EXPECT_TRUE(h.app->ObjectDrag.buttonHeld);
    EXPECT_EQ(GetCapture(), h.app->MainWindow);
    h.Key(VK_ESCAPE);
    SendMessageW(h.app->MainWindow, WM_RBUTTONUP, 0, MAKELPARAM(vx, vy));
}

}  // namespace
}  // namespace qor::test
