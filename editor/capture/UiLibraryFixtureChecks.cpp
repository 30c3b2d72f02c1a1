// The library section of the UI checks, and the fixture map that the following sections edit:
// a 2 x 2 map in the other map tab, in a fixture folder beside the capture.

#include <filesystem>
#include <string>
#include <system_error>

#include "core/MapCreation.h"
#include "editor/app/EditorApp.h"
#include "editor/capture/Fixtures.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/UiChecks.h"

namespace qor {

namespace {

namespace fs = std::filesystem;

constexpr wchar_t kFixturePrefix[] = L"qor-ui-";

}  // namespace

void EditorApp::RunUiLibraryFixtureChecks(UiCheckRun& run) {
    const WriteFlagLine flag{run.report};
    run.savedLeftPanelExpanded = LeftPanelExpanded;
    run.savedRightPanelExpanded = RightPanelExpanded;
    LeftPanelExpanded = true;
    RightPanelExpanded = true;
    LayoutUi();
    Selection.primary = -1;
    Selection.selected.clear();

    run.startingTab = ActiveTab == 1 ? 1u : 0u;
    run.fixtureTab = 1u - run.startingTab;
    run.startingMapFolder = Document.folderPath;
    run.startingTarget = Camera.Target;
    run.fixtureFolder = (fs::path(run.folder) / FixtureName(kFixturePrefix, TickCount())).wstring();
    SwitchMapTab(run.fixtureTab);

    std::error_code error;
    std::wstring message;
    run.fixtureCreated = Document.folderPath.empty() && !fs::exists(fs::path(run.fixtureFolder), error) &&
                         CreateMap(Document, (fs::path(run.fixtureFolder) / L"map").wstring(), 2, 2, message);
    flag("owned_fixture_created", run.fixtureCreated);
    if (!run.fixtureCreated) return;

    Camera.Target = D3DXVECTOR3(5000.0f, 90.0f, 5000.0f);
    Camera.Distance = 6000.0f;
    Camera.TopView = false;
    ClampCameraTarget();
    LoadTerrainTextures();
    LoadEnvironment(std::wstring());
    BuildTerrainMeshes();
}

}  // namespace qor
