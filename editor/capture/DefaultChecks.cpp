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
#include "editor/capture/CaptureAnswers.h"
#include "editor/capture/MapChangeMarks.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/UserSettingsKeeper.h"
#include "editor/view/WaterAndOverlays.h"

namespace qor {

namespace {

// The catalogue search for this name must return exactly one hit, and that hit is then placed.
constexpr wchar_t kDuplicateObjectName[] = L"0007_obj_b01";
// Both effect files are loaded near the end from under MapRoot, only to report their load result
// and element counts.
constexpr wchar_t kWaterfallEffect[] = L"effect\\etc\\testwaterfall.mse";
constexpr wchar_t kWaterwheelEffect[] = L"effect\\etc\\waterwheel_big.mse";
// Byte offset where the water levels begin in water.wtr; shorter files are skipped.
constexpr std::size_t kWaterLevelsOffset = 16391;

struct Point {
    int x, y;
};

// Halves are truncated: left 0 and right 101 give x 50.
Point Centre(const UiRect& rect) {
    return {static_cast<int>((rect.left + rect.right) / 2.0f), static_cast<int>((rect.top + rect.bottom) / 2.0f)};
}

// Shift and Control held at the time go into the button flags and Alt into the last argument, then
// the button is released at the same point.
void Click(EditorApp& app, Point at) {
    WPARAM keys = MK_LBUTTON;
    if (app.KeyIsDown(VK_SHIFT)) keys |= MK_SHIFT;
    if (app.KeyIsDown(VK_CONTROL)) keys |= MK_CONTROL;
    app.OnLeftButtonDown(at.x, at.y, keys, app.KeyIsDown(VK_MENU));
    app.OnLeftButtonUp(at.x, at.y);
}

// A single move with the button held, between press and release, makes this a drag rather than a
// click.
void Drag(EditorApp& app, Point from, Point to) {
    app.OnLeftButtonDown(from.x, from.y, MK_LBUTTON, false);
    app.OnMouseMove(to.x, to.y, MK_LBUTTON);
    app.OnLeftButtonUp(to.x, to.y);
}

// Press at one point, release at another, without a move between (a slider takes its value
// from both).
void PressRelease(EditorApp& app, Point press, Point release) {
    app.OnLeftButtonDown(press.x, press.y, MK_LBUTTON, false);
    app.OnLeftButtonUp(release.x, release.y);
}

// Truncates toward zero, so a fractional edge of 12.9 becomes pixel 12.
int Truncate(float value) { return static_cast<int>(value); }

// Water vertices of the sectors with a terrain mesh, each tested against the levels of its
// water.wtr scaled by the map's height scale; sectors whose water quads are not built yet get
// them made as the water pass would draw them.
void CheckWaterHeights(const EditorApp& app, std::ostream& report) {
    // A vertex passes when any level lies within 0.01 of its y. allPass needs every examined
    // vertex to pass, so a run that examines no vertex reports 1.
    bool allPass = true;
    long long examined = 0;
    const MapDocument& document = app.Document;
    const float heightScale = document.settings.HeightScale;
    std::vector<TerrainVertex> built;
    for (std::size_t i = 0; i < app.SectorMeshes.size() && i < document.sectorGrid.size(); ++i) {
        const SectorMesh& mesh = app.SectorMeshes[i];
        const Sector& sector = document.sectorGrid[i];
        // Sectors with neither a near nor a far vertex buffer are skipped.
        if (mesh.vertexBuffer == nullptr && mesh.farVertexBuffer == nullptr) continue;
        const std::string bytes = ReadFileBytes(JoinPath(sector.sectorFolder, L"water.wtr"));
        if (bytes.size() < kWaterLevelsOffset) continue;
        // Byte 6 gives the level count. A file exactly 2 * count bytes past the offset holds
        // unsigned 16-bit levels; a file of any other size holds signed 32-bit ones.
        const std::size_t count = static_cast<std::uint8_t>(bytes[6]);
        const bool shortLevels = bytes.size() == kWaterLevelsOffset + 2 * count;
        const std::size_t width = shortLevels ? 2 : 4;
        std::vector<float> levels;
        for (std::size_t n = 0; n < count; ++n) {
            const std::size_t at = kWaterLevelsOffset + n * width;
            // Stops at the first level that would run past the end of the file.
            if (at + width > bytes.size()) break;
            std::uint32_t raw = 0;
            // Bytes are assembled little-endian: 0x10 0x00 give 16, and a height scale of 2 makes
            // that level 32.
            for (std::size_t b = 0; b < width; ++b) raw |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + b])) << (8 * b);
            const double level = shortLevels ? static_cast<double>(raw) : static_cast<double>(static_cast<std::int32_t>(raw));
            levels.push_back(static_cast<float>(level * heightScale));
        }
        const std::vector<TerrainVertex>* vertices = &mesh.waterVertices;
        // Without built textures, the mesh's water vertices are not used. Quads are made into
        // built instead, which stays empty when the water file is not usable, so such a sector
        // adds no vertices.
        if (!mesh.texturesBuilt) {
            built.clear();
            if (sector.waterFileUsable) {
                AppendWaterQuads(sector, static_cast<float>(document.settings.CellScale), heightScale, built);
            }
            vertices = &built;
        }
        for (const TerrainVertex& vertex : *vertices) {
            ++examined;
            bool passes = false;
            for (const float level : levels) passes = passes || std::fabs(vertex.y - level) < 0.01f;
            allPass = allPass && passes;
        }
    }
    report << "water_scaled_height=" << (allPass ? 1 : 0) << " vertices=" << examined << '\n';
}

}  // namespace

