// Local NPC figures: actors built from the NPC catalogue and stood in the map view of the
// active tab, east of the camera target. They are a preview only and never touch the map.

#include <windows.h>

#include <algorithm>

#include "editor/app/EditorApp.h"
#include "editor/gfx/GfxStudioPages.h"

namespace qor {

namespace {

// Successive figures stand 3, 6, 9, 12 and 15 m east of the camera target, then start again.
constexpr float kFigureSpacing = 300.0f;
constexpr int kFigureRowLength = 5;

// The catalogue row chosen in the studio, or -1 when the studio or its list is not there.
int SelectedCatalogueRow(HWND studio) {
    const HWND list = studio != nullptr ? GetDlgItem(studio, kGfxNpcList) : nullptr;
    if (list == nullptr) return -1;
    const LRESULT row = SendMessageW(list, CB_GETCURSEL, 0, 0);
    return row == CB_ERR ? -1 : static_cast<int>(row);
}

}  // namespace

void EditorApp::AddGfxFigure() {
    if (!IsMapLoaded()) {
        StatusText = L"Zuerst eine Map öffnen.";
        return;
    }
    const int row = SelectedCatalogueRow(GfxStudio.window);
    if (row < 0 || static_cast<std::size_t>(row) >= NpcCatalogue.size()) return;
    const NpcCatalogEntry& entry = NpcCatalogue[static_cast<std::size_t>(row)];

    GfxState state;
    state.Base = entry.ModelFile;
    state.Animation = FindDefaultGfxMotion(entry.Folder);
    std::wstring error;
    std::unique_ptr<GfxActor> figure = BuildGfxActor(state, error);
    if (!figure) {
        StatusText = L"NPC konnte nicht geladen werden: " + error;
        return;
    }

    figure->Label = entry.Label;
    const int before = static_cast<int>(GfxFigures.size());
    const float x = std::min(Camera.Target.x + kFigureSpacing * static_cast<float>(before % kFigureRowLength + 1),
                             Document.WorldSizeX() - 1.0f);
    const float y = Camera.Target.z;
    figure->Position[0] = x;
    figure->Position[1] = GroundHeightAt(x, y);
    figure->Position[2] = y;

    CommitPendingEdit();
    TerrainBrushOn = false;
    TexturePaintingOn = false;
    AttributeBrushOn = false;
    Placement.placing = false;
    Camera.BrushHover = false;
    if (LibraryTab != 0) {
        LibraryTab = 0;
        RebuildLibraryList();
    }

    GfxFigures.push_back(std::move(figure));
    GfxMode = true;
    SelectedGfxFigure = static_cast<int>(GfxFigures.size()) - 1;
    RefreshGfxStudio();
    ShowSelectedGfxFigure();
    StatusText = L"NPC lokal hinzugefügt (kein Map-Export).";
}

}  // namespace qor
