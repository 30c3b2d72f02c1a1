// The tree tool checks: the inspector's "Gleiche Bäume" and "Random drehen" buttons on the
// fixture map of the selection checks, with undo, redo, save and reopen.

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/MapLoading.h"
#include "core/MapSaving.h"
#include "editor/app/EditorApp.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/SelectionEffectSections.h"

namespace qor {

namespace {

// Everything of an object but its heading, compared bit for bit.
bool SamePlacementButHeading(const MapObject& a, const MapObject& b) {
    // Exact float comparison: the heading action must not touch position, height, tilt or sector
    // by even one bit.
    return a.worldX == b.worldX && a.worldHeight == b.worldHeight && a.worldY == b.worldY && a.tiltX == b.tiltX &&
           a.tiltY == b.tiltY && a.currentSectorX == b.currentSectorX && a.currentSectorY == b.currentSectorY;
}

float HeadingOf(const std::vector<MapObject>& objects, std::size_t index) {
    // An index past the end gives NaN, so any comparison with a missing object comes out false.
    return index < objects.size() ? objects[index].heading : NAN;
}

// A missing object's NaN differs from everything, itself included: it never counts as turned.
bool Differ(float a, float b) { return !std::isnan(a) && !std::isnan(b) && a != b; }

}  // namespace

void RunTreeToolChecks(EditorApp& app, std::ostream& report, const std::wstring& fixtureFolder, std::uint32_t treeId) {
    const WriteFlagLine flag{report};
    MapDocument& map = app.Document;
    // Adds two objects of the tree property, then removes object 4; the flags below expect trees
    // at indices 1 and 3, and leave 0, 2 and 4 to non-tree or deleted objects.
    map.PlaceObject(treeId, 16000.0f, 14000.0f, 47.0f);
    map.PlaceObject(treeId, 18000.0f, 12000.0f, 90.0f);
    map.RemoveObjects({4});
    std::wstring message;
    // Saves once so the map on disk holds the fixture objects before the tree actions run.
    SaveMap(map, message);

    // Object 1 is both selected and primary; the inspector's tree buttons act from it.
    app.Selection.selected = {1};
    app.Selection.picked = 1;
    app.Selection.primary = 1;

    // The two halves of the tree button row, 8 px apart in the middle.
    const UiRect panel = app.RightPanelRect;
    const float left = panel.left + 16.0f;
    const float right = panel.right - 16.0f;
    const float middle = (left + right) / 2.0f;
    const int rowY = static_cast<int>(panel.top + 116.0f);
    const int sameTreesX = static_cast<int>((left + middle - 4.0f) / 2.0f);
    const int randomX = static_cast<int>((middle + 4.0f + right) / 2.0f);

    flag("same_tree_action_wired", app.OnObjectInspectorClick(sameTreesX, rowY));
    flag("same_trees_whole_map_without_buildings_or_deleted", app.Selection.selected == IdSet{1, 3});

    // A full copy, since the action changes placedObjects in place.
    const std::vector<MapObject> before = map.placedObjects;
    const std::size_t undoSteps = app.UndoList.size();
    flag("random_tree_action_wired", app.OnObjectInspectorClick(randomX, rowY));
    const std::vector<MapObject> after = map.placedObjects;

    // Stops at the first object whose placement changed.
    bool placementKept = before.size() == after.size();
    for (std::size_t i = 0; placementKept && i < before.size(); ++i) {
        placementKept = SamePlacementButHeading(before[i], after[i]);
    }
    flag("tree_random_preserves_position_height_tilts_sectors", placementKept);
    // Each tree must get a new heading, and the two new headings must also differ from each other.
    flag("tree_random_independent_angles", Differ(HeadingOf(after, 1), HeadingOf(before, 1)) &&
                                               Differ(HeadingOf(after, 3), HeadingOf(before, 3)) &&
                                               Differ(HeadingOf(after, 1), HeadingOf(after, 3)));
    // Both trees must change within a single undo step that holds exactly two object changes.
    flag("tree_random_one_undo", app.UndoList.size() == undoSteps + 1 && app.UndoList.back().objectChanges.size() == 2);
    bool othersKept = true;
    // An index past the end gives NaN on both sides, which compares unequal and fails this flag.
    for (std::size_t index : {0u, 2u, 4u}) {
        othersKept = othersKept && HeadingOf(before, index) == HeadingOf(after, index);
    }
    flag("tree_random_leaves_buildings_deleted", othersKept);

    app.Undo();
    flag("tree_random_undo_restores_all", HeadingOf(map.placedObjects, 1) == HeadingOf(before, 1) &&
                                              HeadingOf(map.placedObjects, 3) == HeadingOf(before, 3));
    app.Redo();
    flag("tree_random_redo_restores_all", HeadingOf(map.placedObjects, 1) == HeadingOf(after, 1) &&
                                              HeadingOf(map.placedObjects, 3) == HeadingOf(after, 3));

    int reopenedTrees = 0;
    // The map is saved again and loaded into a separate document, so the headings are read back
    // from disk rather than from memory.
    bool reopened = SaveMap(map, message);
    if (reopened) {
        MapDocument copy;
        reopened = LoadMap(copy, fixtureFolder + L"\\map", message);
        for (const MapObject& object : copy.placedObjects) {
            if (!reopened || object.propertyId != treeId) continue;
            // A tolerance of 0.01 allows for what saving and loading do to a heading; exactly two
            // tree objects must match either new heading.
            if (std::fabs(object.heading - HeadingOf(after, 1)) < 0.01f ||
                std::fabs(object.heading - HeadingOf(after, 3)) < 0.01f) {
                ++reopenedTrees;
            }
        }
    }
    flag("tree_random_save_reopen", reopened && reopenedTrees == 2);

    // A negative result writes no flag; only 1 counts as a successful capture.
    const int saved = CaptureViewWithInterface(app, app.CapturePath + L".trees.png");
    if (saved >= 0) flag("tree_inspector_capture", saved == 1);
}

}  // namespace qor
