// Opening a library map in the test process: the scene it builds, reopening, the other tab's
// map, and what a failed load leaves behind.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "assets/WideText.h"
#include "core/MapLoading.h"
#include "core/MapSaving.h"
#include "core/TextHelpers.h"
#include "demo/DemoImages.h"
#include "editor/app/EditorApp.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/editor/view/Gr2ModelFixtures.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/DeviceNames.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestShare.h"

namespace qor {
namespace {

using test::TempFolder;

class MapOpening : public testing::Test {
protected:
    void SetUp() override {
        app->MainWindow = CreateWindowExW(0, L"STATIC", L"open test", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr,
                                          nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(app->CreateDevice());
        ASSERT_TRUE(test::WriteGr2(folder / L"house.gr2", test::MakeBoxModel()));
        AssetEntry house;
        house.id = 7;
        house.name = L"house";
        house.modelPath = folder / L"house.gr2";
        house.modelPresent = true;
        app->Catalogue.entries = {house};
        app->Catalogue.SortAndIndex();
        app->Catalogue.loaded = true;

        test::ViewMapSpec spec;
        for (const wchar_t* name : {L"a.bmp", L"b.bmp", L"c.bmp"}) {
            const std::wstring path = folder / (std::wstring(L"textures\\") + name);
            ASSERT_TRUE(test::WriteCheckerBmp(path, 16, 8, 0x336633, 0x99CC99));
            spec.texturePaths.push_back(path);
        }
        meadow = test::WriteViewMap(folder.Path(), L"meadow", spec);
        // Two houses and two objects of an id the library does not know.
        MapDocument document;
        std::wstring message;
        ASSERT_TRUE(LoadMap(document, meadow, message));
        document.PlaceObject(7, 3000.0f, 3000.0f, 0.0f);
        document.PlaceObject(7, 9000.0f, 9000.0f, 90.0f);
        document.PlaceObject(4242, 6000.0f, 6000.0f, 0.0f);
        document.PlaceObject(4242, 7000.0f, 6000.0f, 0.0f);
        ASSERT_TRUE(SaveMap(document, message)) << WideToUtf8(message);
        heath = test::WriteViewMap(folder.Path(), L"heath", test::ViewMapSpec());
        app->MapLibrary = {{meadow, L"meadow"}, {heath, L"heath"}, {folder / L"nothing", L"nothing"}};
    }
    void TearDown() override {
        app->ReleaseDeviceResources();
        DestroyWindow(app->MainWindow);
        app->MainWindow = nullptr;
    }

    TempFolder folder;
    std::wstring meadow;
    std::wstring heath;
    std::unique_ptr<EditorApp> app = MakeQuietApp();
};

TEST_F(MapOpening, OpeningBuildsTheSceneAndOpeningAgainReloadsIt) {
    app->Loading.window = app->MainWindow;  // a load already running refuses another
    EXPECT_FALSE(app->OpenLibraryMap(0));
    EXPECT_FALSE(app->IsMapLoaded());
    app->Loading.window = nullptr;
    ASSERT_TRUE(app->OpenLibraryMap(0));
    EXPECT_EQ(app->TerrainTextures.size(), 4u);  // entry 0 and the three slots
    EXPECT_EQ(app->TerrainTextureScales.size(), 4u);
    EXPECT_EQ(app->TerrainTextures[0], nullptr);
    EXPECT_NE(app->TerrainTextures[3], nullptr);
    EXPECT_FALSE(app->SectorMeshes.empty());
    EXPECT_EQ(app->SceneModels.models.size(), 1u);
    EXPECT_EQ(app->SceneModels.failedIds.size(), 1u);
    EXPECT_EQ(app->SceneModels.modelLoads, 1u);
    EXPECT_FLOAT_EQ(app->Camera.Pitch, 0.38f);
    EXPECT_FLOAT_EQ(app->Camera.Distance, 3500.0f);
    EXPECT_EQ(app->StatusText.rfind(L"Geladen: meadow  \u2022  1 GR2-Modelltypen aktiv", 0), 0u);
    EXPECT_EQ(app->Loading.window, nullptr);

    // Changed on disk meanwhile: the second open reads the map and its models again.
    MapDocument other;
    std::wstring message;
    ASSERT_TRUE(LoadMap(other, meadow, message));
    other.PlaceObject(7, 5000.0f, 5000.0f, 0.0f);
    ASSERT_TRUE(SaveMap(other, message));
    app->UndoList.push_back(UndoStep());
    ASSERT_TRUE(app->OpenLibraryMap(0));
    EXPECT_EQ(app->Document.TotalObjectCount(), 5);
    EXPECT_EQ(app->SceneModels.modelLoads, 2u);
    EXPECT_TRUE(app->UndoList.empty());
}

// A texture-set line that names a device, or a name cut at a NUL before an existing texture,
// keeps its slot and name but gives no texture; "x.bmp" is what the system would open for the
// cut name.
TEST_F(MapOpening, TextureSlotsOfDevicesKeepTheirNamesButNoTexture) {
    const std::string textures = WideToAnsi(folder / L"textures");
    ASSERT_TRUE(test::WriteCheckerBmp(folder / L"textures\\x.bmp", 16, 8, 0x336633, 0x99CC99));
    std::vector<std::string> names = {"a.bmp"};
    for (const std::string& name : test::NamesOfNoFile(".bmp", "a.bmp")) names.push_back(name);
    std::string text = "TextureSet\r\n\r\nTextureCount " + std::to_string(names.size()) + "\r\n";
    for (const std::string& name : names)
        text += "\"" + textures + "\\" + name + "\"\r\n1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    ASSERT_TRUE(test::WriteFileBytes(meadow + L"\\TextureSet.txt", text));

    ASSERT_TRUE(app->OpenLibraryMap(0));
    ASSERT_EQ(app->Document.textureSlots.size(), names.size());
    ASSERT_EQ(app->TerrainTextures.size(), names.size() + 1);
    EXPECT_NE(app->TerrainTextures[1], nullptr);
    for (std::size_t i = 1; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(app->Document.textureSlots[i].texturePath.Shown(),
                  AnsiToWideWithFallback(textures + "\\" + names[i]));
        EXPECT_EQ(app->TerrainTextures[i + 1], nullptr);
    }
}

class MapOpeningOnAShare : public MapOpening {};

// A texture that really lies on the share, named in each network form: the slot keeps its name
// but gets no texture and never joins the texture catalogue, where the same file under the drive
// letter loads and is listed.
TEST_F(MapOpeningOnAShare, SlotsNamingTheShareAreMissingAndNeverOpened) {
    std::optional<test::TestShare> share = test::TestShare::Open();
    if (!share) GTEST_SKIP() << "no test share";
    const std::wstring local = share->Local() + L"\\marker.dds";
    ASSERT_TRUE(test::WriteFileBytes(local, EncodeDds(4, 4, [](float, float, int, int) {
                                         return Rgba{9, 99, 199, 255};
                                     })));
    std::vector<std::string> names = {WideToAnsi(local)};
    for (const std::string& form : test::NetworkForms(*share, "marker.dds")) names.push_back(form);
    std::string text = "TextureSet\r\n\r\nTextureCount " + std::to_string(names.size()) + "\r\n";
    for (const std::string& name : names) text += "\"" + name + "\"\r\n1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    ASSERT_TRUE(test::WriteFileBytes(meadow + L"\\TextureSet.txt", text));

    ASSERT_TRUE(app->OpenLibraryMap(0));
    ASSERT_EQ(app->TerrainTextures.size(), names.size() + 1);
    EXPECT_NE(app->TerrainTextures[1], nullptr);
    for (std::size_t i = 1; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_FALSE(app->Document.textureSlots[i].texturePath.NamesFile());
        EXPECT_EQ(app->TerrainTextures[i + 1], nullptr);
    }
    app->Textures.Open(folder.Path(), folder / L"favourites.txt", false, false);
    app->Textures.AddSlotTextures(app->Document.textureSlots);
    ASSERT_EQ(app->Textures.entries.size(), 1u);
    EXPECT_EQ(TextureKey(app->Textures.entries[0].path), TextureKey(local));
}

TEST_F(MapOpening, TheMapOfTheOtherTabIsOnlySwitchedTo) {
    ASSERT_TRUE(app->OpenLibraryMap(0));
    app->Document.TerrainBrush(100.0f, 100.0f, 4.0f, 50.0f, 0, 0.0f, false, 6);
    const int changes = app->Document.UnsavedChangeCount();
    ASSERT_NE(changes, 0);
    app->SwitchMapTab(1);
    EXPECT_FALSE(app->IsMapLoaded());
    ASSERT_TRUE(app->OpenLibraryMap(1));  // heath into the second tab
    EXPECT_EQ(app->Document.mapName, L"heath");

    // A job would refuse to drop the changes, so only a switch can succeed here.
    ASSERT_TRUE(app->OpenLibraryMap(0));
    EXPECT_EQ(app->ActiveTab, 0);
    EXPECT_EQ(app->Document.mapName, L"meadow");
    EXPECT_EQ(app->Document.UnsavedChangeCount(), changes);
    EXPECT_EQ(app->Tabs[1].document.mapName, L"heath");
    EXPECT_EQ(app->SceneModels.models.size(), 1u);
    EXPECT_EQ(app->StatusText, L"Aktiver Tab: meadow");
}

TEST_F(MapOpening, AFailedLoadLeavesNothingOfTheMapBefore) {
    ASSERT_TRUE(app->OpenLibraryMap(0));
    app->UndoList.push_back(app->Document.PlaceObject(7, 4000.0f, 4000.0f, 0.0f));
    app->Document.objectsRevision = NewObjectsRevision();
    ASSERT_TRUE(app->SaveActiveMap(false));
    app->RedoList.push_back(UndoStep());
    app->PendingStep.objectsInserted = true;
    app->Selection.primary = 0;
    app->Selection.selected.insert(0);

    EXPECT_FALSE(app->OpenLibraryMap(2));
    EXPECT_FALSE(app->IsMapLoaded());
    EXPECT_TRUE(app->UndoList.empty());
    EXPECT_TRUE(app->RedoList.empty());
    EXPECT_FALSE(app->PendingStep.objectsInserted);
    EXPECT_EQ(app->Selection.primary, -1);
    EXPECT_TRUE(app->Selection.selected.empty());
    EXPECT_TRUE(app->SectorMeshes.empty());
    EXPECT_TRUE(app->TerrainTextures.empty());
    EXPECT_TRUE(app->SceneModels.models.empty());
    EXPECT_TRUE(app->SceneModels.failedIds.empty());
    EXPECT_EQ(app->Loading.window, nullptr);
    EXPECT_FALSE(app->StatusText.empty());

    // The next map opens as usual.
    ASSERT_TRUE(app->OpenLibraryMap(1));
    EXPECT_EQ(app->Document.mapName, L"heath");
}

}  // namespace
}  // namespace qor
