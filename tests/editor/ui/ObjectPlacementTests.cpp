// Placing objects from the library with clicks in the map view, turning them with Q and E,
// and the preview of the object under the mouse.

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "demo/DemoAssetRoot.h"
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

// The entry's model, tree or effect goes into the scene cache by its file's extension; one
// that cannot be loaded leaves the preview empty, and the click still places.
TEST_F(ObjectPlacement, TheEntryIsLoadedByItsKindAndPlacingWorksWithoutIt) {
    const std::wstring root = folder / L"assets";
    std::wstring message;
    ASSERT_TRUE(WriteDemoAssetRoot(root, message));
    h.app->MapRoot = root;
    ASSERT_TRUE(h.app->Catalogue.Load(root, folder / L"DivozeFavorites.txt", message, false));
    ASSERT_TRUE(WriteFileBytes(folder / L"junk.gr2", "not a model"));
    ASSERT_TRUE(WriteFileBytes(folder / L"note.txt", "text"));
    for (const auto& [file, id] : {std::pair{L"junk.gr2", 23u}, {L"note.txt", 24u}}) {
        AssetEntry entry;
        entry.id = id;
        entry.name = file;
        entry.modelPath = folder / file;
        entry.modelPresent = true;
        h.app->Catalogue.entries.push_back(entry);
    }
    struct Case {
        const char* kind;
        std::uint32_t id;
        int model, tree, effect;
    };
    const Case cases[] = {{"model", kDemoRockId, 1, 0, 0},
                          {"tree", kDemoPineId, 0, 1, 0},
                          {"effect", kDemoCampfireId, 0, 0, 1},
                          {"broken model", 23, 0, 0, 0},
                          {"unknown kind", 24, 0, 0, 0}};
    h.app->Catalogue.SortAndIndex();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        for (std::size_t i = 0; i < h.app->Catalogue.entries.size(); ++i) {
            if (h.app->Catalogue.entries[i].id == c.id) h.app->SelectedObjectRow = static_cast<int>(i);
        }
        h.app->BeginPlacement();
        ASSERT_TRUE(h.app->Placement.placing);
        EXPECT_EQ(h.app->SceneModels.models.count(c.id), static_cast<std::size_t>(c.model));
        EXPECT_EQ(h.app->SceneModels.trees.count(c.id), static_cast<std::size_t>(c.tree));
        EXPECT_EQ(h.app->SceneModels.effects.count(c.id), static_cast<std::size_t>(c.effect));

        const int trees = h.app->SceneModels.placedTrees, effects = h.app->SceneModels.placedEffects;
        const std::size_t count = h.app->Document.placedObjects.size();
        const POINT p = Screen(D3DXVECTOR3(11000.0f, 1000.0f, 12000.0f));
        h.Move(p.x, p.y);
        const BackBufferPixels drawn(*h.app);  // draws the preview when there is one
        h.Click(p.x, p.y);
        EXPECT_EQ(h.app->Document.placedObjects.size(), count + 1);
        EXPECT_EQ(h.app->Document.placedObjects.back().propertyId, c.id);
        EXPECT_EQ(h.app->SceneModels.placedTrees, trees + c.tree);
        EXPECT_EQ(h.app->SceneModels.placedEffects, effects + c.effect);
    }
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
