// Placing objects from the library with clicks in the map view, turning them with Q and E,
// and the preview of the object under the mouse.

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "tests/editor/ui/ObjectSceneFixture.h"
#include "tests/editor/view/BackBufferPixels.h"

namespace qor::test {
namespace {

constexpr wchar_t kPlaced[] =
    L"Objekt platziert. Weiter klicken f\u00FCr weitere; Escape beendet, Strg+Z macht r\u00FCckg\u00E4ngig.";

using ObjectPlacement = ObjectScene;

TEST_F(ObjectPlacement, PlacementNeedsAMapAndALibraryEntry) {
    h.app->SelectedObjectRow = -1;
    h.app->BeginPlacement();
    EXPECT_FALSE(h.app->Placement.placing);
    EXPECT_EQ(h.app->StatusText, L"Zuerst eine Map und ein Objekt \u00F6ffnen.");

    h.app->SelectedObjectRow = 0;
    h.app->LibraryTab = 1;
    h.app->SearchText = L"bo";
    h.app->TerrainBrushOn = true;
    h.app->BeginPlacement();
    EXPECT_TRUE(h.app->Placement.placing);
    EXPECT_EQ(h.app->Placement.propertyId, kBox);
    EXPECT_EQ(h.app->LibraryTab, 0);
    EXPECT_TRUE(h.app->SearchText.empty());
    EXPECT_FALSE(h.app->TerrainBrushOn);
    EXPECT_EQ(h.app->StatusText,
              L"Platzieren: box \u2013 Linksklick setzt ein Objekt, Q/E dreht, Escape/V beendet.");
}

// Each click is one object standing on the ground under the mouse and one undo step; Q four
// times turns the objects placed after it by -60 degrees; Ctrl selects instead of placing.
TEST_F(ObjectPlacement, EachClickPlacesOneTurnedObjectAsOneUndoStep) {
    h.app->SelectedObjectRow = 0;
    h.app->BeginPlacement();
    h.Key('Q', 4);
    EXPECT_EQ(h.app->Placement.heading, -60.0f);
    h.Key('E');
    h.Key('Q');
    EXPECT_EQ(h.app->Placement.heading, -60.0f);

    const float places[3][2] = {{11000.0f, 12000.0f}, {14000.0f, 12500.0f}, {12600.0f, 14500.0f}};
    for (const auto& at : places) {
        const POINT p = Screen(D3DXVECTOR3(at[0], 1000.0f, at[1]));
        h.Click(p.x, p.y);
    }
    ASSERT_EQ(h.app->Document.placedObjects.size(), 6u);
    EXPECT_EQ(h.app->UndoList.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const MapObject& object = Object(3 + i);
        EXPECT_EQ(object.propertyId, kBox);
        EXPECT_EQ(object.heading, -60.0f);
        EXPECT_NEAR(object.worldX, places[i][0], 30.0f);
        EXPECT_NEAR(object.worldY, places[i][1], 30.0f);
        EXPECT_EQ(object.worldHeight, 1000.0f);
    }
    EXPECT_EQ(h.app->Selection.selected, IdSet{5});
    EXPECT_EQ(h.app->Selection.primary, 5);
    EXPECT_EQ(h.app->StatusText, kPlaced);
    EXPECT_TRUE(h.app->Placement.placing);

    const POINT p = Screen(D3DXVECTOR3(13000.0f, 1000.0f, 12000.0f));
    h.ctrl = true;
    h.Press(p.x, p.y, MK_LBUTTON | MK_CONTROL);
    h.Release(p.x, p.y);
    EXPECT_EQ(h.app->Document.placedObjects.size(), 6u);

    h.Key('Z');
    EXPECT_TRUE(h.app->Document.placedObjects.size() == 5u);
    EXPECT_EQ(h.app->UndoList.size(), 2u);
}

// The preview is the object the next click places, drawn at the ground under the mouse:
// pixel for pixel what the placed object looks like, and nothing without placement.
TEST_F(ObjectPlacement, ThePreviewLooksLikeTheObjectTheClickPlaces) {
    h.app->SelectedObjectRow = 0;
    h.app->BeginPlacement();
    h.Key('Q', 4);
    const D3DXVECTOR3 ground(14000.0f, 1000.0f, 12400.0f);
    const POINT centre = Screen(ground);
    h.Move(centre.x, centre.y);
    ASSERT_TRUE(h.app->Placement.hoverValid);
    // Along the box's long axis, turned by the heading: covered only when the turn is drawn.
    const float turn = D3DXToRadian(-60.0f);
    const POINT along = Screen(ground + D3DXVECTOR3(80.0f * std::cos(turn), 30.0f, -80.0f * std::sin(turn)));
    const POINT across = Screen(ground + D3DXVECTOR3(80.0f * std::sin(turn), 30.0f, 80.0f * std::cos(turn)));

    const BackBufferPixels preview(*h.app);
    h.app->Placement.placing = false;
    const BackBufferPixels plain(*h.app);
    h.app->Document.PlaceObject(kBox, h.app->Placement.hoverPoint.x, h.app->Placement.hoverPoint.z, -60.0f);
    const BackBufferPixels placed(*h.app);

    for (const POINT& p : {centre, along}) {
        EXPECT_NE(preview.At(p), plain.At(p)) << p.x << ", " << p.y;
        EXPECT_EQ(preview.At(p), placed.At(p)) << p.x << ", " << p.y;
    }
    EXPECT_EQ(preview.At(across), plain.At(across));
    EXPECT_EQ(placed.At(across), plain.At(across));
}

}  // namespace
}  // namespace qor::test
