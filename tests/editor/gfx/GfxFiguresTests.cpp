// Local NPC figures on a real device and real maps: where successive figures stand, the east
// edge, the refusals, and how figures belong to their map tab.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/app/EditorApp.h"
#include "tests/editor/ui/InputHarness.h"
#include "tests/editor/view/Gr2ModelFixtures.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/editor/view/OffscreenTarget.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

using test::TempFolder;

constexpr wchar_t kAdded[] = L"NPC lokal hinzugefügt (kein Map-Export).";

class GfxFigureFixture : public testing::Test {
protected:
    void SetUp() override {
        // The device comes first: the drawing test renders with it, and TearDown releases its
        // resources.
        ASSERT_TRUE(h.app->CreateDevice());
        h.app->MapRoot = folder / L"vira";
        ASSERT_TRUE(test::WriteGr2(Npc(L"guard.gr2"), test::MakeSkinnedBody()));
        ASSERT_TRUE(test::WriteGr2(Npc(L"general\\wait.gr2"), test::MakeArmAnimation(2.0f, 1.0f)));
        // This entry points at bytes that are no GR2, so choosing it must end in the load-failure
        // status.
        ASSERT_TRUE(test::WriteFileBytes(Npc(L"broken.gr2"), "not a model"));
        // The labels are what the studio list shows and what each new figure carries as its Label;
        // row i of the list is entry i.
        h.app->NpcCatalogue = {{L"1 \u00B7 guard", Npc(L"guard.gr2"), NpcFolder()},
                               {L"2 \u00B7 broken", Npc(L"broken.gr2"), NpcFolder()}};
        // Sloped to the east, so that a figure's height is that of its own spot.
        test::ViewMapSpec slope;
        // Height rises 40 per grid step east: x=0 gives 1000 and x=5 gives 1200, so figures at
        // different x stand at different heights (checked after the first six are added).
        slope.height = [](int x, int) { return static_cast<std::uint16_t>(1000 + 40 * x); };
        // Each value is an index into MapLibrary, as OpenLibraryMap takes it.
        meadow = AddMap(L"meadow", slope);
        heath = AddMap(L"heath", test::ViewMapSpec());
        moor = AddMap(L"moor", test::ViewMapSpec());
    }
    void TearDown() override {
        // OpenStudio's popup window owns the combo box, so destroying it here also removes the
        // list before the next test.
        if (h.app->GfxStudio.window != nullptr) DestroyWindow(h.app->GfxStudio.window);
        h.app->GfxStudio.window = nullptr;
        h.app->ReleaseDeviceResources();
    }
    std::wstring NpcFolder() const { return folder / L"vira\\npc\\guard"; }
    std::wstring Npc(const std::wstring& name) const { return NpcFolder() + L"\\" + name; }
    std::size_t AddMap(const std::wstring& name, const test::ViewMapSpec& spec) {
        // Writes the map into the temporary folder and appends it; the returned index is its place
        // in MapLibrary.
        h.app->MapLibrary.push_back({test::WriteViewMap(folder.Path(), name, spec), name});
        return h.app->MapLibrary.size() - 1;
    }
    // A stand-in studio window holding only the catalogue list, with `row` chosen (-1: none).
    void OpenStudio(int row) {
        HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Control id 974 is the one Choose addresses through SendDlgItemMessageW.
        HWND list = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 200, window,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(974)), nullptr, nullptr);
        ASSERT_NE(list, nullptr);
        for (const NpcCatalogEntry& entry : h.app->NpcCatalogue) {
            SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.Label.c_str()));
        }
        // Row -1 is cast to WPARAM, which CB_SETCURSEL takes as clearing the selection.
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        h.app->GfxStudio.window = window;
    }
    void Choose(int row) {
        SendDlgItemMessageW(h.app->GfxStudio.window, 974, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    }
    std::vector<float> FigureXs() const {
        std::vector<float> xs;
        for (const auto& figure : h.app->GfxFigures) xs.push_back(figure->Position[0]);
        return xs;
    }

    TempFolder folder;
    InputHarness h;
    std::size_t meadow = 0, heath = 0, moor = 0;
};

