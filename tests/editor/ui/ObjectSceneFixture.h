#pragma once
// A flat map of two sectors with three boxes on a real device, seen steeply from above by a
// fixed camera, for the tests that move and place objects through the main window's
// messages. The sectors' flags start cleared, as after a save.

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <vector>

#include "editor/app/EditorApp.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/editor/view/Gr2ModelFixtures.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor::test {

class ObjectScene : public testing::Test {
protected:
    static constexpr std::uint32_t kBox = 7;

    void SetUp() override {
        ASSERT_TRUE(h.app->CreateDevice());
        ASSERT_TRUE(UseBoxCatalogue(h.app->Catalogue, folder / L"box.gr2", kBox));  // 200 x 60 x 100, y up

        ViewMapSpec spec;
        spec.sectorsX = 2;
        spec.height = [](int, int) { return std::uint16_t{2000}; };
        // Dark ground, so the lit boxes stand out against it.
        ASSERT_TRUE(WriteCheckerBmp(folder / L"ground.bmp", 16, 8, 0x335533, 0x335533));
        spec.texturePaths = {folder / L"ground.bmp"};
        spec.tile = [](int, int) { return std::uint8_t{1}; };
        h.app->MapLibrary = {{WriteViewMap(folder.Path(), L"flat", spec), L"flat"}};
        ASSERT_TRUE(h.app->OpenLibraryMap(0));
        MapDocument& map = h.app->Document;
        for (const auto& at : {std::pair{12000.0f, 12800.0f}, {13200.0f, 12800.0f}, {12600.0f, 13600.0f}}) {
            map.PlaceObject(kBox, at.first, at.second, 0.0f);
        }
        ASSERT_EQ(map.placedObjects.size(), 3u);
        for (Sector& sector : map.sectorGrid) sector.unsaved = sector.objectsChanged = false;
        h.app->LoadSceneObjects(false);
        ASSERT_EQ(h.app->SceneModels.models.size(), 1u);

        const auto keys = h.app->KeyHeldSeam;
        h.app->KeyHeldSeam = [this, keys](int key) { return (key == VK_MENU && alt) || keys(key); };
        Aim(D3DXVECTOR3(12600.0f, 1000.0f, 13200.0f), 6000.0f);
    }
    void TearDown() override { h.app->ReleaseDeviceResources(); }

    void Aim(const D3DXVECTOR3& target, float distance) {
        ViewCamera& camera = h.app->Camera;
        camera.TopView = false;
        camera.Target = target;
        camera.Yaw = 0.0f;
        camera.Pitch = 1.2f;
        camera.Distance = distance;
        h.app->UpdateViewMatrices();
    }

    // Where a world point (x, height, y) lands on the client area.
    POINT Screen(const D3DXVECTOR3& world) const {
        const UiRect& v = h.app->ViewportRect;
        const D3DVIEWPORT9 viewport{static_cast<DWORD>(v.left), static_cast<DWORD>(v.top),
                                    static_cast<DWORD>(v.right - v.left), static_cast<DWORD>(v.bottom - v.top), 0, 1};
        D3DXVECTOR3 screen;
        D3DXVec3Project(&screen, &world, &viewport, &h.app->Camera.Projection, &h.app->Camera.View, nullptr);
        return POINT{static_cast<LONG>(std::lround(screen.x)), static_cast<LONG>(std::lround(screen.y))};
    }
    // The top of object `index`, where a press picks it.
    POINT ObjectTop(int index) const {
        const MapObject& object = Object(index);
        return Screen(D3DXVECTOR3(object.worldX, object.worldHeight + 60.0f, object.worldY));
    }
    const MapObject& Object(int index) const { return h.app->Document.placedObjects[static_cast<std::size_t>(index)]; }
    std::vector<MapObject> Objects() const { return h.app->Document.placedObjects; }
    std::vector<std::pair<bool, bool>> SectorFlags() const {
        std::vector<std::pair<bool, bool>> flags;
        for (const Sector& sector : h.app->Document.sectorGrid) flags.emplace_back(sector.unsaved, sector.objectsChanged);
        return flags;
    }
    static void ExpectSamePlaces(const std::vector<MapObject>& actual, const std::vector<MapObject>& expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].worldX, expected[i].worldX) << "object " << i;
            EXPECT_EQ(actual[i].worldHeight, expected[i].worldHeight) << "object " << i;
            EXPECT_EQ(actual[i].worldY, expected[i].worldY) << "object " << i;
            EXPECT_EQ(actual[i].currentSectorX, expected[i].currentSectorX) << "object " << i;
        }
    }

    TempFolder folder;
    InputHarness h;
    bool alt = false;
};

}  // namespace qor::test
