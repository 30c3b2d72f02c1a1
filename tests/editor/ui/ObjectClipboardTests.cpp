// Copying, pasting and deleting placed objects on a real device: three boxes on flat ground
// beside a plateau 1000 units high, seen from a fixed camera.

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/app/EditorApp.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/editor/view/Gr2ModelFixtures.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

// Two catalogue ids for the same box model; the third placed box uses the second id, so per-object
// ids are checked to survive a paste.
constexpr std::uint32_t kBox = 7;
constexpr std::uint32_t kOtherBox = 8;
constexpr float kPlateau = 1000.0f;  // ground height from x 16000 on
// Base world height of the placed boxes, which the hill test expects to rise by the plateau
// height.
constexpr float kAboveGround = 500.0f;
// Expected status after pasting the three boxes.
constexpr wchar_t kPasted[] =
    L"3 Objekt(e) eingef\u00FCgt. Die ganze Gruppe l\u00E4sst sich mit Strg+Z r\u00FCckg\u00E4ngig machen.";

// Each test starts with the plateau map open, three boxes placed on its flat part and the camera
// aimed at (8000, 8000), which serves as the paste anchor whenever the mouse is outside the view.
class ObjectClipboardTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.app->CreateDevice());
        ASSERT_TRUE(test::WriteGr2(folder / L"box.gr2", test::MakeBoxModel()));
        std::vector<AssetEntry> entries;
        for (const std::uint32_t id : {kBox, kOtherBox}) {
            AssetEntry& box = entries.emplace_back();
            box.id = id;
            box.name = L"box";
            box.modelPath = folder / L"box.gr2";
            box.modelPresent = true;
        }
        h.app->Catalogue.entries = entries;
        h.app->Catalogue.SortAndIndex();
        h.app->Catalogue.loaded = true;

        test::ViewMapSpec spec;
        // Raw height 2 * kPlateau for x from 80 on, which reads back as kPlateau world units, as
        // the assertion after opening checks at x 17000.
        spec.height = [](int x, int) { return std::uint16_t(x >= 80 ? 2 * kPlateau : 0); };
        // Library entry 0 is the plateau map opened here; entry 1, a flat map, is opened only by
        // the tab test.
        h.app->MapLibrary = {{test::WriteViewMap(folder.Path(), L"plateau", spec), L"plateau"},
                             {test::WriteViewMap(folder.Path(), L"flat", test::ViewMapSpec()), L"flat"}};
        ASSERT_TRUE(h.app->OpenLibraryMap(0));
        ASSERT_EQ(h.app->Document.TerrainHeightAt(17000, 8000), kPlateau);

        // 5 m above the ground, each turned and biased its own way.
        MapDocument& map = h.app->Document;
        // Mean position is (5300, 5200), the group centre that pastes place on the anchor.
        const float places[3][2] = {{5000, 5000}, {5600, 5000}, {5300, 5600}};
        for (int i = 0; i < 3; ++i) {
            map.PlaceObject(i == 2 ? kOtherBox : kBox, places[i][0], places[i][1], 30.0f * static_cast<float>(i));
            MapObject& object = map.placedObjects.back();
            // Heights 500, 520 and 540, biases 0, 10 and 20, and headings 0, 30 and 60 give each
            // box distinct values, so the paste checks can tell the copies apart.
            object.worldHeight = kAboveGround + 20.0f * static_cast<float>(i);
            object.heightBias = 10.0f * static_cast<float>(i);
            object.tiltX = 5.0f;
        }
        h.app->LoadSceneObjects(false);
        Aim(8000, 8000);
        h.app->DragStart = POINT{0, 0};  // the mouse outside the 3D view
    }
    void TearDown() override { h.app->ReleaseDeviceResources(); }

    // Looks steeply down at the ground point (x, y).
    void Aim(float x, float y) {
        ViewCamera& camera = h.app->Camera;
        camera.TopView = false;
        // The target sits on the terrain, so on the plateau it lies 1000 units up.
        camera.Target = D3DXVECTOR3(x, h.app->Document.TerrainHeightAt(x, y), y);
        camera.Yaw = 0.0f;
        camera.Pitch = 1.2f;
        camera.Distance = 3000.0f;
        h.app->UpdateViewMatrices();
    }

    void SelectAndCopy(const IdSet& indices) {
        h.app->Selection.selected = indices;
        h.app->CopySelectedObjects();
    }

    // Each pasted object is its original moved by (dx, dh, dy), nothing else changed.
    void ExpectPastedCopies(std::size_t first, float dx, float dh, float dy) {
        const std::vector<MapObject>& objects = h.app->Document.placedObjects;
        ASSERT_EQ(objects.size(), first + 3);
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const MapObject& source = objects[i];
            const MapObject& copy = objects[first + i];
            EXPECT_EQ(copy.propertyId, source.propertyId);
            EXPECT_NEAR(copy.worldX, source.worldX + dx, 0.01f);
            EXPECT_NEAR(copy.worldHeight, source.worldHeight + dh, 0.01f);
            EXPECT_NEAR(copy.worldY, source.worldY + dy, 0.01f);
            EXPECT_EQ(copy.tiltX, source.tiltX);
            EXPECT_EQ(copy.heading, source.heading);
            EXPECT_EQ(copy.heightBias, source.heightBias);
            EXPECT_TRUE(copy.isNew);
        }
    }

    test::TempFolder folder;
    InputHarness h;
};

