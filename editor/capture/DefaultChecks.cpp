// The default checks of capture mode: the basic editing interactions on the map opened at
// start-up, then the UI and workspace checks into the same report, and the clean-up.

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "assets/PropertyCatalogue.h"
#include "core/FileIo.h"
#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"
#include "editor/capture/ReportLines.h"
#include "editor/view/WaterAndOverlays.h"

namespace qor {

namespace {

// Puts the user's settings back into memory and into the settings file when the checks end,
// also when one of them throws on the way: the checks save the settings file many times
// while folders, panels and sliders hold values of their own.
class UserSettingsGuard {
public:
    explicit UserSettingsGuard(EditorApp& app) : app_(app), values_(TakeStoredSettings(app)) {}
    ~UserSettingsGuard() {
        PutStoredSettings(app_, values_);
        app_.SaveSettings();
    }
    UserSettingsGuard(const UserSettingsGuard&) = delete;
    UserSettingsGuard& operator=(const UserSettingsGuard&) = delete;

private:
    EditorApp& app_;
    StoredSettingValues values_;
};

}  // namespace

void EditorApp::RunDefaultChecks() {
    std::ofstream report = OpenReportStream(CapturePath + L".checks.txt", false, true);
    const UserSettingsGuard userSettings(*this);

    LeftPanelExpanded = true;
    RightPanelExpanded = true;
    LayoutUi();
    UpdateViewMatrices();

    RunUiChecks(report);
    RunWorkspaceChecks(report);

    Camera.BrushHover = false;
    Selection.Clear();
    Camera.LastFrameTime = SteadyNanoseconds();
    report.close();
}

}  // namespace qor
