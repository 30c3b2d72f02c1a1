// The object editing, map tab and Goto section of the UI checks: a small group of objects on
// the fixture map, edited through the object inspector, dragged, snapped, moved and deleted;
// then a group copied from the fixture tab and pasted into the starting tab, which is put back
// exactly as it was.

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "editor/app/EditorApp.h"
#include "editor/capture/CaptureHelpers.h"
#include "editor/capture/Fixtures.h"
#include "editor/capture/MapChangeMarks.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/UiChecks.h"

namespace qor {

namespace {

// Catalogue search term for the test object. When it finds no entry, the object, drag, snap and
// tab steps are all skipped and only the Goto steps run.
constexpr wchar_t kTestAsset[] = L"0007_obj_b01";

// Ctrl and Shift are read from the keyboard when every bit of the key flags is set.
constexpr WPARAM kKeysFromKeyboard = static_cast<WPARAM>(-1);
// Key and button codes passed straight to the editor's handlers, as the window messages would
// carry them.
constexpr WPARAM kLeftButtonHeld = MK_LBUTTON;
constexpr WPARAM kEscape = VK_ESCAPE;
constexpr WPARAM kEnter = VK_RETURN;
constexpr WPARAM kDelete = VK_DELETE;

// The transform field of each inspector row, top to bottom.
constexpr int kRowFields[6] = {1, 5, 3, 4, 2, 0};
// These use the same field numbering as kRowFields. X is the bottom row, Y the row above it, and
// heading the second row. They are used with ApplyTransformField and SelectionTransformValue.
constexpr int kFieldX = 0;
constexpr int kFieldY = 2;
constexpr int kFieldHeading = 5;

// Controls of the object inspector, from the panel's left and its content's top.
constexpr float kRowX = 150.0f;
// Row r sits at kFirstRowY + r * kRowPitch. For example, row 3 is at 188 + 3 * 36 = 296 below the
// content's top.
constexpr float kFirstRowY = 188.0f;
constexpr float kRowPitch = 36.0f;
// The chooser is opened by a press at the open offset. A press at the second-entry offset then
// picks the list's second member, which the check expects to be object 1.
constexpr float kChooserX = 90.0f;
constexpr float kChooserOpenY = 89.0f;
constexpr float kChooserSecondEntryY = 179.0f;
constexpr float kGroupDragX = 36.0f;
constexpr float kGroupDragY = 511.0f;

// Shared by Near and by the drag check's comparison of the gaps between objects.
constexpr float kTolerance = 0.1f;
// 180 seconds times 10^9. Moving the last auto-save check this far back makes the next tick due.
constexpr std::int64_t kThreeMinutesNs = 180'000'000'000;

// The comparison is strict. 250.05 against 250 passes, while 250.2 does not.
bool Near(float a, float b) { return std::fabs(a - b) < kTolerance; }

// Casts toward zero, so 12.9 becomes 12 and -0.5 becomes 0. This is how the float rectangle edges
// become pixel coordinates.
int Truncated(float value) { return static_cast<int>(value); }

// Replaces the whole selection. The primary index is not checked against the given indices.
void Select(EditorApp& app, std::initializer_list<int> indices, int primary) {
    app.Selection.selected.clear();
    for (const int index : indices) app.Selection.selected.insert(index);
    app.Selection.primary = primary;
}

// A press without release on a control of the object inspector. The content's top follows
// the inspector's scroll, so the offsets reach the same controls when it is scrolled.
void ClickInspector(EditorApp& app, float dx, float dy) {
    app.OnLeftButtonDown(Truncated(app.RightPanelRect.left + dx), Truncated(app.InspectorContentTop() + dy),
                         kKeysFromKeyboard, false);
}

// Inserts the group as its own undo step and shows it; false when the map refused it.
bool InsertGroup(EditorApp& app, const std::vector<MapObject>& group) {
    // An empty step means the document inserted nothing. In that case nothing is pushed and
    // nothing is reloaded.
    UndoStep step = app.Document.InsertObjectGroup(group);
    if (step.IsEmpty()) return false;
    app.PushUndoStep(std::move(step));
    // The reload makes the new objects part of the scene that later clicks and captures see.
    app.LoadSceneObjects(false);
    return true;
}

// The steps run in a fixed order on the same objects. The inspector steps insert objects at
// indices 0, 1 and 2 and leave 0 and 1 selected. Every later object step undoes its own edit, so
// each one starts from the same two objects.
class ObjectTabGotoRun {
public:
    ObjectTabGotoRun(EditorApp& app, EditorApp::UiCheckRun& run) : app_(app), run_(run), flag_{run.report} {}

