// The application object's construction and shutdown, and its small records.

#include "editor/app/EditorApp.h"

#include "editor/view/TreeModel.h"

#include <utility>

namespace qor {

EditorApp::EditorApp() = default;

// Runs after a partial start-up too: every step skips what was never made.
EditorApp::~EditorApp() {
    Updates.Stop();
    CloseLoadingWindow();
    for (HWND* window : {&ToolWindows.mapTools, &ToolWindows.environment, &GfxStudio.window, &ToolWindows.newMap,
                         &ToolWindows.help, &ToolWindows.settings, &UpdatesWindow}) {
        if (*window != nullptr && IsWindow(*window)) DestroyWindow(*window);
        *window = nullptr;
    }
    if (!IsJobMode() && SettingsLoaded) SaveSettings();
    ReleaseDeviceResources();
    // A job run or a failed start leaves the main window alive; it must not reach this
    // object through its window data once the object is gone.
    if (MainWindow != nullptr && IsWindow(MainWindow)) {
        SetWindowLongPtrW(MainWindow, GWLP_USERDATA, 0);
        DestroyWindow(MainWindow);
    }
    MainWindow = nullptr;
}

MapTab::MapTab() = default;
MapTab::~MapTab() = default;
MapTab::MapTab(MapTab&& other) noexcept { *this = std::move(other); }

// The source is left an empty tab in every field that owns something: a moved-from container
// is only "valid but unspecified", and a step or figure left behind would belong to two tabs.
MapTab& MapTab::operator=(MapTab&& other) noexcept {
    if (this == &other) return *this;
    document = std::move(other.document);
    undoList = std::move(other.undoList);
    other.undoList.clear();
    redoList = std::move(other.redoList);
    other.redoList.clear();
    cameraTargetX = other.cameraTargetX;
    cameraTargetY = other.cameraTargetY;
    cameraTargetZ = other.cameraTargetZ;
    orbitYaw = other.orbitYaw;
    orbitPitch = other.orbitPitch;
    orbitDistance = other.orbitDistance;
    topView = other.topView;
    topViewZoom = other.topViewZoom;
    topViewCentreX = other.topViewCentreX;
    topViewCentreY = other.topViewCentreY;
    selectedObject = other.selectedObject;
    selection.clear();
    selection.swap(other.selection);
    gfxFigures = std::move(other.gfxFigures);
    other.gfxFigures.clear();
    selectedGfxFigure = other.selectedGfxFigure;
    return *this;
}

WideStringTriple::WideStringTriple(std::wstring a, std::wstring b, std::wstring c)
    : first(std::move(a)), second(std::move(b)), third(std::move(c)) {}

WideStringTriple::WideStringTriple(WideStringTriple&& other) noexcept
    : first(std::move(other.first)), second(std::move(other.second)), third(std::move(other.third)) {
    // A moved-from string is only "valid but unspecified"; callers rely on empty ones.
    other.first.clear();
    other.second.clear();
    other.third.clear();
}

WideStringTriple& WideStringTriple::operator=(const WideStringTriple& other) {
    if (this != &other) {
        first = other.first;
        second = other.second;
        third = other.third;
    }
    return *this;
}

}  // namespace qor