void EditorApp::RunDefaultChecks() {
    // Results go to the capture path plus ".checks.txt". The RunningReport is declared after the
    // stream, so it is destroyed first and the earlier report comes back before the stream goes
    // away.
    std::ofstream report = OpenReportStream(CapturePath + L".checks.txt", false, true);
    const RunningReport answers(*this, report);
    const WriteFlagLine flag{report};
    // The checks save the settings file many times while folders, panels and sliders hold
    // values of their own.
    UserSettingsKeeper userSettings(*this);
    // The marks taken here are put back once the undo lists are emptied, so the edits the checks
    // make and undo leave the document's marks as they were.
    const MapChangeMarks marks = TakeChangeMarks(Document);
    auto waterfall = std::make_unique<MseEffect>();
    auto waterwheel = std::make_unique<MseEffect>();

    userSettings.OpenPanels(true, true);
    UpdateViewMatrices();
    // The viewport centre is where the drag, the placement click, the paint drag and the pan
    // start; the view matrices are updated before it is read.
    const Point c = Centre(ViewportRect);

    {
        const int unsaved = Document.UnsavedChangeCount();
        Drag(*this, c, {c.x + 40, c.y + 40});
        // In the default mode, a drag must neither turn the terrain brush on nor add an unsaved
        // change.
        flag("default_selection_no_terrain_edit", !TerrainBrushOn && Document.UnsavedChangeCount() == unsaved);
        Selection.Clear();
    }
    {
        // The inspector's first brush tool button toggles the terrain brush; the header's
        // first button opens the asset folder setting.
        const Point button = BrushToolRects.empty() ? Point{-1, -1} : Centre(BrushToolRects.front());
        Click(*this, button);
        const bool onAfterFirst = TerrainBrushOn;
        Click(*this, button);
        flag("brush_click_toggle", onAfterFirst && !TerrainBrushOn);
    }
    {
        const float radius = Brush.Radius;
        const float strength = Brush.Strength;
        const UiRect& r = RadiusSliderRect;
        const int ry = Truncate(r.top + 5.0f);
        // A press at three quarters with release at the right edge must give radius 64. For
        // strength, a press one pixel right of the rounded-up left edge with release at the left
        // edge must give 1.0.
        PressRelease(*this, {Truncate(r.left + 0.75f * (r.right - r.left)), ry}, {Truncate(r.right), ry});
        flag("radius_slider", Brush.Radius == 64.0f);
        const UiRect& s = StrengthSliderRect;
        const int sy = Truncate(s.top + 5.0f);
        PressRelease(*this, {Truncate(std::ceil(s.left) + 1.0f), sy}, {Truncate(s.left), sy});
        flag("strength_slider", Brush.Strength == 1.0f);
        // The original brush values are put back so later checks start from them.
        Brush.Radius = radius;
        Brush.Strength = strength;
    }
    {
        const unsigned holes = Brush.NoiseHoles;
        OnKeyDown('5');
        // The layout is redone after the key so the slider rect read next matches the state the
        // key left.
        LayoutUi();
        const UiRect& h = HolesSliderRect;
        const int hy = Truncate(h.top + 5.0f);
        const Point beyond{Truncate(h.right + 40.0f), hy};
        // A drag from near the left edge to 40 pixels past the right must stop at 32; a press one
        // pixel in with release at the edge must give 1.
        OnLeftButtonDown(Truncate(h.left + 2.0f), hy, MK_LBUTTON, false);
        OnMouseMove(beyond.x, beyond.y, MK_LBUTTON);
        OnLeftButtonUp(beyond.x, beyond.y);
        flag("noise_count_slider_max", Brush.NoiseHoles == 32);
        PressRelease(*this, {Truncate(h.left + 1.0f), hy}, {Truncate(h.left), hy});
        flag("noise_count_slider_min", Brush.NoiseHoles == 1);
        OnKeyDown(VK_ESCAPE);
        // The old hole count is restored and saved, and the layout redone, before the panel checks
        // read their rects.
        Brush.NoiseHoles = holes;
        SaveSettings();
        LayoutUi();
    }
    {
        // Viewport width before collapsing; closing both panels must make it wider.
        const float width = ViewportRect.right - ViewportRect.left;
        Click(*this, Centre(LeftToggleRect));
        Click(*this, Centre(RightToggleRect));
        flag("panels_collapse",
             !LeftPanelExpanded && !RightPanelExpanded && ViewportRect.right - ViewportRect.left > width);
        // A second click on each toggle must reopen both panels.
        Click(*this, Centre(LeftToggleRect));
        Click(*this, Centre(RightToggleRect));
        flag("panels_reopen", LeftPanelExpanded && RightPanelExpanded);
    }
    {
        const bool hair = CharacterHair.IsLoaded();
        // The body posed at 0 and at 0.65 must give two different nonzero deform hashes. Hair is
        // posed only when loaded, so with no hair hair_shared_pose fails.
        CharacterBody.Animate(0.0f, false);
        const std::uint64_t first = CharacterBody.deformHash;
        CharacterBody.Animate(0.65f, false);
        const std::uint64_t second = CharacterBody.deformHash;
        if (hair) CharacterHair.Animate(0.65f, false);
        flag("idle_pose_changes", first != 0 && first != second);
        flag("hair_shared_pose", hair && CharacterHair.deformHash != 0);
        // Both go back to the scene time so the pose matches the scene again.
        CharacterBody.Animate(Camera.SceneTime, false);
        if (hair) CharacterHair.Animate(Camera.SceneTime, false);
    }
    CheckWaterHeights(*this, report);
    // These counts are reported as they stand, with no pass flag.
    report << "tree_instances=" << SceneModels.placedTrees << '\n';
    report << "shadow_sectors=" << ShadowSectorCount << '\n';
    report << "effect_instances=" << SceneModels.placedEffects << '\n';

    const std::vector<std::uint32_t> found = Catalogue.Search(kDuplicateObjectName, L"");
    flag("duplicate_object_hidden", found.size() == 1);
    if (!found.empty()) {
        // Tab 1, the found item and placement mode: one click at the centre must add exactly one
        // object.
        LibraryTab = 1;
        SelectLibraryItem(static_cast<int>(found.front()));
        BeginPlacement();
        const std::size_t objects = Document.placedObjects.size();
        Click(*this, c);
        const bool placed = Document.placedObjects.size() == objects + 1;
        flag("placement_button_and_click", placed);
        // Undo runs only after a successful placement, so placement_undo compares against the old
        // count either way.
        if (placed) Undo();
        flag("placement_undo", Document.placedObjects.size() == objects);
        Placement.placing = false;
    }
    if (!Document.textureSlots.empty()) {
        const std::size_t slots = Document.textureSlots.size();
        ShowTextureLibrary();
        FirstVisibleRow = 0;
        const float rowHeight = LibraryRowHeight();
        // The first row's point lies 90 pixels into the left panel and half a row below the list
        // top, with FirstVisibleRow 0; the next row is one rowHeight lower.
        const Point first{Truncate(LeftPanelRect.left + 90.0f), Truncate(LibraryListTop() + rowHeight / 2.0f)};
        Click(*this, first);
        flag("texture_selection_auto_paint",
             TexturePaintingOn && !AttributeBrushOn && Brush.PaintSlot > 0 && Document.textureSlots.size() == slots);
        Click(*this, first);
        flag("texture_reselect_keeps_paint_enabled", TexturePaintingOn);
        const std::uint8_t slot = Brush.PaintSlot;
        Click(*this, {first.x, Truncate(static_cast<float>(first.y) + rowHeight)});
        flag("texture_switch_keeps_paint_and_changes_slot",
             TexturePaintingOn && Brush.PaintSlot != slot && Document.textureSlots.size() == slots);
        // This click goes through OnTextureBrowserClick with false as its last argument; it must
        // turn painting off without changing the palette.
        OnTextureBrowserClick(first.x, first.y, false);
        OnLeftButtonUp(first.x, first.y);
        flag("texture_favorites_selection_no_palette_edit", !TexturePaintingOn && Document.textureSlots.size() == slots);

        // The last slot's texture is painted, and the first sector's tiles are copied so the undo
        // can be compared exactly.
        SelectedTexture = Document.textureSlots.back().texturePath.Openable();
        ActivateTexturePainting(false);
        const Sector::TileGrid tiles = Document.sectorGrid.front().tileGrid;
        const std::size_t steps = UndoList.size();
        Drag(*this, c, {c.x + 60, c.y + 25});
        CommitPendingEdit();
        // CommitPendingEdit closes the stroke; it counts as painted only when a new undo step with
        // tile edits appeared.
        const bool painted = UndoList.size() > steps && !UndoList.back().tileEdits.empty();
        flag("texture_paint_click_drag", painted);
        if (painted) Undo();
        flag("texture_paint_undo", Document.sectorGrid.front().tileGrid == tiles);
        TexturePaintingOn = false;
        LibraryTab = 0;
        SearchText.clear();
        RebuildLibraryList();
    }

    // No step of the checks stays undoable or redoable, and the change marks from the start come
    // back.
    UndoList.clear();
    RedoList.clear();
    PutChangeMarks(Document, marks);

    // Load results and element counts are reported with no pass flag.
    const bool waterfallLoaded = waterfall->Load(Device, JoinPath(MapRoot, kWaterfallEffect), MapRoot);
    report << "waterfall_emitter_load=" << (waterfallLoaded ? 1 : 0)
           << " emitters=" << waterfall->particleElements.size() << '\n';
    const bool waterwheelLoaded = waterwheel->Load(Device, JoinPath(MapRoot, kWaterwheelEffect), MapRoot);
    report << "mde_mesh_load=" << (waterwheelLoaded ? 1 : 0) << " meshes=" << waterwheel->meshElements.size()
           << '\n';

    const D3DXVECTOR3 target = Camera.Target;
    // A middle-button pan is set up directly, with one move; the target must end up exactly 90
    // above the ground at its new x and z.
    PanDragging = true;
    DragStart = POINT{c.x, c.y};
    OnMouseMove(c.x + 30, c.y + 20, MK_MBUTTON);
    PanDragging = false;
    flag("middle_pan_grounded",
         std::fabs(Camera.Target.y - (GroundHeightAt(Camera.Target.x, Camera.Target.z) + 90.0f)) < 0.01f);

    // The continuations click into both side panels: they stay expanded until the end, where
    // the user's panels come back.
    Camera.Target = target;
    LayoutUi();
    SaveSettings();

    // Both continuations write into the same report, with the same running report for answers.
    RunUiChecks(report);
    RunWorkspaceChecks(report);

    // The user's settings come back before the final clean-up. LastFrameTime is set to now, so the
    // time measured from the last frame starts again after the checks.
    userSettings.PutBack();
    Camera.BrushHover = false;
    Selection.Clear();
    Camera.LastFrameTime = SteadyNanoseconds();
    waterfall.reset();
    waterwheel.reset();
    report.close();
}

}  // namespace qor