    void Run() {
        if (!app_.Catalogue.loaded) app_.ReloadAssetCatalogue(false);
        const std::vector<std::uint32_t> found = app_.Catalogue.Search(kTestAsset, L"");
        // The bound check guards against a search result that points past the entry list.
        if (!found.empty() && found.front() < app_.Catalogue.entries.size()) {
            const std::uint32_t propertyId = app_.Catalogue.entries[found.front()].id;
            InspectorSteps(propertyId);
            DragSteps();
            SnapMoveDeleteSteps();
            TabSteps();
        }
        // Runs even without the test asset, because it does not depend on placed objects.
        GotoSteps();
    }

private:
    // Returns a copy. An out-of-range index gives a default object, so checks fail instead of
    // reading past the list.
    MapObject Object(std::size_t index) const {
        return index < app_.Document.placedObjects.size() ? app_.Document.placedObjects[index] : MapObject{};
    }

    bool TwoObjects() const { return app_.Document.placedObjects.size() >= 2; }

    void InspectorSteps(std::uint32_t propertyId) {
        // The three objects differ only in worldX. b sits 400 units right of a, and c sits 100
        // right of b, close enough that all three meet under the chooser.
        MapObject a;
        a.propertyId = propertyId;
        a.worldX = 4000.0f;
        a.worldHeight = 100.0f;
        a.worldY = 5000.0f;
        MapObject b = a;
        b.worldX = 4400.0f;
        MapObject c = b;
        c.worldX = 4500.0f;

        // a and b go in as one undo step, so later Undo calls never split them.
        const bool inserted = InsertGroup(app_, {a, b});
        Select(app_, {0, 1}, 0);
        app_.LayoutUi();

        bool rowsMatch = inserted;
        // Each press must open typing on the row's transform field. Escape drops that typing, so
        // the next press starts fresh.
        for (int row = 0; row < 6; ++row) {
            ClickInspector(app_, kRowX, kFirstRowY + kRowPitch * static_cast<float>(row));
            rowsMatch = rowsMatch && app_.TypedInspectorField == kRowFields[row];
            app_.OnKeyDown(kEscape);
        }
        flag_("transform_rows_height_rotation_tilts_position_y_x", rowsMatch);

        // Row 0 is height. Typing 250 and pressing Enter applies it to both selected objects.
        ClickInspector(app_, kRowX, kFirstRowY);
        for (const wchar_t digit : {L'2', L'5', L'0'}) app_.OnChar(digit);
        app_.OnKeyDown(kEnter);
        flag_("object_height_numeric_inspector",
              TwoObjects() && Near(Object(0).worldHeight, 250.0f) && Near(Object(1).worldHeight, 250.0f));

        app_.ApplyTransformField(kFieldHeading, 90.0f);
        flag_("object_group_rotation", TwoObjects() && Near(Object(0).heading, 90.0f));

        // c is inserted as its own undo step. The Undo after the chooser checks therefore takes
        // away only c and leaves a and b.
        const bool thirdInserted = InsertGroup(app_, {c});
        Select(app_, {0, 1, 2}, 0);
        app_.LayoutUi();
        ClickInspector(app_, kChooserX, kChooserOpenY);
        const bool chooserOpen =
            thirdInserted && app_.SelectedObjectListOpen && app_.SelectedObjectListMembers.size() == 3;
        flag_("single_object_chooser_capture", CaptureBackBufferPng{&app_, run_.base}(L".object-selection.png"));

        ClickInspector(app_, kChooserX, kChooserSecondEntryY);
        flag_("overlapping_group_choose_single_object",
              chooserOpen && !app_.SelectedObjectListOpen && app_.Selection.selected.size() == 1 &&
                  app_.Selection.selected.count(1) == 1 && app_.Selection.primary == 1);

        // The list is forced open so the check can show that Undo closes it.
        app_.SelectedObjectListOpen = true;
        app_.Undo();
        flag_("object_chooser_closes_on_undo", !app_.SelectedObjectListOpen);

        Select(app_, {0, 1}, 0);
        app_.LayoutUi();
        flag_("compact_object_inspector_capture", CaptureBackBufferPng{&app_, run_.base}(L".object-inspector.png"));
    }

