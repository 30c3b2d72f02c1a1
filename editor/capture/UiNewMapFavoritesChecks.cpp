// The new map and map favourites section of the UI checks, and the removal of what the UI
// checks made: the new map's project folder and the fixture folder.

#include <string>

#include "editor/app/EditorApp.h"
#include "editor/capture/Fixtures.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/UiChecks.h"

namespace qor {

namespace {

constexpr wchar_t kFixturePrefix[] = L"qor-ui-";

// Empties a map tab's slot: its map, history, selection and NPC figures.
void EmptyTabSlot(EditorApp& app, unsigned tab) {
    MapTab& slot = app.Tabs[tab];
    slot.document.Reset();
    slot.undoList.clear();
    slot.redoList.clear();
    slot.selection.clear();
    slot.gfxFigures.clear();
}

}  // namespace

void EditorApp::RunUiNewMapFavoritesChecks(UiCheckRun& run) {
    const WriteFlagLine flag{run.report};
    SwitchMapTab(run.startingTab);
    EmptyTabSlot(*this, run.fixtureTab);

    if (run.fixtureCreated && IsOwnedFixture(run.fixtureFolder, run.folder, kFixturePrefix))
        flag("owned_fixture_removed", RemoveFixtureFolder(run.fixtureFolder));
}

}  // namespace qor
