#pragma once
// Small records of the application object: a map tab slot, the remembered position of a
// map list view, and the three-string record shape.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/MapModel.h"
#include "core/UndoStep.h"
#include "editor/gfx/GfxActor.h"
#include "editor/ui/ObjectSelection.h"

namespace qor {

// The state of a tab that is not the active one (the active tab lives in the application's
// own members). Moved between the two, never copied. Members are destroyed in reverse, so
// the figures go first and the document last.
struct MapTab {
    MapTab();
    ~MapTab();
    MapTab(MapTab&& other) noexcept;
    MapTab& operator=(MapTab&& other) noexcept;
    MapTab(const MapTab&) = delete;
    MapTab& operator=(const MapTab&) = delete;

    MapDocument document;
    std::vector<UndoStep> undoList;
    std::vector<UndoStep> redoList;
    float cameraTargetX = 0.0f, cameraTargetY = 0.0f, cameraTargetZ = 0.0f;
    float orbitYaw = 0.78f, orbitPitch = 0.38f, orbitDistance = 3500.0f;
    std::uint8_t topView = 0;
    float topViewZoom = 1.0f;
    float topViewCentreX = 0.0f, topViewCentreY = 0.0f;
    std::int32_t selectedObject = -1;
    IdSet selection;
    std::vector<std::unique_ptr<GfxActor>> gfxFigures;
    std::int32_t selectedGfxFigure = -1;
};

// Where one view of the map list stood.
struct MapListState {
    std::int32_t firstVisibleRow = 0;
    std::wstring rowSearchText;  // the search text for which firstVisibleRow holds
    std::wstring searchText;     // restored into the search box when the view returns
    std::wstring firstRowMapPath;
};

// The shape of records made of exactly three wide strings.
struct WideStringTriple {
    WideStringTriple() = default;
    WideStringTriple(std::wstring a, std::wstring b, std::wstring c);
    // Leaves the source's strings empty.
    WideStringTriple(WideStringTriple&& other) noexcept;
    WideStringTriple(const WideStringTriple& other) = default;
    WideStringTriple& operator=(const WideStringTriple& other);
    WideStringTriple& operator=(WideStringTriple&& other) noexcept = default;
    ~WideStringTriple() = default;

    std::wstring first;
    std::wstring second;
    std::wstring third;
};

}  // namespace qor
