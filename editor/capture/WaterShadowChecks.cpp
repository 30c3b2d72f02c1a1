// Water and shadow checks: the map tools panel's water controls in every language, the water
// brush with the mouse in perspective, the document's water edits, a shadow bake with real
// casters and with a missing one, then saving and reloading. They edit and save the loaded map,
// so they run only on a copy inside the program's own folder.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3dx9.h>
// clang-format on

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>

#include "assets/PropertyCatalogue.h"
#include "assets/WideText.h"
#include "core/AsciiCase.h"
#include "core/MapLoading.h"
#include "core/MapSaving.h"
#include "core/TranslatedWindows.h"
#include "core/Translation.h"
#include "core/UndoStep.h"
#include "editor/app/EditorApp.h"
#include "editor/app/SettingsFile.h"
#include "editor/capture/CaptureHelpers.h"
#include "editor/capture/CaptureIsolation.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/UserSettingsKeeper.h"
#include "editor/capture/WindowCapture.h"
#include "editor/ui/TextureCatalogue.h"

namespace qor {

namespace {

namespace fs = std::filesystem;

// Control identifiers in the map tools panel, used with SetDlgItemTextW and as command ids.
constexpr int kWaterLevelEdit = 618;
constexpr int kPaintWaterButton = 620;
constexpr int kEraseWaterButton = 621;
// An id with no catalogue entry. The bake's error text must carry it in decimal, 4294967295.
constexpr std::uint32_t kMissingCasterId = 0xFFFFFFFFu;
// The size a staged or saved shadowmap.raw must have.
constexpr std::size_t kShadowRawBytes = 131072;

// Raw bytes of the water levels, so undo and redo can be compared byte for byte.
std::string WaterBytes(const Sector& sector) {
    return std::string(reinterpret_cast<const char*>(sector.waterLevels.data()),
                       sector.waterLevels.size() * sizeof(sector.waterLevels[0]));
}

std::string AttributeBytes(const Sector& sector) {
    return std::string(reinterpret_cast<const char*>(sector.attributeGrid.data()), sector.attributeGrid.size());
}

// An empty or short string compares unequal, so it gives false.
bool StartsWithDds(const std::string& bytes) { return bytes.compare(0, 4, "DDS ") == 0; }

// The capture folder is the program's folder and the loaded map lies inside it.
bool MapIsIsolatedCopy(const EditorApp& app) {
    return CaptureFolderHoldsSettings(app.CapturePath) &&
           IsPathInsideFolder(app.Document.folderPath, CaptureFolderOf(app.CapturePath));
}

// The named model is searched first, its file name case-folded, whether or not the model is
// present. Failing that, it takes the first present model whose path ends in .gr2 after any ':'
// suffix in the file name is cut. For example, models\a.gr2:lod0 is read as models\a.gr2. Returns
// -1 when there is neither.
int FirstShadowBuilding(const AssetCatalogue& catalogue) {
    for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
        if (FoldAscii(fs::path(catalogue.entries[i].modelPath).filename().wstring()) == L"colosseum_base.gr2") {
            return static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
        const AssetEntry& entry = catalogue.entries[i];
        if (!entry.modelPresent) continue;
        std::wstring model = entry.modelPath;
        const std::size_t name = model.find_last_of(L"\\/");
        const std::size_t stream = model.find(L':', name == std::wstring::npos ? 0 : name);
        if (stream != std::wstring::npos) model.erase(stream);
        // Unlike the first pass, this extension comparison is not case-folded.
        if (fs::path(model).extension().wstring() == L".gr2") return static_cast<int>(i);
    }
    return -1;
}

// The first present model whose case-folded extension is .spt, or -1.
int FirstShadowTree(const AssetCatalogue& catalogue) {
    for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
        const AssetEntry& entry = catalogue.entries[i];
        if (entry.modelPresent && FoldAscii(fs::path(entry.modelPath).extension().wstring()) == L".spt") {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The device's viewport and view matrix, as bytes.
std::string GraphicsState(IDirect3DDevice9* device) {
    D3DVIEWPORT9 viewport{};
    D3DMATRIX view{};
    // With no device, both structures stay zeroed, so a before-and-after comparison still matches.
    if (device != nullptr) {
        device->GetViewport(&viewport);
        device->GetTransform(D3DTS_VIEW, &view);
    }
    return std::string(reinterpret_cast<const char*>(&viewport), sizeof(viewport)) +
           std::string(reinterpret_cast<const char*>(&view), sizeof(view));
}

// Reads the buffer as little-endian 16-bit values and ignores a trailing odd byte. It is true only
// when some value is below 0xEEEE and some value is exactly 0xFFFF. For example, bytes FF FF 00 10
// give 0xFFFF and 0x1000, which is true.
bool HasSilhouetteAndLitGround(const std::string& raw) {
    bool shadowed = false;
    bool lit = false;
    for (std::size_t at = 0; at + 2 <= raw.size(); at += 2) {
        const unsigned value =
            static_cast<unsigned char>(raw[at]) | (static_cast<unsigned>(static_cast<unsigned char>(raw[at + 1])) << 8);
        shadowed = shadowed || value < 0xEEEEu;
        lit = lit || value == 0xFFFFu;
    }
    return shadowed && lit;
}

// Runs the checks in a fixed order through shared state. p_ and level_ are set first. MouseChecks
// records the starting water and attributes that DocumentChecks compares against, and ShadowChecks
// records the shadow file that MissingCasterChecks compares against.
class WaterShadowRun {
public:
    WaterShadowRun(EditorApp& app, std::ostream& report) : app_(app), report_(report), flag_{report} {}

    void Run();

private:
    void PanelChecks();
    void MouseChecks();
    void DocumentChecks();
    void ShadowChecks();
    void MissingCasterChecks();
    void SaveChecks();

    // Assumes a non-empty sector grid, which Run checks before any step.
    Sector& FirstSector() { return app_.Document.sectorGrid.front(); }
    std::wstring SectorFile(const wchar_t* name) { return FirstSector().sectorFolder + L"\\" + name; }
    // Sends the command as a button click, the same path the panel's own buttons take.
    void Command(int id) { app_.OnToolWindowCommand(app_.ToolWindows.mapTools, id, BN_CLICKED); }
    void SetLevelText(const std::wstring& text) {
        SetDlgItemTextW(app_.ToolWindows.mapTools, kWaterLevelEdit, text.c_str());
    }
    void HidePanel() {
        app_.ToolWindows.mapToolsShown = false;
        app_.PlaceMapToolsPanel();
    }
    void RetranslatePanel() { RetranslateWindowTree(app_.ToolWindows.mapTools); }
    bool Capture(const wchar_t* suffix) {
        const std::wstring base = app_.CapturePath;
        return CaptureBackBufferPng{&app_, base}(suffix);
    }

    EditorApp& app_;
    std::ostream& report_;
    WriteFlagLine flag_;
    // p_ is the world position used on both axes for painting, placing and aiming. level_ is the
    // water level the brush paints.
    float p_ = 0.0f;
    std::int32_t level_ = 0;
    std::string startWater_;
    std::string startAttributes_;
    std::string paintedWater_;
    std::string rawFileBefore_;
};

void WaterShadowRun::PanelChecks() {
    // The user's language is restored after every language has been tried.
    const std::wstring language = CurrentLanguageCode();
    app_.ShowMapToolsPanel();
    const HWND panel = app_.ToolWindows.mapTools;
    // Wheel messages sent to the panel before the language loop.
    for (int i = 0; i < 8; ++i) SendMessageW(panel, WM_MOUSEWHEEL, static_cast<WPARAM>(0xFE980000u), 0);
    for (const wchar_t* code : LanguageCodes) {
        SetLanguage(code);
        RetranslatePanel();
        // One element more than GetWindowTextW may fill, so the text always ends in a terminator.
        wchar_t text[257] = {};
        GetWindowTextW(GetDlgItem(panel, kPaintWaterButton), text, 256);
        const std::string utf8Code = WideToUtf8(code);
        // These lines are written directly, one per language code, rather than through flag_.
        report_ << "water_tools_label_" << utf8Code << '=' << (text == TranslateExact(L"Paint water") ? 1 : 0) << '\n';
        const bool captured =
            CaptureWindowToPng(app_.Device, panel, app_.CapturePath + L".water-tools-" + code + L".png");
        report_ << "water_tools_capture_" << utf8Code << '=' << (captured ? 1 : 0) << '\n';
    }
    SetLanguage(language);
    RetranslatePanel();

    // The level is typed into the edit control first. The paint button must then take 10400 as the
    // water height.
    SetLevelText(L"10400");
    Command(kPaintWaterButton);
    flag_("water_tools_activates_surface_brush",
          app_.IsWaterBrushActive() && app_.WaterHeight == 10400 && !app_.WaterErase);
    Command(kEraseWaterButton);
    flag_("water_tools_activates_eraser", app_.IsWaterBrushActive() && app_.WaterErase);
    app_.OnKeyDown(VK_ESCAPE);
    flag_("water_tools_escape_stops", !app_.IsWaterBrushActive());
    HidePanel();
}

void WaterShadowRun::MouseChecks() {
    // The starting water and attributes serve as the undo targets for this step and for
    // DocumentChecks.
    startWater_ = WaterBytes(FirstSector());
    startAttributes_ = AttributeBytes(FirstSector());
    // The whole camera is copied, but only target, distance, pitch, yaw and view mode are restored
    // at the end.
    const ViewCamera savedCamera = app_.Camera;
    app_.Camera.TopView = false;
    app_.Camera.Target = D3DXVECTOR3(p_, app_.Document.TerrainHeightAt(p_, p_), p_);
    app_.Camera.Distance = 6000.0f;
    app_.Camera.Pitch = 0.6f;
    app_.Camera.Yaw = 0.55f;

    app_.ShowMapToolsPanel();
    SetLevelText(std::to_wstring(level_));
    Command(kPaintWaterButton);
    app_.LayoutUi();
    app_.UpdateViewMatrices();
    flag_("water_activation_keeps_perspective_camera",
          app_.WaterBrushOn && app_.ToolWindows.mapToolsShown && app_.LibraryTab == 0 && !app_.GfxMode &&
              !app_.AttributeBrushOn && !app_.TerrainBrushOn && !app_.TexturePaintingOn && !app_.Placement.placing &&
              !app_.ObjectDrag.dragging && !app_.Camera.TopView && app_.Camera.Distance == 6000.0f &&
              app_.Camera.Pitch == 0.6f && app_.Camera.Yaw == 0.55f);

    const UiRect& view = app_.ViewportRect;
    const int cx = static_cast<int>((view.left + view.right) * 0.5f);
    const int cy = static_cast<int>((view.top + view.bottom) * 0.5f);
    app_.OnMouseMove(cx, cy, 0);
    flag_("water_brush_hover_in_perspective", app_.Camera.BrushHover);

    app_.OnLeftButtonDown(cx, cy, 0, false);
    // The edits pending after the press alone. The drag must add more edits than this.
    const std::size_t pressCount = app_.PendingStep.waterEdits.size();
    app_.OnMouseMove(cx + 80, cy, MK_LBUTTON);
    // The release goes through the window's message path rather than a direct handler call.
    SendMessageW(app_.MainWindow, WM_LBUTTONUP, 0, MAKELPARAM(cx + 80, cy));
    const bool painted = !app_.UndoList.empty() && !app_.UndoList.back().waterEdits.empty();
    flag_("water_mouse_paints_in_perspective", !app_.Camera.TopView && painted && app_.WaterHeight == level_);
    flag_("water_mouse_drag_extends_in_perspective", painted && app_.UndoList.back().waterEdits.size() > pressCount);

    app_.RebuildDirtySectorMeshes();
    flag_("water_perspective_preview_live", app_.WaterQuadCount > 0);
    paintedWater_ = WaterBytes(FirstSector());
    flag_("capture_water_perspective", Capture(L".water-perspective.png"));

    // Undo must restore both the water and the attribute grid. Redo must bring back exactly the
    // painted bytes.
    app_.Undo();
    flag_("water_perspective_mouse_undo",
          WaterBytes(FirstSector()) == startWater_ && AttributeBytes(FirstSector()) == startAttributes_);
    app_.Redo();
    flag_("water_perspective_mouse_redo", WaterBytes(FirstSector()) == paintedWater_);

    Command(kEraseWaterButton);
    app_.OnLeftButtonDown(cx, cy, 0, false);
    SendMessageW(app_.MainWindow, WM_LBUTTONUP, 0, MAKELPARAM(cx, cy));
    flag_("water_mouse_erases_in_perspective", !app_.Camera.TopView && WaterBytes(FirstSector()) != paintedWater_);
    app_.Undo();
    flag_("water_perspective_erase_undo", WaterBytes(FirstSector()) == paintedWater_);

    // Takes away the mouse painting. Clearing redo then leaves nothing of it to bring back.
    app_.Undo();
    app_.RedoList.clear();
    app_.OnKeyDown(VK_ESCAPE);
    HidePanel();
    // Only the fields changed above are restored from the saved camera.
    app_.Camera.Target = savedCamera.Target;
    app_.Camera.Distance = savedCamera.Distance;
    app_.Camera.Pitch = savedCamera.Pitch;
    app_.Camera.Yaw = savedCamera.Yaw;
    app_.Camera.TopView = savedCamera.TopView;
    app_.UpdateViewMatrices();
}

void WaterShadowRun::DocumentChecks() {
    std::wstring message;
    const auto level = static_cast<std::uint32_t>(level_);
    // Paints water at p_ with radius 5 in document coordinates. The first flag after the call is
    // the paint flag, false for painting.
    const UndoStep painted = app_.Document.PaintWater(p_, p_, 5.0f, level, false, false, message);
    flag_("paint_real_water", message.empty() && !painted.waterEdits.empty());
    // The step is pushed, undone and redone, so the painted water stays for the shadow and save
    // checks.
    app_.PushUndoStep(painted);
    app_.RebuildDirtySectorMeshes();
    flag_("water_preview_live", app_.WaterQuadCount > 0);
    app_.Undo();
    app_.RebuildDirtySectorMeshes();
    flag_("water_undo", WaterBytes(FirstSector()) == startWater_ && AttributeBytes(FirstSector()) == startAttributes_);
    app_.Redo();
    app_.RebuildDirtySectorMeshes();
    flag_("water_redo", app_.WaterQuadCount > 0);

    // The erase step is applied directly and never pushed. The check expects water quads again
    // afterwards.
    const UndoStep erased = app_.Document.PaintWater(p_, p_, 5.0f, level, true, false, message);
    flag_("water_erase", !erased.waterEdits.empty());
    app_.Document.ApplyUndoStep(erased, false);
    app_.RebuildDirtySectorMeshes();
    flag_("water_erase_undo", app_.WaterQuadCount > 0);
}

void WaterShadowRun::ShadowChecks() {
    if (!app_.Catalogue.loaded) app_.ReloadAssetCatalogue(false);
    const AssetCatalogue& catalogue = app_.Catalogue;
    const int building = FirstShadowBuilding(catalogue);
    // Each placement goes in as its own undo step. The tree lands 2500 units away on both axes.
    if (building >= 0) app_.PushUndoStep(app_.Document.PlaceObject(catalogue.entries[building].id, p_, p_, 0.0f));
    flag_("real_object_for_shadow", building >= 0);
    const int tree = FirstShadowTree(catalogue);
    const std::uint32_t treeId = tree >= 0 ? catalogue.entries[tree].id : 0;
    if (tree >= 0) app_.PushUndoStep(app_.Document.PlaceObject(treeId, p_ + 2500.0f, p_ + 2500.0f, 0.0f));
    flag_("real_tree_for_shadow", tree >= 0);

    // The file as it was before baking. Baking must stage results in the sector and leave this
    // file unchanged until the save.
    rawFileBefore_ = ReadFileBytes(SectorFile(L"shadowmap.raw"));
    const std::string stateBefore = GraphicsState(app_.Device);
    std::wstring error;
    // A failed bake writes its message to the report as well as clearing the flag.
    flag_("bake_gpu", app_.BakeShadows(error));
    if (!error.empty()) report_ << "bake_error=" << WideToUtf8(error) << '\n';
    flag_("graphics_state_restored", GraphicsState(app_.Device) == stateBefore);
    flag_("tree_loaded_for_shadow", tree >= 0 && app_.SceneModels.trees.count(treeId) != 0);
    flag_("shadows_staged_not_written", ReadFileBytes(SectorFile(L"shadowmap.raw")) == rawFileBefore_);
    const Sector& sector = FirstSector();
    flag_("shadow_dds_and_raw",
          StartsWithDds(sector.shadowDdsBytes) && sector.shadowRawBytes.size() == kShadowRawBytes);
    flag_("shadow_has_silhouette_and_unshadowed_ground", HasSilhouetteAndLitGround(sector.shadowRawBytes));
}

void WaterShadowRun::MissingCasterChecks() {
    // The staged results of the successful bake. A failed bake must leave them exactly as they
    // are.
    const std::string stagedRaw = FirstSector().shadowRawBytes;
    const std::string stagedDds = FirstSector().shadowDdsBytes;
    // The placement is applied to the document but never pushed to the undo list. It is taken away
    // by applying its step again below.
    const UndoStep caster = app_.Document.PlaceObject(kMissingCasterId, p_, p_, 0.0f);
    std::wstring error;
    const std::string stateBefore = GraphicsState(app_.Device);
    const bool baked = app_.BakeShadows(error);
    // The stop comes after the library refresh, which must draw no frame of its own.
    flag_("stopped_bake_graphics_state_restored", GraphicsState(app_.Device) == stateBefore);
    flag_("missing_caster_preserves_previous_bake",
          !baked && !error.empty() && FirstSector().shadowRawBytes == stagedRaw);
    flag_("missing_caster_preserves_previous_dds", FirstSector().shadowDdsBytes == stagedDds);
    // The error must name the id in decimal and include the translated sector label.
    flag_("missing_caster_reports_id_and_sector",
          error.find(L"4294967295") != std::wstring::npos && error.find(Translate(L"Sector:")) != std::wstring::npos);
    flag_("missing_caster_reports_selected_resource_root",
          !app_.MapRoot.empty() && error.find(app_.MapRoot) != std::wstring::npos);
    flag_("missing_caster_does_not_write_shadow_file", ReadFileBytes(SectorFile(L"shadowmap.raw")) == rawFileBefore_);
    app_.Document.ApplyUndoStep(caster, false);
    // The failed id is dropped from the scene's failed list.
    app_.SceneModels.failedIds.erase(kMissingCasterId);
    app_.RebuildDirtySectorMeshes();
    flag_("shadow_preview_live", app_.ShadowSectorCount > 0);
}

void WaterShadowRun::SaveChecks() {
    std::wstring message;
    // Saving now writes the staged water and shadows. A separate document loaded from the same
    // folder must match the first sector's water.
    flag_("save_water_and_shadows", SaveMap(app_.Document, message));
    MapDocument reloaded;
    const bool loaded = LoadMap(reloaded, app_.Document.folderPath, message);
    flag_("reload_saved_map", loaded);
    flag_("water_roundtrip", loaded && !reloaded.sectorGrid.empty() &&
                                 WaterBytes(reloaded.sectorGrid.front()) == WaterBytes(FirstSector()));
    flag_("shadow_saved_dds", StartsWithDds(ReadFileBytes(SectorFile(L"shadowmap.dds"))));
    flag_("shadow_saved_raw", ReadFileBytes(SectorFile(L"shadowmap.raw")).size() == kShadowRawBytes);
    std::error_code error;
    // The save is expected to leave a backup folder beside the map's files.
    flag_("backup_created", fs::is_directory(fs::path(app_.Document.folderPath) / L"_revizer_backup", error));

    // A top view aimed at p_ for the final capture. This camera is not restored afterwards.
    app_.Camera.TopView = true;
    app_.Camera.Target = D3DXVECTOR3(p_, app_.Document.TerrainHeightAt(p_, p_), p_);
    app_.Camera.Distance = 3500.0f;
    app_.Camera.TopViewZoom = 4.0f;
    app_.Camera.TopViewCentreX = p_;
    app_.Camera.TopViewCentreY = p_;
    flag_("capture_water_shadow", Capture(L".water-shadow.png"));
}

void WaterShadowRun::Run() {
    if (!app_.IsMapLoaded() || app_.Document.sectorGrid.empty()) {
        flag_("map_loaded", false);
        return;
    }
    // Saving in place is only safe on a copy the run made for itself.
    const bool isolated = MapIsIsolatedCopy(app_);
    // A map that is not an isolated copy stops the run here, before anything is edited or saved.
    flag_("isolated_configuration", isolated);
    if (!isolated) return;

    const MapSettings& settings = app_.Document.settings;
    // For example, with CellScale 100, p_ is 6450. level_ is the terrain height there divided by
    // HeightScale, plus 400, truncated, so a height of 2000 with HeightScale 1 gives 2400.
    p_ = static_cast<float>(settings.CellScale) * 64.5f;
    level_ = static_cast<std::int32_t>(app_.Document.TerrainHeightAt(p_, p_) / settings.HeightScale + 400.0f);
    // The map tools panel is shown inside the left panel; the user's panel comes back at the end.
    UserSettingsKeeper userSettings(app_);
    userSettings.OpenPanels(true, false);
    PanelChecks();
    MouseChecks();
    DocumentChecks();
    ShadowChecks();
    MissingCasterChecks();
    SaveChecks();
}

}  // namespace

void EditorApp::RunWaterShadowChecks(std::ostream& report) {
    WaterShadowRun run(*this, report);
    run.Run();
}

}  // namespace qor