TEST_F(GfxFigureFixture, SixFiguresStandEastOfTheCameraAndTheSixthStartsAgain) {
    ASSERT_TRUE(h.app->OpenLibraryMap(meadow));
    OpenStudio(0);
    // With the target at x 1000, figures step 300 east (1300 to 2500), the sixth starts the row
    // again at 1300, and z is taken from the target's 2000.
    h.app->Camera.Target = D3DXVECTOR3(1000.0f, 0.0f, 2000.0f);
    // The brushes and library tab 1 are set so the test can check that adding a figure switches
    // them off and returns to tab 0.
    h.app->TerrainBrushOn = true;
    h.app->AttributeBrushOn = true;
    h.app->LibraryTab = 1;
    for (int i = 0; i < 6; ++i) h.app->AddGfxFigure();

    EXPECT_EQ(FigureXs(), (std::vector<float>{1300.0f, 1600.0f, 1900.0f, 2200.0f, 2500.0f, 1300.0f}));
    for (const auto& figure : h.app->GfxFigures) {
        EXPECT_EQ(figure->Position[2], 2000.0f);
        EXPECT_EQ(figure->Position[1], h.app->GroundHeightAt(figure->Position[0], 2000.0f));
        EXPECT_EQ(figure->Yaw, 0.0f);
        EXPECT_EQ(figure->Label, L"1 \u00B7 guard");
        EXPECT_EQ(figure->State.Animation, Npc(L"general\\wait.gr2"));
    }
    EXPECT_NE(h.app->GfxFigures[0]->Position[1], h.app->GfxFigures[4]->Position[1]);
    EXPECT_EQ(h.app->SelectedGfxFigure, 5);
    EXPECT_TRUE(h.app->GfxMode);
    EXPECT_FALSE(h.app->TerrainBrushOn || h.app->AttributeBrushOn);
    EXPECT_EQ(h.app->LibraryTab, 0);
    EXPECT_EQ(h.app->StatusText, kAdded);

    // Near the east edge every new figure stands one unit inside the map.
    const float east = h.app->Document.WorldSizeX();
    // From 350 short of the edge, the next figures' offsets would reach past WorldSizeX, so each
    // is clamped to one unit inside.
    h.app->Camera.Target.x = east - 350.0f;
    h.app->AddGfxFigure();
    h.app->AddGfxFigure();
    EXPECT_EQ(h.app->GfxFigures[6]->Position[0], east - 1.0f);
    EXPECT_EQ(h.app->GfxFigures[7]->Position[0], east - 1.0f);
}

TEST_F(GfxFigureFixture, NothingIsAddedWithoutAMapAChoiceOrABuildableModel) {
    // No map is open yet, so the map refusal comes before any choice is looked at.
    OpenStudio(0);
    h.app->AddGfxFigure();
    EXPECT_EQ(h.app->StatusText, L"Zuerst eine Map öffnen.");

    ASSERT_TRUE(h.app->OpenLibraryMap(meadow));
    // The status after opening is kept: the next two refusals (no row, row past the catalogue)
    // must leave it unchanged.
    const std::wstring opened = h.app->StatusText;
    Choose(-1);
    h.app->AddGfxFigure();
    h.app->NpcCatalogue.pop_back();  // the list still shows a row past the catalogue's end
    Choose(1);
    h.app->AddGfxFigure();
    EXPECT_EQ(h.app->StatusText, opened);

    h.app->NpcCatalogue.push_back({L"2 \u00B7 broken", Npc(L"broken.gr2"), NpcFolder()});
    // Row 1 now resolves to the broken entry: the load fails, and no figure, selection or GFX mode
    // is left behind.
    h.app->AddGfxFigure();
    EXPECT_EQ(h.app->StatusText.rfind(L"NPC konnte nicht geladen werden: ", 0), 0u) << h.app->StatusText;
    EXPECT_TRUE(h.app->GfxFigures.empty());
    EXPECT_EQ(h.app->SelectedGfxFigure, -1);
    EXPECT_FALSE(h.app->GfxMode);
}

