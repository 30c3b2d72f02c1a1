// The scene's models: one per property id however many objects place it, and the map-view
// character with its hair bound to the body.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "editor/app/EditorApp.h"
#include "core/MapLoading.h"
#include "core/MapSaving.h"
#include "core/TextHelpers.h"
#include "tests/editor/view/Gr2ModelFixtures.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/ShortPathSeam.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

// Builds a catalogue entry marked present, so the scene load tries its model path whatever the
// extension; the name "object <id>" is the one the preview status line later shows ("object 7:
// ...").
AssetEntry Entry(std::uint32_t id, const std::wstring& modelPath) {
    AssetEntry entry;
    entry.id = id;
    entry.name = L"object " + std::to_wstring(id);
    entry.modelPath = modelPath;
    entry.modelPresent = true;
    return entry;
}

// Every placement sits at worldY 500; only x and the property id vary, so the 40 placements of id
// 7 below spread from x 0 to 3900.
MapObject Placed(std::uint32_t id, float x) {
    MapObject object;
    object.propertyId = id;
    object.worldX = x;
    object.worldY = 500.0f;
    return object;
}

TEST(SceneModelCache, AModelUsedByManyPlacementsIsReadOnce) {
    test::TempFolder folder;
    ASSERT_TRUE(test::WriteGr2(folder / L"house.gr2", test::MakeBoxModel()));
    ASSERT_TRUE(test::WriteFileBytes(folder / L"broken.gr2", "not a model"));

    auto app = std::make_unique<EditorApp>();
    app->JobPath = L"C:\\unused.job";  // keeps the settings file untouched
    app->MainWindow = CreateWindowExW(0, L"STATIC", L"scene test", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
    // CreateDevice runs after MainWindow is set, since the device is made for that window.
    ASSERT_TRUE(app->CreateDevice());
    app->Catalogue.entries = {Entry(7, folder / L"house.gr2"), Entry(8, folder / L"broken.gr2"),
                              Entry(9, folder / L"tree.spt"), Entry(10, folder / L"note.txt")};
    app->Catalogue.SortAndIndex();
    app->Catalogue.loaded = true;
    // All 40 placements share property id 7, so a cache keyed by id holds one model, and its
    // filesRead stays 1.
    for (int i = 0; i < 40; ++i) app->Document.placedObjects.push_back(Placed(7, 100.0f * i));
    // Id 8 appears twice to show that a failing id is tried only once; id 11 has no catalogue
    // entry, so it fails without any file being read.
    for (std::uint32_t id : {8u, 8u, 9u, 10u, 11u}) app->Document.placedObjects.push_back(Placed(id, 0.0f));
    // A deleted placement is left out of the scene load: id 12 never shows up among the models or
    // in failedIds.
    MapObject gone = Placed(12, 0.0f);
    gone.deleted = true;
    app->Document.placedObjects.push_back(gone);

    app->LoadSceneObjects(true);
    // Only the one model that loads is cached; every failing id lands in failedIds instead.
    EXPECT_EQ(app->SceneModels.models.size(), 1u);
    ASSERT_EQ(app->SceneModels.models.count(7), 1u);
    EXPECT_EQ(app->SceneModels.models.at(7)->filesRead, 1);
    // house, broken and the missing tree: each tried once; the rest failed.
    EXPECT_EQ(app->SceneModels.modelLoads, 3u);
    EXPECT_EQ(app->SceneModels.failedIds, (std::unordered_set<std::uint32_t, PropertyIdHash>{8, 9, 10, 11}));
    // The tree file for id 9 was never written, so no tree is placed.
    EXPECT_EQ(app->SceneModels.placedTrees, 0);

    app->LoadSceneObjects(false);  // nothing new: nothing read, failures not retried
    EXPECT_EQ(app->SceneModels.modelLoads, 3u);
    app->LoadSceneObjects(true);  // a new scene reads each file once again
    // modelLoads keeps counting across loads: 3 from the first scene plus 3 from this one gives 6.
    EXPECT_EQ(app->SceneModels.modelLoads, 6u);
    EXPECT_EQ(app->SceneModels.models.size(), 1u);

    // Releasing device resources empties both the cache and the failure set, so the next load
    // tries every id again.
    app->ReleaseDeviceResources();
    EXPECT_TRUE(app->SceneModels.models.empty());
    EXPECT_TRUE(app->SceneModels.failedIds.empty());
    DestroyWindow(app->MainWindow);
    app->MainWindow = nullptr;
}

// A model file that Granny cannot be given (no narrow form of its path reaches it) is named
// in the status line, from the scene load and from the library's preview.
TEST(SceneModelCache, AModelWhosePathGrannyCannotTakeIsNamed) {
    test::TempFolder folder;
    // The folder name is made of non-ASCII characters, so Granny can reach the file only through
    // its short path form.
    const std::wstring house = folder / L"\u5730\u56fe\\house.gr2";
    ASSERT_TRUE(test::WriteGr2(house, test::MakeBoxModel()));

    auto app = std::make_unique<EditorApp>();
    app->JobPath = L"C:\\unused.job";
    app->MainWindow = CreateWindowExW(0, L"STATIC", L"scene test", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(app->CreateDevice());
    app->Catalogue.entries = {Entry(7, house)};
    app->Catalogue.SortAndIndex();
    app->Catalogue.loaded = true;
    app->Document.placedObjects.push_back(Placed(7, 0.0f));

    app->LoadSceneObjects(true);  // reached through its short form
    EXPECT_EQ(app->SceneModels.models.count(7), 1u);
    EXPECT_EQ(app->SceneModels.pathError, L"");
    {
        // While this scope lasts, no path has a short form, so the load of id 7 fails and
        // pathError names the file.
        const test::ScopedShortPathSource noShortForms(&test::NoShortPath);
        app->LoadSceneObjects(true);
        EXPECT_EQ(app->SceneModels.failedIds.count(7), 1u);
        EXPECT_EQ(app->SceneModels.pathError, kGr2PathUnreadable + house);
        // The library preview reports the same failure, prefixed with the entry's name from Entry.
        app->SelectLibraryItem(0);
        EXPECT_EQ(app->ShownStatusText(),
                  L"object 7: Granny cannot read the GR2 file because of characters in its path: " + house);
    }
    // Once the scope ends, short forms are back; a fresh load clears pathError instead of keeping
    // the old message.
    app->LoadSceneObjects(true);
    EXPECT_EQ(app->SceneModels.pathError, L"");

    // Opening a map that places it says so too.
    const std::wstring mapFolder = test::WriteViewMap(folder.Path(), L"flat", test::ViewMapSpec());
    MapDocument map;
    std::wstring message;
    ASSERT_TRUE(LoadMap(map, mapFolder, message)) << WideToAnsi(message);
    map.placedObjects.push_back(Placed(7, 100.0f));
    // Marking sector 0 unsaved with changed objects makes SaveMap write the added placement of id
    // 7.
    map.sectorGrid[0].unsaved = map.sectorGrid[0].objectsChanged = true;
    ASSERT_TRUE(SaveMap(map, message)) << WideToAnsi(message);
    app->MapLibrary = {{mapFolder, L"flat"}};
    {
        const test::ScopedShortPathSource noShortForms(&test::NoShortPath);
        ASSERT_TRUE(app->OpenLibraryMap(0));
    }
    // A search is used rather than equality because the status text after opening a map may carry
    // more than this message.
    EXPECT_NE(app->StatusText.find(kGr2PathUnreadable + house), std::wstring::npos) << WideToAnsi(app->StatusText);
    app->ReleaseDeviceResources();
    DestroyWindow(app->MainWindow);
    app->MainWindow = nullptr;
}

TEST(MapCharacter, TheBodyAnimatesAndTheFirstHairThatBindsCompletesIt) {
    test::TempFolder folder;
    // The character files live under MapRoot in pc2\warrior, with animations in general and hair
    // in hair.
    const std::wstring warrior = folder / L"pc2\\warrior";
    ASSERT_TRUE(test::WriteGr2(warrior + L"\\warrior.gr2", test::MakeSkinnedBody()));
    // The wait and run animations differ, and the body stores at least one of them in slot 1.
    ASSERT_TRUE(test::WriteGr2(warrior + L"\\general\\wait.gr2", test::MakeArmAnimation(2.0f, 1.0f)));
    ASSERT_TRUE(test::WriteGr2(warrior + L"\\general\\run.gr2", test::MakeArmAnimation(1.0f, -1.0f)));
    ASSERT_TRUE(test::WriteGr2(warrior + L"\\hair\\hair_01_01.gr2", test::MakeHair({"Root", "Tail"})));

    auto app = std::make_unique<EditorApp>();
    app->JobPath = L"C:\\unused.job";
    app->MainWindow = CreateWindowExW(0, L"STATIC", L"character test", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(app->CreateDevice());
    app->MapRoot = folder.Path();
    app->LoadMapCharacter();  // the only hair has a bone the body lacks
    EXPECT_TRUE(app->CharacterBody.IsLoaded());
    EXPECT_NE(app->CharacterBody.animations[1], nullptr);
    EXPECT_FALSE(app->CharacterHair.IsLoaded());
    EXPECT_FALSE(app->CharacterLoaded);

    // A second hair file whose bones the body does have; the character now loads completely, with
    // this hair bound.
    ASSERT_TRUE(test::WriteGr2(warrior + L"\\hair\\hair_01.gr2", test::MakeHair({"Root", "Arm"})));
    app->LoadMapCharacter();
    EXPECT_TRUE(app->CharacterLoaded);
    EXPECT_TRUE(app->CharacterHair.IsBound());

    // With no MapRoot, loading unloads the body and leaves the character incomplete.
    app->MapRoot.clear();
    app->LoadMapCharacter();
    EXPECT_FALSE(app->CharacterBody.IsLoaded());
    EXPECT_FALSE(app->CharacterLoaded);
    app->ReleaseDeviceResources();
    DestroyWindow(app->MainWindow);
    app->MainWindow = nullptr;
}

}  // namespace
}  // namespace qor
