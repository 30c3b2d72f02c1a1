// Left presses and releases in the 3D view, sent as window messages: which tool a press
// goes to, and how the release settles a click or box selection. No map is open, so nothing
// is picked: the selection a press makes is put in by the test where it matters (picking
// itself: tests/editor/view/ObjectPickingTests.cpp).

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "editor/app/EditorApp.h"
#include "tests/editor/ui/InputHarness.h"

namespace qor {
namespace {


constexpr wchar_t kPickHint[] =
    L"Objekt anklicken \u00B7 Strg + Klick: hinzuf\u00FCgen / abw\u00E4hlen \u00B7 Ziehen: Auswahlrahmen.";

TEST(ViewportPress, AnArmedToolTakesAPlainPressAndCtrlOrShiftSelectsInstead) {
    struct Case {
        const char* name;
        bool brush, placing, gfx;
        WPARAM flags;
        bool ctrlKey;  // read from the keyboard only when the flags are all set
        bool selects, additive;
    };
    const WPARAM none = static_cast<WPARAM>(-1);
    const Case cases[] = {
        {"brush", true, false, false, MK_LBUTTON, false, false, false},
        {"brush, Ctrl", true, false, false, MK_LBUTTON | MK_CONTROL, false, true, true},
        {"brush, Shift", true, false, false, MK_LBUTTON | MK_SHIFT, false, true, false},
        {"brush, Ctrl from the keyboard", true, false, false, none, true, true, true},
        {"brush, no flags and no key", true, false, false, none, false, false, false},
        {"brush, Ctrl key but flags without it", true, false, false, MK_LBUTTON, true, false, false},
        {"placing", false, true, false, MK_LBUTTON, false, false, false},
        {"placing, Ctrl", false, true, false, MK_LBUTTON | MK_CONTROL, false, true, true},
        {"nothing armed", false, false, false, MK_LBUTTON, false, true, false},
        {"GFX mode", false, false, true, MK_LBUTTON, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputHarness h;
        h.app->Catalogue.loaded = true;
        h.app->TerrainBrushOn = c.brush;
        h.app->Placement.placing = c.placing;
        h.app->GfxMode = c.gfx;
        h.ctrl = c.ctrlKey;
        h.app->Selection.selected = {4};
        h.app->Selection.primary = 4;
        const POINT v = h.ViewportCentre();
        h.Press(v.x, v.y, c.flags);
        EXPECT_EQ(h.app->Selection.boxActive, c.selects);
        if (c.selects) {
            EXPECT_EQ(h.app->Selection.boxAdditive, c.additive);
            EXPECT_EQ(h.app->Selection.boxStartX, v.x);
            EXPECT_EQ(h.app->Selection.boxCurrentY, v.y);
            // nothing under the mouse: Ctrl keeps the selection, anything else empties it
            EXPECT_EQ(h.app->Selection.selected, c.additive ? IdSet{4} : IdSet{});
            EXPECT_EQ(h.app->Selection.primary, c.additive ? 4 : -1);
            EXPECT_EQ(h.app->StatusText, kPickHint);
        } else {
            // a brush stroke starts with an empty selection; placement and GFX keep it
            EXPECT_EQ(h.app->Selection.selected, c.brush ? IdSet{} : IdSet{4});
            EXPECT_EQ(h.app->StatusText, L"Bereit");
        }
    }
    // Alt starts an object drag or nothing, never a selection.
    InputHarness h;
    h.app->Catalogue.loaded = true;
    const POINT v = h.ViewportCentre();
    h.app->OnLeftButtonDown(v.x, v.y, MK_LBUTTON, true);
    EXPECT_FALSE(h.app->Selection.boxActive);
}

TEST(ViewportRelease, AClickWithNothingUnderItReportsAnEmptySelection) {
    InputHarness h;
    h.app->Catalogue.loaded = true;
    h.app->Selection.selected = {2, 9};
    const POINT v = h.ViewportCentre();
    h.Click(v.x, v.y);
    EXPECT_FALSE(h.app->Selection.boxActive);
    EXPECT_TRUE(h.app->Selection.selected.empty());
    EXPECT_EQ(h.app->Selection.primary, -1);
    EXPECT_EQ(h.app->StatusText, L"Keine Objekte im Auswahlrahmen.");
    EXPECT_EQ(GetCapture(), nullptr);
}

// Object 7 stands for what the press selected: a box of more than 5 px replaces the press's
// selection with the copy taken at the press (Ctrl) or nothing, plus what the box holds.
TEST(ViewportRelease, OnlyABoxOfMoreThanFivePixelsReplacesWhatThePressSelected) {
    struct Case {
        int dx, dy;
        WPARAM flags;
        IdSet expected;
    };
    const Case cases[] = {
        {5, 0, MK_LBUTTON, {7}},
        {-5, 5, MK_LBUTTON, {7}},
        {6, 0, MK_LBUTTON, {}},
        {0, -6, MK_LBUTTON, {}},
        {0, 0, MK_LBUTTON | MK_CONTROL, {3, 7}},
        {6, 6, MK_LBUTTON | MK_CONTROL, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << " flags " << c.flags);
        InputHarness h;
        h.app->Catalogue.loaded = true;
        h.app->Selection.selected = {3};
        const POINT v = h.ViewportCentre();
        h.Press(v.x, v.y, c.flags);
        h.app->Selection.selected.insert(7);
        h.Move(v.x + c.dx, v.y + c.dy, MK_LBUTTON);
        EXPECT_EQ(h.app->Selection.boxCurrentX, v.x + c.dx);
        h.Release(v.x + c.dx, v.y + c.dy);
        EXPECT_EQ(h.app->Selection.selected, c.expected);
        EXPECT_FALSE(h.app->Selection.boxActive);
        EXPECT_EQ(h.app->Selection.picked, -1);
        const std::wstring status = c.expected.empty()
                                        ? L"Keine Objekte im Auswahlrahmen."
                                        : std::to_wstring(c.expected.size()) + L" Map-Objekt(e) ausgew\u00E4hlt.";
        EXPECT_EQ(h.app->StatusText, status);
        const IdSet& selected = h.app->Selection.selected;
        EXPECT_EQ(h.app->Selection.primary, selected.empty() ? -1 : *selected.begin());
    }
}

// An object drag from the inspector's move button outlives a release outside the 3D view: it
// only stops following the held button.
TEST(ViewportRelease, AnObjectDragReleasedOutsideTheViewKeepsGoingWithoutTheButton) {
    InputHarness h;
    h.app->ObjectDrag.dragging = true;
    h.app->ObjectDrag.buttonHeld = true;
    const UiRect& status = h.app->StatusBarRect;
    h.Release(static_cast<int>(status.left) + 40, static_cast<int>(status.top) + 2);
    EXPECT_TRUE(h.app->ObjectDrag.dragging);
    EXPECT_FALSE(h.app->ObjectDrag.buttonHeld);
}

}  // namespace
}  // namespace qor
