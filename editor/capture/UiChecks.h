#pragma once
// What the sections of the UI checks share: the run they write into and the click on a
// rectangle's centre.

#include <ostream>
#include <string>
#include <vector>

#include <d3dx9math.h>

#include "editor/app/EditorApp.h"
#include "editor/capture/MapChangeMarks.h"

namespace qor {

struct EditorApp::UiCheckRun {
    std::ostream& report;
    // The capture path as the checks found it; every capture is this path plus a suffix.
    std::wstring base;
    // Its folder (empty for a bare file name), where the fixtures lie.
    std::wstring folder;
    // The top view as the checks found it, put back after the inspector switches.
    bool savedTopView = false;
    float savedTopViewZoom = 1.0f;
    float savedTopViewCentreX = 0.0f;
    float savedTopViewCentreZ = 0.0f;

    // The fixture of the library, object, attribute and new-map sections: the map tab that was
    // live when they began, the other tab that holds the fixture map, and the fixture folder
    // beside the capture ("qor-ui-<pid>-<tick>"). Its path is built even when nothing is made.
    unsigned startingTab = 0;
    unsigned fixtureTab = 1;
    std::wstring fixtureFolder{};
    bool fixtureCreated = false;
    // The starting tab's map folder and camera target, taken before the switch to the fixture.
    std::wstring startingMapFolder{};
    D3DXVECTOR3 startingTarget{0.0f, 0.0f, 0.0f};
    // What the catalogue section puts back at the very end.
    std::wstring savedClientRoot{};
    bool savedLeftPanelExpanded = true;
    bool savedRightPanelExpanded = true;

    // The new-map and map favourites section puts back, at its clean-up, the map favourites and
    // map-list filters of the user and the starting tab's unsaved marks and history as the
    // checks found them (the object section pastes into that tab and takes it back).
    MapFavoriteSet savedMapFavorites{};
    bool savedResourceMapFavorites = false;
    bool savedOwnMapFavorites = false;
    bool savedOwnMaps = false;
    MapChangeMarks startingMarks{};
    std::vector<UndoStep> startingUndo{};
    std::vector<UndoStep> startingRedo{};
    // Library section: the client folder the run named (DIVOZE_CAPTURE_CLIENT_ROOT), empty when
    // it named none; the GFX checks take the same folder.
    std::wstring captureClientRoot{};
};

// Takes what the new-map section's clean-up puts back; at the start of the checks, before they
// change the map filters or touch a map.
void TakeUiNewMapFavoritesStart(const EditorApp& app, EditorApp::UiCheckRun& run);

// A press and release at the centre of a layout rectangle, each coordinate truncated toward
// zero. The key flags say "read Ctrl and Shift from the keyboard", so it is a plain click
// while no key is held.
struct ClickRectCentre {
    EditorApp& app;
    void operator()(const UiRect& rect) const;
};

}  // namespace qor
