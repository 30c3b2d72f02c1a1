// The workspace checks of the default report, on a small map of their own in a fixture
// folder beside the capture: group height moves, the tools panel and new-map dialog, the
// settings window's output folders, environment imports and closing map tabs.

#include <windows.h>
#include <d3dx9.h>

#include <cmath>
#include <cstdint>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "assets/PropertyCatalogue.h"
#include "core/FileIo.h"
#include "core/MapCreation.h"
#include "core/MapLoading.h"
#include "core/MapSaving.h"
#include "core/ServerAttr.h"
#include "editor/app/EditorApp.h"
#include "editor/app/TabCamera.h"
#include "editor/capture/Fixtures.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/WindowCapture.h"

namespace qor {

namespace {

namespace fs = std::filesystem;

// FixtureName builds the folder name from this prefix, and IsOwnedFixture checks it before the
// folder is removed.
constexpr wchar_t kFixturePrefix[] = L"qor-workspace-";
// The catalogue id given to both fixture objects.
constexpr std::uint32_t kFixturePropertyId = 1;
// Bytes the import is expected to reject.
const std::string kInvalidEnvironment = "not an environment";
// A legacy comment with a byte that is not ASCII: the import must take it over unchanged.
const std::string kSourceEnvironment = std::string("ScriptType EnvrionmentData\r\n// legacy ") + '\x81' +
                                       "\r\nGroup Fog\r\n{\r\n Enable 1\r\n NearDistance 1234\r\n FarDistance 5678\r\n}\r\n";

// Settings window controls: the mirror boxes of camera rotation and pan, the asset folder and
// the three output folders; the environment window's load button; the new-map dialog's sizes
// and name; the tools panel's controls that share their numbers with the mirror boxes.
constexpr int kRotationMirrorBox = 618;
constexpr int kPanMirrorBox = 621;
constexpr int kAssetFolderEdit = 1211;
constexpr int kServerAttrEdit = 1261;
constexpr int kMinimapEdit = 1271;
constexpr int kEnvironmentEdit = 1281;
constexpr int kEnvironmentLoadButton = 852;
constexpr int kNewMapWidthCombo = 630;
constexpr int kNewMapHeightCombo = 631;
constexpr int kNewMapNameEdit = 634;

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    // Binary and truncating, so \r\n and the non-ASCII byte reach the file exactly. The result is
    // the stream state after the write, false if the file did not open.
    std::ofstream file(fs::path(path), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// Returns 0 when the file is missing or unreadable, which simply fails the width checks that use
// it.
int ImageWidth(const std::wstring& path) {
    D3DXIMAGE_INFO info{};
    return SUCCEEDED(D3DXGetImageInfoFromFileW(path.c_str(), &info)) ? static_cast<int>(info.Width) : 0;
}

// The tools panel must not carry the settings window's mirror boxes; its own controls of the
// same numbers (water height and water buttons) are no check boxes.
bool HasMirrorCheckBox(HWND window) {
    // Walks every id from 618 through 621, the two in between included. Only a Button of a
    // check-box type counts; other classes and push buttons pass.
    for (int id = kRotationMirrorBox; id <= kPanMirrorBox; ++id) {
        const HWND control = GetDlgItem(window, id);
        if (control == nullptr) continue;
        wchar_t className[16] = {};
        GetClassNameW(control, className, 16);
        const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
        if (_wcsicmp(className, L"Button") == 0 && (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX)) return true;
    }
    return false;
}

// The panel belongs to the main window and sits inside its left panel. It is a child there,
// or, where the map view would paint over children, a window the main window owns, placed
// over the left panel.
bool EmbeddedInLeftPanel(const EditorApp& app, HWND panel) {
    if (panel == nullptr || app.MainWindow == nullptr) return false;
    const bool child = (GetWindowLongPtrW(panel, GWL_STYLE) & WS_CHILD) != 0;
    // A child must have the main window as parent, and an owned window must have it as owner;
    // either mismatch fails.
    if (child ? GetParent(panel) != app.MainWindow : GetWindow(panel, GW_OWNER) != app.MainWindow) return false;
    RECT bounds{};
    GetWindowRect(panel, &bounds);
    POINT corners[2] = {{bounds.left, bounds.top}, {bounds.right, bounds.bottom}};
    // Both corners are mapped from screen to main-window client coordinates, the space
    // LeftPanelRect is compared in.
    MapWindowPoints(nullptr, app.MainWindow, corners, 2);
    const UiRect& left = app.LeftPanelRect;
    // Only the left, right and top edges are tested, so a panel reaching below the left panel
    // still passes.
    return static_cast<float>(corners[0].x) >= left.left && static_cast<float>(corners[1].x) <= left.right &&
           static_cast<float>(corners[0].y) >= left.top;
}

void SetEditText(HWND window, int id, const std::wstring& text) { SetDlgItemTextW(window, id, text.c_str()); }

struct Point {
    int x, y;
};

// Packs x into the low word and y into the high word, as mouse messages expect.
LPARAM PointParam(Point p) { return MAKELPARAM(p.x, p.y); }


// Adds `by` to object 0's height (a height of 40 raised by 100 becomes 140). Without recordStep
// the change gets no undo step. at() throws when the map has no objects.
void RaiseObjectZero(EditorApp& app, float by, bool recordStep) {
    const float height = app.Document.placedObjects.at(0).worldHeight + by;
    UndoStep step = app.Document.SetObjectsTransform({0u}, kFieldWorldHeight, height);
    if (recordStep) app.PushUndoStep(std::move(step));
}

// Everything of the checks that runs on the fixture map in tab o.
class WorkspaceRun {
public:
    // o_ is the other tab: t 0 gives o 1, and t 1 gives o 0.
    WorkspaceRun(EditorApp& app, std::ostream& report, const std::wstring& root, unsigned t)
        : app_(app), flag_{report}, root_(root), t_(t), o_(1u - t) {}

    void Run();

private:
    std::wstring In(const wchar_t* name) const { return JoinPath(root_, name); }
    std::wstring MapFolder() const { return In(L"map"); }
    void ShiftMove(Point c);
    void TopViewAndToolsPanel(Point c);
    void SettingsWindow();
    void EnvironmentImport();
    void OutputTargets();
    void ClosingTabs();

    EditorApp& app_;
    WriteFlagLine flag_;
    std::wstring root_;
    unsigned t_, o_;
};

void WorkspaceRun::Run() {
    // The output folders are pointed into the fixture before any check writes there.
    app_.ServerAttrDirectory = In(L"attributes");
    app_.MinimapDirectory = In(L"images");
    app_.EnvironmentDirectory = In(L"environments");
    app_.LibraryTab = 0;
    app_.Camera.TopView = true;
    app_.ResetTopView();
    app_.BuildTerrainMeshes();
    app_.LayoutUi();
    // Two objects, at x 5000 and 6000 with y 5000, saved at once so later loads of the map folder
    // find them.
    for (const float x : {5000.0f, 6000.0f}) app_.Document.PlaceObject(kFixturePropertyId, x, 5000.0f, 0.0f);
    std::wstring message;
    SaveMap(app_.Document, message);

    // The centre of the viewport, where the drags start. Example: left 200 and right 1000 give x
    // 600.
    const Point c{static_cast<int>((app_.ViewportRect.left + app_.ViewportRect.right) / 2.0f),
                  static_cast<int>((app_.ViewportRect.top + app_.ViewportRect.bottom) / 2.0f)};
    // ClosingTabs runs last because it closes tab o and reloads tabs.
    ShiftMove(c);
    TopViewAndToolsPanel(c);
    SettingsWindow();
    EnvironmentImport();
    OutputTargets();
    ClosingTabs();
}

void WorkspaceRun::ShiftMove(Point c) {
    EditorApp& app = app_;
    std::vector<MapObject>& objects = app.Document.placedObjects;
    app.Selection.Clear();
    // Both fixture objects are selected, and the undo lists are cleared so the later count of 1
    // proves that one drag made one step.
    app.Selection.selected = {0, 1};
    app.Selection.picked = 0;
    app.Selection.SettlePrimary();
    app.UndoList.clear();
    app.RedoList.clear();
    const std::vector<MapObject> before(objects.begin(), objects.begin() + 2);

    app.BeginGroupDrag();
    app.UpdateObjectDrag(c.x, c.y, true);
    // With the last argument true, the check expects this 24-pixel move upward to raise height and
    // leave X and Y unchanged.
    app.UpdateObjectDrag(c.x + 12, c.y - 24, true);
    const std::vector<MapObject> after(objects.begin(), objects.begin() + 2);
    flag_("shift_move_height_only", after[0].worldHeight > before[0].worldHeight &&
                                        after[0].worldX == before[0].worldX && after[0].worldY == before[0].worldY);
    const float rise0 = after[0].worldHeight - before[0].worldHeight;
    const float rise1 = after[1].worldHeight - before[1].worldHeight;
    // Both objects must rise by the same amount, within 0.1.
    flag_("shift_move_group_same_height_delta", std::fabs(rise0 - rise1) < 0.1f);
    app.EndObjectDrag(true);
    flag_("shift_move_single_undo", app.UndoList.size() == 1);
    app.Undo();
    flag_("shift_move_undo_exact", objects[0].worldHeight == before[0].worldHeight);
    // Redo brings back the raised height, so the cancel test below starts from it.
    app.Redo();

    const MapObject r = objects[0];
    const int unsaved = app.Document.UnsavedChangeCount();
    app.BeginGroupDrag();
    app.UpdateObjectDrag(c.x, c.y, true);
    app.UpdateObjectDrag(c.x, c.y + 18, true);
    // Ending with false must put the height back and leave the unsaved-change count where it was.
    app.EndObjectDrag(false);
    flag_("shift_move_escape_restores_height_dirty",
          objects[0].worldHeight == r.worldHeight && app.Document.UnsavedChangeCount() == unsaved);

    app.BeginGroupDrag();
    // A first update with false; the check expects the position reached here to freeze once the
    // updates switch to true.
    app.UpdateObjectDrag(c.x, c.y, false);
    const MapObject p = objects[0];
    app.UpdateObjectDrag(c.x, c.y, true);
    app.UpdateObjectDrag(c.x + 30, c.y - 20, true);
    const MapObject q = objects[0];
    flag_("shift_after_xy_freezes_position",
          q.worldX == p.worldX && q.worldY == p.worldY && q.worldHeight > p.worldHeight);
    app.EndObjectDrag(true);
    app.Undo();
    // The committed drag is undone and the selection cleared, so later sections start from the
    // saved heights.
    app.Selection.Clear();
}

void WorkspaceRun::TopViewAndToolsPanel(Point c) {
    EditorApp& app = app_;
    app.Camera.TopView = true;
    const float centreX = app.Camera.TopViewCentreX, centreY = app.Camera.TopViewCentreY;
    const Point moved{c.x + 20, c.y + 10};
    // The right-button drag goes through the main window's message path. It passes only if the
    // centre moved, the top view stayed on, and neither orbit nor pan dragging is left set.
    app.HandleMainWindowMessage(WM_RBUTTONDOWN, MK_RBUTTON, PointParam(c));
    app.OnMouseMove(moved.x, moved.y, MK_RBUTTON);
    app.HandleMainWindowMessage(WM_RBUTTONUP, 0, PointParam(moved));
    flag_("overview_right_drag_stays_overview",
          app.Camera.TopView && (app.Camera.TopViewCentreX != centreX || app.Camera.TopViewCentreY != centreY) &&
              !app.OrbitDragging && !app.PanDragging);
    app.ResetTopView();

    app.ShowMapToolsPanel();
    HWND panel = app.ToolWindows.mapTools;
    flag_("tools_embedded_left_panel", EmbeddedInLeftPanel(app, panel) && !HasMirrorCheckBox(panel));

    // The check expects combo selections 0 and 2, so 1 and 3 here are one above the indices.
    app.OpenNewMapDialogWithSize(1, 3);
    const HWND dialog = app.ToolWindows.newMap;
    flag_("new_map_from_tools_opens_dialog",
          dialog != nullptr && IsWindow(dialog) && GetDlgItem(dialog, kNewMapNameEdit) != nullptr &&
              SendDlgItemMessageW(dialog, kNewMapWidthCombo, CB_GETCURSEL, 0, 0) == 0 &&
              SendDlgItemMessageW(dialog, kNewMapHeightCombo, CB_GETCURSEL, 0, 0) == 2);
    // The dialog is closed so it stays out of the later checks.
    if (dialog != nullptr && IsWindow(dialog)) SendMessageW(dialog, WM_CLOSE, 0, 0);

    app.ShowMapToolsPanel();
    panel = app.ToolWindows.mapTools;
    bool scrolled = false;
    if (panel != nullptr) {
        // The height is cut to 200 with position and z-order kept; the check expects a page-down
        // at this size to make mapToolsScroll positive.
        SetWindowPos(panel, nullptr, 0, 0, 235, 200, SWP_NOMOVE | SWP_NOZORDER);
        SendMessageW(panel, WM_VSCROLL, SB_PAGEDOWN, 0);
        scrolled = app.ToolWindows.mapToolsScroll > 0;
    }
    flag_("tools_panel_scrolls", scrolled);
    // Puts the panel back in place after the resize.
    app.PlaceMapToolsPanel();
}

void WorkspaceRun::SettingsWindow() {
    EditorApp& app = app_;
    app.ShowSettingsWindow();
    const HWND settings = app.ToolWindows.settings;
    for (int page = 0; page < 3; ++page) {
        app.ShowSettingsPage(page);
        // Example: page 1 is saved as CapturePath + ".settings-1.png" and flagged as
        // "settings_page_1_capture".
        const std::wstring path = app.CapturePath + L".settings-" + std::to_wstring(page) + L".png";
        const std::string key = "settings_page_" + std::to_string(page) + "_capture";
        flag_(key.c_str(), CaptureWindowSurfaceToPng(app.Device, settings, path));
    }
    flag_("settings_axes_moved", settings != nullptr && GetDlgItem(settings, kRotationMirrorBox) != nullptr &&
                                     GetDlgItem(settings, kPanMirrorBox) != nullptr &&
                                     GetDlgItem(settings, kAssetFolderEdit) != nullptr);

    SetEditText(settings, kServerAttrEdit, app.ServerAttrDirectory);
    SetEditText(settings, kMinimapEdit, app.MinimapDirectory);
    SetEditText(settings, kEnvironmentEdit, app.EnvironmentDirectory);
    std::wstring message;
    flag_("settings_custom_paths_apply", app.ApplySettings(message));
    app.SaveSettings();
    // The directories are cleared in memory, so only values that SaveSettings wrote can bring them
    // back through LoadSettings.
    app.ServerAttrDirectory.clear();
    app.MinimapDirectory.clear();
    app.EnvironmentDirectory.clear();
    app.LoadSettings();
    flag_("settings_custom_paths_persist", SamePath(app.ServerAttrDirectory, In(L"attributes")) &&
                                               SamePath(app.MinimapDirectory, In(L"images")) &&
                                               SamePath(app.EnvironmentDirectory, In(L"environments")));

    // A relative folder must be refused and leave ServerAttrDirectory at the fixture path.
    SetEditText(settings, kServerAttrEdit, L"relative-target");
    const bool applied = app.ApplySettings(message);
    flag_("settings_relative_path_rejected_without_mutation",
          !applied && SamePath(app.ServerAttrDirectory, In(L"attributes")));
    // Puts the edit back to the kept folder, so the window no longer holds the refused text.
    SetEditText(settings, kServerAttrEdit, app.ServerAttrDirectory);
}

void WorkspaceRun::EnvironmentImport() {
    EditorApp& app = app_;
    std::wstring message;
    WriteBytes(In(L"invalid.env"), kInvalidEnvironment);
    // Kept so the failed import can be shown to leave the active environment unchanged.
    const std::string kept = app.EnvironmentBytes();
    const bool invalidImported = app.ImportEnvironmentFile(In(L"invalid.env"), message);
    flag_("environment_invalid_import_keeps_active", !invalidImported && app.EnvironmentBytes() == kept);

    WriteBytes(In(L"source.env"), kSourceEnvironment);
    const bool imported = app.ImportEnvironmentFile(In(L"source.env"), message);
    // Passes only if the imported fog is live (enabled, near distance 1234) and the staged map
    // text still holds byte \x81.
    flag_("environment_import_live_and_staged", imported && app.Environment.FogEnable &&
                                                    app.Environment.FogNear == 1234.0f &&
                                                    app.Document.environmentText.find('\x81') != std::string::npos);
    // The import must leave its source file byte for byte as written.
    flag_("environment_source_unchanged", ReadFileBytes(In(L"source.env")) == kSourceEnvironment);

    app.ShowEnvironmentWindow();
    const HWND window = app.ToolWindows.environment;
    flag_("environment_load_button_capture",
          window != nullptr && GetDlgItem(window, kEnvironmentLoadButton) != nullptr &&
              CaptureWindowSurfaceToPng(app.Device, window, app.CapturePath + L".environment.png"));

    const bool saved = app.SaveActiveMap(false);
    const std::wstring inMap = JoinPath(MapFolder(), L"Environment.msenv");
    // The copy goes to EnvironmentDirectory\<map name>\Environment.msenv and must equal the file
    // in the map folder.
    const std::wstring copy = JoinPath(JoinPath(app.EnvironmentDirectory, app.Document.mapName), L"Environment.msenv");
    std::string copyBytes, mapBytes;
    flag_("environment_custom_copy_and_map_reference", saved && ReadWholeFile(copy, copyBytes) &&
                                                           ReadWholeFile(inMap, mapBytes) && copyBytes == mapBytes &&
                                                           IsRegularFile(inMap));
}

void WorkspaceRun::OutputTargets() {
    EditorApp& app = app_;
    std::wstring message;
    const std::string attributes = ExportServerAttr(app.Document, message);
    // The attributes must land under ServerAttrDirectory\<map name> and nowhere in the map folder.
    const bool written = app.WriteMapOutput(L"server_attr", attributes, app.ServerAttrDirectory, message);
    std::string target;
    flag_("custom_server_attr_target",
          written && ReadWholeFile(JoinPath(JoinPath(app.ServerAttrDirectory, app.Document.mapName), L"server_attr"),
                                   target) &&
              target == attributes && !fs::exists(fs::path(JoinPath(MapFolder(), L"server_attr"))));

    app.ExportMapImages(0, false);
    const std::wstring images = JoinPath(app.MinimapDirectory, app.Document.mapName);
    // The check expects a 512-wide atlas, a 256-wide minimap for sector 000000, an atlas.sub file,
    // and no atlas in the map folder.
    flag_("custom_atlas_minimap_target", ImageWidth(JoinPath(images, L"atlas.dds")) == 512 &&
                                             ImageWidth(JoinPath(images, L"000000\\minimap.dds")) == 256 &&
                                             IsRegularFile(JoinPath(images, L"atlas.sub")) &&
                                             !fs::exists(fs::path(JoinPath(MapFolder(), L"atlas.dds"))));
}

void WorkspaceRun::ClosingTabs() {
    EditorApp& app = app_;
    std::wstring message;
    // A recorded change makes tab o dirty before the closes below.
    RaiseObjectZero(app, 100.0f, true);
    const std::wstring environments = app.EnvironmentDirectory;
    // A file where the environment copy's folder should be: saving on close must fail.
    app.EnvironmentDirectory = In(L"source.env");
    // CloseMapTab is given the answer to its save question as a message-box result: IDYES, IDNO or
    // IDCANCEL.
    const bool closedOnFailure = app.CloseMapTab(o_, IDYES);
    flag_("close_failed_export_keeps_tab",
          !closedOnFailure && app.ActiveTab == static_cast<int>(o_) && app.IsMapLoaded());
    app.EnvironmentDirectory = environments;

    // Dirty again, so that cancelling must keep the document and its undo steps.
    RaiseObjectZero(app, 100.0f, true);
    const bool closedOnCancel = app.CloseMapTab(o_, IDCANCEL);
    flag_("close_dirty_cancel_keeps_document", !closedOnCancel && app.IsMapLoaded() && !app.UndoList.empty());

    const std::wstring areaData = JoinPath(JoinPath(MapFolder(), L"000000"), L"AreaData.txt");
    // Read before the discard, so the close can be shown to leave the file untouched.
    const std::string kept = ReadFileBytes(areaData);
    // With t active, the closes below act on the inactive tab o.
    app.SwitchMapTab(t_);
    const bool inactiveCancelled = app.CloseMapTab(o_, IDCANCEL);
    flag_("close_inactive_cancel_preserves_active",
          !inactiveCancelled && app.ActiveTab == static_cast<int>(t_) && app.IsMapLoaded());

    const bool discarded = app.CloseMapTab(o_, IDNO);
    // Discarding must empty tab o's folder path and leave the file on disk as it was.
    flag_("close_inactive_discard_keeps_file",
          discarded && app.Tabs[o_].document.folderPath.empty() && ReadFileBytes(areaData) == kept);

    app.SwitchMapTab(o_);
    const bool loaded = LoadMap(app.Document, MapFolder(), message);
    float height = 0.0f;
    if (loaded && !app.Document.placedObjects.empty()) {
        // Raised without an undo step, and the value is kept to compare after the save on close.
        RaiseObjectZero(app, 150.0f, false);
        height = app.Document.placedObjects[0].worldHeight;
    }
    const bool closedSaving = loaded && app.CloseMapTab(o_, IDYES);
    flag_("close_active_save_selects_other",
          closedSaving && app.ActiveTab == static_cast<int>(t_) && app.IsMapLoaded());

    MapDocument reloaded;
    flag_("close_save_persisted", LoadMap(reloaded, MapFolder(), message) && !reloaded.placedObjects.empty() &&
                                      std::fabs(reloaded.placedObjects[0].worldHeight - height) < 0.1f);

    app.StoreActiveMapTab();
    // Tab t is moved out, so closing it below leaves no map in any tab.
    MapTab tabT = std::move(app.Tabs[t_]);
    app.Tabs[t_] = MapTab();
    LoadMap(app.Document, MapFolder(), message);
    const bool closedLast = app.CloseMapTab(t_, IDNO);
    bool noMeshes = true;
    // Every sector mesh must have lost its vertex buffer.
    for (const SectorMesh& mesh : app.SectorMeshes) noMeshes = noMeshes && mesh.vertexBuffer == nullptr;
    flag_("close_last_tab_empty_state", closedLast && !app.IsMapLoaded() && app.UndoList.empty() &&
                                            app.Selection.selected.empty() && app.Selection.primary < 0 && noMeshes);
    app.Tabs[t_] = std::move(tabT);
    // ActiveTab is set to o before the call, so the switch to t is made from the other tab.
    app.ActiveTab = static_cast<int>(o_);
    app.SwitchMapTab(t_);
}

}  // namespace

void EditorApp::RunWorkspaceChecks(std::ostream& report) {
    const WriteFlagLine flag{report};
    const fs::path captureFolder = fs::path(CapturePath).parent_path();
    // The fixture sits beside the capture, named from the prefix and the tick count. If that name
    // already exists, the checks fail before any tab or setting is touched.
    const std::wstring root = (captureFolder / FixtureName(kFixturePrefix, TickCount())).wstring();
    std::error_code error;
    if (fs::exists(fs::path(root), error)) {
        flag("workspace_unique_fixture", false);
        return;
    }

    // t is the active tab when it is 1 and otherwise 0; the checks use o, whose tab is moved out
    // to `other` and restored afterwards.
    const unsigned t = ActiveTab == 1 ? 1u : 0u;
    const unsigned o = 1u - t;
    SwitchMapTab(o);
    StoreActiveMapTab();
    MapTab other = std::move(Tabs[o]);
    Tabs[o] = MapTab();
    TakeTabCamera(*this, MapTab());  // the view of a tab that never held a map
    // Run points these at the fixture; they are restored below before SaveSettings writes the
    // originals back.
    const std::wstring serverAttr = ServerAttrDirectory, minimaps = MinimapDirectory,
                       environments = EnvironmentDirectory;

    std::wstring message;
    // A 2 by 2 map in root\map; without it none of the checks run.
    const bool created = CreateMap(Document, JoinPath(root, L"map"), 2, 2, message);
    flag("workspace_fixture_created", created);
    if (created) WorkspaceRun(*this, report, root, t).Run();

    // t is made active again before tab o's content is put back.
    if (ActiveTab != static_cast<int>(t)) SwitchMapTab(t);
    Tabs[o] = std::move(other);
    ServerAttrDirectory = serverAttr;
    MinimapDirectory = minimaps;
    EnvironmentDirectory = environments;
    SaveSettings();
    // The tool windows are destroyed and their handles cleared, so none is left pointing at a
    // destroyed window.
    if (ToolWindows.settings != nullptr) DestroyWindow(ToolWindows.settings);
    ToolWindows.settings = nullptr;
    if (ToolWindows.mapTools != nullptr) DestroyWindow(ToolWindows.mapTools);
    ToolWindows.mapTools = nullptr;
    ToolWindows.mapToolsShown = false;

    // The folder is removed only when IsOwnedFixture confirms it under the capture folder with the
    // prefix, and the flag reports whether the removal worked.
    if (IsOwnedFixture(root, captureFolder.wstring(), kFixturePrefix))
        flag("workspace_owned_fixture_removed", RemoveFixtureFolder(root));
}

}  // namespace qor
