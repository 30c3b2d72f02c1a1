// The clean-up at the end of the UI checks' fixture work, in the test process: the map the user
// had open comes back with its unsaved work and its history as they were.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "assets/WideText.h"
#include "core/MapCreation.h"
#include "core/UndoStep.h"
#include "tests/editor/app/QuietApp.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

UndoStep TileStep(std::int32_t cell) {
    UndoStep step;
    step.tileEdits.push_back({0, cell, 1, 2});
    return step;
}

// An editor without device or window, its capture and settings in the folder, on a 1 x 1 map
// whose sector holds unsaved work with a step to undo and one to redo: the checks switch tabs,
// make and remove a map of their own and clean up, and must neither mark that work saved nor
// drop its history.
TEST(UiNewMapFavorites, CleanUpKeepsTheUsersUnsavedWorkAndHistory) {
    test::TempFolder folder;
    auto app = MakeQuietApp();
    app->CapturePath = folder / L"shot.png";
    app->SettingsFolder = folder.Path();
    std::wstring message;
    ASSERT_TRUE(CreateMap(app->Document, folder / L"user_map", 1, 1, message)) << WideToUtf8(message);
    Sector& sector = app->Document.sectorGrid.front();
    sector.unsaved = sector.tilesChanged = sector.attributesChanged = sector.waterChanged = true;
    app->Document.environmentChanged = true;
    app->UndoList.push_back(TileStep(7));
    app->RedoList.push_back(TileStep(9));

    std::ostringstream report;
    app->RunUiChecks(report);

    const Sector& after = app->Document.sectorGrid.front();
    EXPECT_TRUE(after.unsaved && after.tilesChanged && after.attributesChanged && after.waterChanged);
    EXPECT_FALSE(after.heightsChanged || after.objectsChanged || after.shadowChanged);
    EXPECT_TRUE(app->Document.environmentChanged);
    EXPECT_FALSE(app->Document.textureSlotsChanged);
    EXPECT_EQ(app->Document.UnsavedChangeCount(), 2);
    ASSERT_EQ(app->UndoList.size(), 1u);
    ASSERT_EQ(app->RedoList.size(), 1u);
    EXPECT_EQ(app->UndoList.front().tileEdits.front().cellIndex, 7);
    EXPECT_EQ(app->RedoList.front().tileEdits.front().cellIndex, 9);
    // The user's map is live again, the other tab empty, and nothing of the checks stays armed.
    EXPECT_EQ(app->Document.folderPath, folder / L"user_map");
    EXPECT_TRUE(app->Tabs[1].document.folderPath.empty());
    EXPECT_TRUE(app->Selection.selected.empty());
    EXPECT_FALSE(app->Placement.placing || app->TexturePaintingOn || app->AttributeBrushOn || app->TerrainBrushOn);
    EXPECT_NE(report.str().find("owned_new_map_removed=1\n"), std::string::npos) << report.str();
}

}  // namespace
}  // namespace qor