TEST_F(GfxFigureFixture, FiguresBelongToTheirTabAndGoWhenItsMapIsReplaced) {
    OpenStudio(0);
    ASSERT_TRUE(h.app->OpenLibraryMap(meadow));
    h.app->AddGfxFigure();
    h.app->AddGfxFigure();
    // A selection is set so the test can see that it is kept per tab and restored on return.
    h.app->SelectedGfxFigure = 0;
    h.app->SwitchMapTab(1);
    EXPECT_TRUE(h.app->GfxFigures.empty());
    EXPECT_EQ(h.app->SelectedGfxFigure, -1);
    ASSERT_TRUE(h.app->OpenLibraryMap(heath));
    h.app->AddGfxFigure();
    // The pointer proves that the same figure object comes back with the tab, not a rebuilt one.
    GfxActor* heathFigure = h.app->GfxFigures[0].get();

    h.app->SwitchMapTab(0);
    EXPECT_EQ(h.app->GfxFigures.size(), 2u);
    EXPECT_EQ(h.app->SelectedGfxFigure, 0);
    h.app->SwitchMapTab(1);
    ASSERT_EQ(h.app->GfxFigures.size(), 1u);
    EXPECT_EQ(h.app->GfxFigures[0].get(), heathFigure);
    EXPECT_EQ(h.app->SelectedGfxFigure, 0);

    // Another map opened in this tab takes the tab's figures with the old map; the other tab's stay.
    ASSERT_TRUE(h.app->OpenLibraryMap(moor));
    EXPECT_TRUE(h.app->GfxFigures.empty());
    EXPECT_EQ(h.app->SelectedGfxFigure, -1);
    h.app->SwitchMapTab(0);
    EXPECT_EQ(h.app->GfxFigures.size(), 2u);
}

// Figures are drawn where they stand, only in GFX mode.
TEST_F(GfxFigureFixture, AFigureIsDrawnAtItsPlaceInGfxMode) {
    ASSERT_TRUE(h.app->OpenLibraryMap(heath));
    OpenStudio(0);
    h.app->AddGfxFigure();
    ASSERT_EQ(h.app->GfxFigures.size(), 1u);
    const float* at = h.app->GfxFigures[0]->Position;
    // From above, 6 units across, centred on the figure.
    const D3DXVECTOR3 eye(at[0], at[1] + 10.0f, at[2]), target(at[0], at[1], at[2]), north(0, 0, 1);
    // The camera looks straight down with north as its up vector; the 6 by 6 orthographic box
    // makes the figure fill the picture.
    D3DXMatrixLookAtLH(&h.app->Camera.View, &eye, &target, &north);
    D3DXMatrixOrthoLH(&h.app->Camera.Projection, 6.0f, 6.0f, 0.1f, 100.0f);
    test::Offscreen picture(h.app->Device);
    ASSERT_TRUE(picture.Ok());
    for (const bool gfxMode : {true, false}) {
        h.app->GfxMode = gfxMode;
        h.app->AdvanceGfxAnimations();
        ASSERT_TRUE(picture.Render([&] {
            // Culling is off, so faces are drawn whatever their winding.
            h.app->Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            h.app->DrawGfxActors();
        }));
        // Fewer clear-coloured pixels than the whole picture means something was drawn; comparing
        // that with gfxMode requires drawing in GFX mode and none outside it.
        EXPECT_EQ(picture.Count(test::kPreviewClear) < test::kSide * test::kSide, gfxMode);
    }
}

}  // namespace
}  // namespace qor