TEST_F(ObjectClipboardTest, CopyTakesTheLiveSelectionAndKeepsTheOldClipboardWhenNothingIsLive) {
    // Index 77 names no object and is ignored, leaving three to copy.
    SelectAndCopy({2, 0, 1, 77});
    EXPECT_EQ(h.app->StatusText, L"3 Objekt(e) kopiert. Maus \u00FCber den Boden bewegen und Strg+V.");
    ASSERT_EQ(h.app->Clipboard.objects.size(), 3u);
    EXPECT_EQ(h.app->Clipboard.objects[0].worldX, 5000.0f);  // ascending index order
    EXPECT_EQ(h.app->Clipboard.objects[2].worldY, 5600.0f);
    // The boxes were copied from flat ground, so the reference ground height is 0.
    EXPECT_EQ(h.app->Clipboard.groundReference, 0.0f);

    h.app->Document.placedObjects[0].deleted = true;
    // Object 0 is deleted and index 5 does not exist, so nothing live is selected and the earlier
    // clipboard is kept.
    SelectAndCopy({0, 5});
    EXPECT_EQ(h.app->StatusText, L"Zuerst Map-Objekte ausw\u00E4hlen.");
    EXPECT_EQ(h.app->Clipboard.objects.size(), 3u);
}

TEST_F(ObjectClipboardTest, PasteCentresTheGroupUnderTheMouseOrAtTheCameraTargetAsOneUndoStep) {
    SelectAndCopy({0, 1, 2});
    const float meanX = 5300.0f, meanY = 5200.0f;
    const UiRect& v = h.app->ViewportRect;
    const POINT inside{h.ViewportCentre().x + 80, h.ViewportCentre().y - 60};
    D3DXVECTOR3 underMouse;
    ASSERT_TRUE(h.app->PickTerrainPoint(inside.x, inside.y, underMouse));
    // Guards that the two cases below really test different anchors.
    ASSERT_GT(std::fabs(underMouse.x - 8000.0f), 100.0f) << "the mouse is away from the target";
    struct Case {
        const char* name;
        POINT mouse;
        float anchorX, anchorY;
    };
    const Case cases[] = {
        {"over the ground", inside, underMouse.x, underMouse.z},
        {"left of the view", {static_cast<LONG>(v.left) - 5, inside.y}, 8000.0f, 8000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set so the test sees a paste end placement mode.
        h.app->Placement.placing = true;
        h.app->DragStart = c.mouse;
        h.app->PasteObjects();
        EXPECT_EQ(h.app->StatusText, kPasted);
        // Flat ground under both anchors, so no height shift.
        ExpectPastedCopies(3, c.anchorX - meanX, 0.0f, c.anchorY - meanY);
        // The copies are appended as indices 3 to 5, all selected, with the first as primary.
        EXPECT_EQ(h.app->Selection.selected, (IdSet{3, 4, 5}));
        EXPECT_EQ(h.app->Selection.primary, 3);
        EXPECT_FALSE(h.app->Placement.placing);
        ASSERT_EQ(h.app->UndoList.size(), 1u);
        // Undo removes the three copies, so each case starts again from three objects.
        h.app->Undo();
        EXPECT_EQ(h.app->Document.placedObjects.size(), 3u);
    }

    // Two pastes are two groups; one undo takes only the second.
    h.app->PasteObjects();
    h.app->PasteObjects();
    EXPECT_EQ(h.app->Selection.selected, (IdSet{6, 7, 8}));
    h.app->Undo();
    EXPECT_EQ(h.app->Document.placedObjects.size(), 6u);
}

TEST_F(ObjectClipboardTest, AGroupPastedOnTheHillKeepsItsHeightAboveTheGround) {
    SelectAndCopy({0, 1, 2});
    Aim(20000, 8000);
    h.app->PasteObjects();
    EXPECT_EQ(h.app->StatusText, kPasted);
    // Anchor (20000, 8000) gives offsets 14700 and 2800; ground there is 1000 against a reference
    // of 0, so the heights become 1500, 1520 and 1540.
    ExpectPastedCopies(3, 20000.0f - 5300.0f, kPlateau, 8000.0f - 5200.0f);
}

TEST_F(ObjectClipboardTest, ARefusedPasteChangesNothing) {
    struct Case {
        const char* name;
        std::uint32_t id;
        float targetX;
        const wchar_t* status;
    };
    const Case cases[] = {
        {"one id unknown to the library", 999, 8000.0f,
         L"Objekt-Quelle fehlt in dieser Bibliothek; Einf\u00FCgen abgebrochen."},
        {"a box beyond the map edge", kBox, 25500.0f,
         L"Objektgruppe passt an dieser Stelle nicht vollst\u00E4ndig auf die Map."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectAndCopy({0, 1, 2});
        h.app->Clipboard.objects[1].propertyId = c.id;
        // At x 25500 the group spans 25200 to 25800, which the paste refuses as not fitting.
        Aim(c.targetX, 8000.0f);
        h.app->PasteObjects();
        EXPECT_EQ(h.app->StatusText, c.status);
        EXPECT_EQ(h.app->Document.placedObjects.size(), 3u);
        EXPECT_TRUE(h.app->UndoList.empty());
        // A refused paste leaves the selection on the originals.
        EXPECT_EQ(h.app->Selection.selected, (IdSet{0, 1, 2}));
    }
    h.app->Clipboard.objects.clear();
    h.app->PasteObjects();
    EXPECT_EQ(h.app->StatusText, L"Keine kopierten Map-Objekte vorhanden.");
}

TEST_F(ObjectClipboardTest, DeleteFlagsTheLiveSelectionAsOneUndoStep) {
    // Index 40 names no object; only 0 and 2 are flagged.
    h.app->Selection.selected = {0, 2, 40};
    h.app->Selection.primary = 0;
    // Goes through key handling, so the Delete key is tested as wired to the deletion.
    h.Key(VK_DELETE);
    const std::vector<MapObject>& objects = h.app->Document.placedObjects;
    EXPECT_TRUE(objects[0].deleted);
    EXPECT_FALSE(objects[1].deleted);
    EXPECT_TRUE(objects[2].deleted);
    EXPECT_TRUE(h.app->Selection.selected.empty());
    EXPECT_EQ(h.app->Selection.primary, -1);
    EXPECT_EQ(h.app->StatusText, L"Objekt(e) entfernt, noch nicht gespeichert. Strg+Z stellt sie wieder her.");
    ASSERT_EQ(h.app->UndoList.size(), 1u);

    // Nothing live to delete, or the GFX mode: no step, no status.
    h.app->StatusText.clear();
    // Both are already deleted, so nothing is live.
    h.app->Selection.selected = {0, 2};
    h.app->DeleteSelectedObjects();
    h.app->Selection.selected = {1};
    h.app->GfxMode = true;
    h.app->DeleteSelectedObjects();
    h.app->GfxMode = false;
    EXPECT_FALSE(objects[1].deleted);
    EXPECT_EQ(h.app->UndoList.size(), 1u);
    EXPECT_TRUE(h.app->StatusText.empty());

    h.app->Undo();
    EXPECT_FALSE(objects[0].deleted);
    EXPECT_FALSE(objects[2].deleted);
}

TEST_F(ObjectClipboardTest, AGroupCopiedInOneTabIsPastedIntoTheOther) {
    SelectAndCopy({0, 1, 2});
    // Switches to a second tab with no map loaded, then opens the flat map in it.
    h.app->SwitchMapTab(1);
    ASSERT_TRUE(h.app->OpenLibraryMap(1));
    ASSERT_TRUE(h.app->Document.placedObjects.empty());
    Aim(8000, 8000);
    h.app->PasteObjects();
    EXPECT_EQ(h.app->StatusText, kPasted);
    EXPECT_EQ(h.app->Document.placedObjects.size(), 3u);
    EXPECT_EQ(h.app->UndoList.size(), 1u);

    // The first tab kept its own selection and history; the clipboard stays with the editor.
    h.app->SwitchMapTab(0);
    EXPECT_EQ(h.app->Document.placedObjects.size(), 3u);
    EXPECT_TRUE(h.app->UndoList.empty());
    EXPECT_EQ(h.app->Selection.selected, (IdSet{0, 1, 2}));
    // Storing the active tab unloads its map and keeps its selection in Tabs[0].
    h.app->StoreActiveMapTab();
    EXPECT_FALSE(h.app->IsMapLoaded());
    EXPECT_EQ(h.app->Tabs[0].selection, (IdSet{0, 1, 2}));
    EXPECT_EQ(h.app->Clipboard.objects.size(), 3u);
}

TEST_F(ObjectClipboardTest, TheViewShowsThePastedGroupSelected) {
    SelectAndCopy({0, 1, 2});
    // Anchor (6700, 5200) shifts the group by 1400 in x only, putting the copies at 6400 to 7000
    // beside the originals.
    Aim(6700, 5200);
    h.app->PasteObjects();
    ASSERT_EQ(h.app->Document.placedObjects.size(), 6u);
    Aim(6000, 5300);  // the copies highlighted on the right, the originals on the left
    h.app->Camera.Distance = 3800.0f;
    const std::wstring shot = folder / L"pasted.png";
    // A pending path makes the next frame write a PNG of the view without the editor UI and report
    // it in the status.
    h.app->PendingScreenshotPath = shot;
    h.app->RenderFrame();
    ASSERT_EQ(h.app->StatusText, L"GFX-PNG ohne Editor-UI gespeichert.");
    test::Picture picture;
    ASSERT_TRUE(test::ReadPng(shot, picture));
    const std::wstring small = folder / L"pasted_small.png";
    // Shrunk by a factor of 4 before comparison against the golden image.
    ASSERT_TRUE(test::WritePng(small, test::ShrinkPicture(picture, 4)));
    test::ExpectMatchesGolden(small, "pasted_boxes_selected", 12, 0.02);
}

}  // namespace
}  // namespace qor