    void DragSteps() {
        // Snapshots taken before the drag. The undo count u lets the checks prove that a drag adds
        // exactly one step, or none when it is cancelled.
        const MapObject s0 = Object(0);
        const MapObject s1 = Object(1);
        const std::size_t u = app_.UndoList.size();
        // The user's camera mode is kept and restored at the end. The drag is measured in a reset
        // top view aimed at the viewport centre.
        const bool topView = app_.Camera.TopView;
        app_.Camera.TopView = true;
        app_.ResetTopView();
        app_.UpdateViewMatrices();
        const int cx = Truncated((app_.ViewportRect.left + app_.ViewportRect.right) * 0.5f);
        const int cy = Truncated((app_.ViewportRect.top + app_.ViewportRect.bottom) * 0.5f);

        // A press on the group drag handle, followed by a move with the button held. The objects
        // must follow more than 100 units before release, with no undo step pushed yet.
        ClickInspector(app_, kGroupDragX, kGroupDragY);
        app_.OnMouseMove(cx, cy, kLeftButtonHeld);
        const bool following = app_.ObjectDrag.dragging && std::fabs(Object(0).worldX - s0.worldX) > 100.0f &&
                               app_.UndoList.size() == u;
        // Release commits the drag. The gap between the objects must survive. If b was 400 units
        // right of a before, it is still 400 units right after.
        app_.OnMouseMove(cx + 20, cy + 20, kLeftButtonHeld);
        app_.OnLeftButtonUp(cx + 20, cy + 20);
        const MapObject o0 = Object(0);
        const MapObject o1 = Object(1);
        flag_("mouse_bound_drag_commits_one_undo",
              following && !app_.ObjectDrag.dragging && app_.UndoList.size() == u + 1 &&
                  std::fabs((o1.worldX - o0.worldX) - (s1.worldX - s0.worldX)) < kTolerance &&
                  std::fabs((o1.worldY - o0.worldY) - (s1.worldY - s0.worldY)) < kTolerance);

        app_.Undo();
        flag_("drag_undo_restores_original_group",
              TwoObjects() && Near(Object(0).worldX, s0.worldX) && Near(Object(0).worldHeight, s0.worldHeight));

        // Kept so the Escape check can show that a cancelled drag leaves the unsaved count exactly
        // as it was.
        const int unsaved = app_.Document.UnsavedChangeCount();
        // Opens a drag without any mouse press, leaving it uncommitted for the auto-save and
        // Escape checks.
        app_.BeginGroupDrag();
        app_.UpdateObjectDrag(cx, cy, false);
        const bool autoSaveOn = app_.AutoSaveOn;
        const std::int64_t lastAutoSave = app_.LastAutoSaveCheck;
        const std::int64_t threeMinutesAgo = app_.SteadyNanoseconds() - kThreeMinutesNs;
        // Without an open drag the tick would save both tabs, the user's map among them.
        const bool dragOpen = app_.ObjectDrag.dragging;
        if (dragOpen) {
            app_.AutoSaveOn = true;
            app_.LastAutoSaveCheck = threeMinutesAgo;
            app_.AutoSaveTick();
        }
        // The tick must skip the save and leave the check time where it was set. The user's
        // auto-save values are put back right after.
        flag_("autosave_skips_uncommitted_drag", dragOpen && app_.LastAutoSaveCheck == threeMinutesAgo);
        app_.AutoSaveOn = autoSaveOn;
        app_.LastAutoSaveCheck = lastAutoSave;

        // Escape cancels the open drag. No undo step is added and the objects return to their
        // start.
        app_.OnKeyDown(kEscape);
        flag_("drag_escape_restores_position_and_dirty_state",
              !app_.ObjectDrag.dragging && app_.UndoList.size() == u &&
                  app_.Document.UnsavedChangeCount() == unsaved && TwoObjects() &&
                  Near(Object(0).worldX, s0.worldX));

        app_.Camera.TopView = topView;
        app_.UpdateViewMatrices();
    }

    void SnapMoveDeleteSteps() {
        // Ground snap must set the height exactly to the terrain height under the object. The undo
        // keeps the next step on the original positions.
        app_.SnapSelectionToGround();
        const MapObject snapped = Object(0);
        flag_("object_ground_snap",
              TwoObjects() && snapped.worldHeight == app_.Document.TerrainHeightAt(snapped.worldX, snapped.worldY));
        app_.Undo();

        // Moves the selection to 6000, 6000. The check reads the value back through the X and Y
        // fields.
        app_.MoveSelectionKeepingGroundOffset(6000.0f, 6000.0f);
        flag_("object_group_move", TwoObjects() && Near(app_.SelectionTransformValue(kFieldX), 6000.0f) &&
                                       Near(app_.SelectionTransformValue(kFieldY), 6000.0f));
        app_.Undo();

        // Deleted objects stay in placedObjects with their deleted flag set, so TwoObjects still
        // holds while the total count drops to 0.
        app_.DeleteSelectedObjects();
        flag_("object_group_delete",
              TwoObjects() && app_.Document.TotalObjectCount() == 0 && Object(0).deleted && Object(1).deleted);
        app_.Undo();
        flag_("object_delete_undo", TwoObjects() && app_.Document.TotalObjectCount() == 2 && !Object(0).deleted);

        Select(app_, {0, 1}, 0);
        // The Delete key must reach the same deletion through the keyboard handler.
        app_.OnKeyDown(kDelete);
        flag_("delete_key", TwoObjects() && app_.Document.TotalObjectCount() == 0);
        app_.Undo();
    }

    void TabSteps() {
        // The clipboard is the user's too: it gets back what it held.
        const ObjectClipboard clipboard = app_.Clipboard;
        Select(app_, {0, 1}, 0);
        app_.CopySelectedObjects();

        // Switching tabs must bring back the starting map and its camera target within 0.01.
        app_.SwitchMapTab(run_.startingTab);
        const D3DXVECTOR3 offset = app_.Camera.Target - run_.startingTarget;
        flag_("two_tabs_restore_camera",
              SamePath(app_.Document.folderPath, run_.startingMapFolder) && D3DXVec3Length(&offset) < 0.01f);

        // The user's map: the paste and its undo are taken back whole, history and unsaved
        // marks included (a paste onto a full history drops its oldest step, the undo leaves a
        // redo step), so nothing of the check stays.
        const std::vector<UndoStep> undo = app_.UndoList;
        const std::vector<UndoStep> redo = app_.RedoList;
        const MapChangeMarks marks = TakeChangeMarks(app_.Document);
        // The user's DragStart is kept. It is set to the origin for the paste and restored whether
        // or not the paste worked.
        const POINT lastMouse = app_.DragStart;
        const std::size_t n = app_.Document.placedObjects.size();
        app_.DragStart = POINT{0, 0};
        app_.PasteObjects();
        // Exactly the two copied objects must be added. Any other count leaves the user's map
        // untouched by the undo that follows.
        const bool pasted = app_.Document.placedObjects.size() == n + 2;
        flag_("cross_tab_group_paste", pasted);
        if (pasted) app_.Undo();
        const bool takenBack = app_.Document.placedObjects.size() == n;
        flag_("cross_tab_group_paste_undo", takenBack);
        // The saved history and change marks are put back only when the undo really removed the
        // paste.
        if (takenBack) {
            app_.UndoList = undo;
            app_.RedoList = redo;
            PutChangeMarks(app_.Document, marks);
        }
        app_.DragStart = lastMouse;
        app_.Clipboard = clipboard;

        // Back on the fixture tab, three undo steps must remain: the group insertion, the height
        // edit and the heading. Every later step was undone.
        app_.SwitchMapTab(run_.fixtureTab);
        flag_("two_tabs_unsaved_selection", app_.Selection.selected.size() == 2 && app_.UndoList.size() == 3 &&
                                                app_.Document.UnsavedChangeCount() >= 1);
    }

    void GotoSteps() {
        // 51, 20 must be accepted as a position on the map. 99999, 99999 must be rejected.
        flag_("goto_local_coordinates", app_.GotoGamePosition(51.0f, 20.0f, false));
        flag_("goto_reject_outside_map", !app_.GotoGamePosition(99999.0f, 99999.0f, false));
        flag_("autosave_default_off", !app_.AutoSaveOn);
    }

    EditorApp& app_;
    EditorApp::UiCheckRun& run_;
    WriteFlagLine flag_;
};

}  // namespace

void EditorApp::RunUiObjectTabGotoChecks(UiCheckRun& run) {
    // Without the fixture map there are no objects or tabs to check, so nothing is reported.
    if (!run.fixtureCreated) return;
    ObjectTabGotoRun(*this, run).Run();
}

}  // namespace qor
