// The attribute, input settings and environment section of the UI checks, on the fixture map:
// attribute painting read back from the overlay texture, the orbit and pan inversion settings,
// the attribute boxes of the map tools panel, the live environment saved privately into the
// map, and the top view's atlas button.

#include <windows.h>

#include <d3dx9tex.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/FileIo.h"
#include "core/MapLoading.h"
#include "core/MapSaving.h"
#include "core/TextHelpers.h"
#include "core/UndoStep.h"
#include "editor/app/EditorApp.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/UiChecks.h"
#include "editor/capture/WindowCapture.h"

namespace qor {

namespace {

// Ctrl and Shift are read from the keyboard when every bit of the key flags is set.
constexpr WPARAM kKeysFromKeyboard = static_cast<WPARAM>(-1);

// Attribute cell (51, 20) of the first sector lies under world (5100, 2000); a round brush of
// two height cells covers it.
constexpr float kPaintX = 5100.0f;
constexpr float kPaintY = 2000.0f;
constexpr float kPaintRadius = 2.0f;
constexpr int kCellColumn = 51;
constexpr int kCellRow = 20;

constexpr std::uint8_t kBlockAndWater = kAttributeBlock | kAttributeWater;

constexpr std::uint32_t kBlockWaterColour = 0x64A073A2u;
constexpr std::uint32_t kNoPvpColour = 0x64FFDC46u;
constexpr std::uint32_t kBlockColour = 0x64FF4646u;
constexpr std::uint32_t kWaterColour = 0x6441A0FFu;

// Map tools panel: the attribute boxes, the last one for the reserved bit.
constexpr int kBlockBox = 610;
constexpr int kWaterBox = 611;
constexpr int kNoPvpBox = 612;
constexpr int kReservedBox = 613;
// Settings window: the Mouse page and its orbit and pan inversion boxes.
constexpr int kMousePage = 1;
constexpr int kInvertMouseHorizontalBox = 618;
constexpr int kInvertPanHorizontalBox = 620;
constexpr int kInvertPanVerticalBox = 621;

constexpr POINT kDragFrom{400, 400};
constexpr POINT kDragTo{410, 410};

constexpr std::string_view kEnvironmentText =
    "ScriptType EnvrionmentData\r\n// keep unknown: \x81\r\nGroup Fog\r\n{\r\n Enable 0\r\n}\r\n";

int Truncated(float value) { return static_cast<int>(value); }

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

UINT BoxState(bool checked) { return checked ? BST_CHECKED : BST_UNCHECKED; }

// A box of a tool window checked or cleared, then its command as a click delivers it.
void SetBox(EditorApp& app, HWND window, int id, bool checked) {
    CheckDlgButton(window, id, BoxState(checked));
    app.OnToolWindowCommand(window, id, 0);
}

// One drag step of 10 x 10 pixels with the orbit or the pan drag held.
void DragView(EditorApp& app, bool& dragFlag, WPARAM buttons) {
    dragFlag = true;
    app.DragStart = kDragFrom;
    app.OnMouseMove(kDragTo.x, kDragTo.y, buttons);
    dragFlag = false;
}

// The attribute overlay of the first sector as the checks read it back.
class AttributeProbe {
public:
    explicit AttributeProbe(EditorApp& app) : app_(app) {}

    UndoStep Paint(std::uint8_t bits, bool erase) {
        return app_.Document.PaintAttributes(kPaintX, kPaintY, kPaintRadius, bits, erase, false);
    }
    void Show(unsigned kinds) {
        app_.AttributeOverlayBits = kinds;
        Update();
    }
    void Update() { app_.UpdateAttributeOverlayTexture(0); }

    // The texel at (51, 20) of the overlay texture; 0 when it cannot be read.
    std::uint32_t Texel() const {
        if (app_.SectorMeshes.empty() || app_.SectorMeshes[0].overlayTexture == nullptr) return 0;
        IDirect3DTexture9* texture = app_.SectorMeshes[0].overlayTexture;
        D3DLOCKED_RECT locked{};
        if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return 0;
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(locked.pBits) +
                                                                 static_cast<std::ptrdiff_t>(kCellRow) * locked.Pitch);
        const std::uint32_t texel = row[kCellColumn];
        texture->UnlockRect(0);
        return texel;
    }

    std::uint8_t Cell() const {
        if (app_.Document.sectorGrid.empty()) return 0;
        return app_.Document.sectorGrid[0].attributeGrid[static_cast<std::size_t>(kCellRow) * kAttributeGridSide +
                                                         kCellColumn];
    }

private:
    EditorApp& app_;
};

void CheckAttributePainting(EditorApp& app, const WriteFlagLine& flag) {
    AttributeProbe probe(app);
    const UndoStep edit = probe.Paint(kBlockAndWater, false);
    app.PushUndoStep(edit);
    flag("attribute_brush_edit", !edit.attributeEdits.empty());
    const UndoStep erase = probe.Paint(kAttributeWater, true);
    app.PushUndoStep(erase);
    flag("attribute_brush_selective_erase", !erase.attributeEdits.empty());
    app.Undo();
    app.Undo();

    const UndoStep s3 = probe.Paint(kBlockAndWater, false);
    probe.Show(kAttributeWater);
    flag("block_water_mixed_color_with_water_filter", probe.Texel() == kBlockWaterColour);
    probe.Show(kAttributeBlock);
    flag("block_water_mixed_color_with_block_filter", probe.Texel() == kBlockWaterColour);
    probe.Show(kAttributeWater);
    const std::uint64_t uploads = app.OverlayUploadCount;
    probe.Update();
    flag("attribute_mask_cached", app.OverlayUploadCount == uploads);

    const UndoStep s4 = probe.Paint(kAttributeWater, true);
    probe.Update();
    flag("water_erase_preserves_block_and_hides_water", probe.Cell() == kAttributeBlock && probe.Texel() == 0);
    app.Document.ApplyUndoStep(s4, false);
    probe.Update();
    flag("attribute_undo_invalidates_mask", probe.Texel() == kBlockWaterColour);

    const UndoStep s5 = probe.Paint(kAttributeNoPvp, false);
    probe.Show(kAttributeNoPvp);
    flag("no_pvp_replaces_block_water_yellow", probe.Cell() == kAttributeNoPvp && probe.Texel() == kNoPvpColour);
    const UndoStep s6 = probe.Paint(kAttributeBlock, false);
    probe.Show(kAttributeBlock);
    flag("block_replaces_no_pvp_red", probe.Cell() == kAttributeBlock && probe.Texel() == kBlockColour);
    const UndoStep s7 = probe.Paint(kAttributeBlock, true);
    const UndoStep s8 = probe.Paint(kAttributeWater, false);
    probe.Show(kAttributeWater);
    flag("water_only_blue", probe.Texel() == kWaterColour);

    for (const UndoStep* step : {&s8, &s7, &s6, &s5, &s3}) app.Document.ApplyUndoStep(*step, false);
    app.AttributeOverlayBits = kAttributeBlock;
}

// The orbit inversion by drag and by the settings window's box; leaves the map tools panel
// and the settings window open on the Mouse page.
void CheckMouseInversion(EditorApp& app, const WriteFlagLine& flag) {
    const bool invertHorizontal = app.InvertMouseHorizontal;
    const bool invertVertical = app.InvertMouseVertical;
    const float yaw = app.Camera.Yaw;
    const float pitch = app.Camera.Pitch;
    app.InvertMouseHorizontal = true;
    app.InvertMouseVertical = true;
    DragView(app, app.OrbitDragging, MK_RBUTTON);
    flag("mouse_inversion_both_axes", app.Camera.Yaw > yaw && app.Camera.Pitch > pitch);
    app.InvertMouseHorizontal = invertHorizontal;
    app.InvertMouseVertical = invertVertical;
    app.Camera.Yaw = yaw;
    app.Camera.Pitch = pitch;

    app.ShowMapToolsPanel();
    app.ShowSettingsWindow();
    app.ShowSettingsPage(kMousePage);
    const HWND settings = app.ToolWindows.settings;
    SetBox(app, settings, kInvertMouseHorizontalBox, true);
    flag("mouse_inversion_setting_checkbox", app.InvertMouseHorizontal);
    app.InvertMouseHorizontal = invertHorizontal;
    CheckDlgButton(settings, kInvertMouseHorizontalBox, BoxState(invertHorizontal));
    app.SaveSettings();
}

void CheckAttributeBoxes(EditorApp& app, const WriteFlagLine& flag) {
    const HWND panel = app.ToolWindows.mapTools;
    const auto checked = [panel](int id) { return IsDlgButtonChecked(panel, id) == BST_CHECKED; };
    SetBox(app, panel, kWaterBox, true);
    flag("ui_block_water_combination", app.AttributeOverlayBits == kBlockAndWater);
    SetBox(app, panel, kNoPvpBox, true);
    flag("ui_no_pvp_exclusive", app.AttributeOverlayBits == kAttributeNoPvp && !checked(kBlockBox) && !checked(kWaterBox));
    SetBox(app, panel, kBlockBox, true);
    flag("ui_block_disables_no_pvp", app.AttributeOverlayBits == kAttributeBlock && !checked(kNoPvpBox));
    const HWND reserved = panel != nullptr ? GetDlgItem(panel, kReservedBox) : nullptr;
    flag("reserved_bit_not_editable", reserved != nullptr && IsWindowEnabled(reserved) == FALSE);
}

// Each pan axis box on its own, by a middle-button drag in the 3D view, and the pan flags'
// round trip through the settings file; closes the panel and the settings window.
void CheckPanSettings(EditorApp& app, const std::wstring& captureBase, const WriteFlagLine& flag, float startingYaw) {
    const HWND settings = app.ToolWindows.settings;
    const D3DXVECTOR3 target = app.Camera.Target;
    const bool panHorizontal = app.InvertPanHorizontal;
    const bool panVertical = app.InvertPanVertical;
    const bool topView = app.Camera.TopView;
    const bool orbitHorizontal = app.InvertMouseHorizontal;
    const bool orbitVertical = app.InvertMouseVertical;
    // The drag moves the target only in the 3D view.
    app.Camera.TopView = false;

    bool independent = true;
    for (int i = 0; i < 4; ++i) {
        const bool h = (i & 1) != 0;
        const bool v = (i & 2) != 0;
        SetBox(app, settings, kInvertPanHorizontalBox, h);
        SetBox(app, settings, kInvertPanVerticalBox, v);
        independent = independent && app.InvertMouseHorizontal == orbitHorizontal &&
                      app.InvertMouseVertical == orbitVertical;
        app.Camera.Target = target;
        app.Camera.Yaw = 0.0f;
        DragView(app, app.PanDragging, MK_MBUTTON);
        const float step = std::max(2.0f, app.Camera.Distance * 0.0013f);
        const float expectedX = target.x + (h ? 10.0f : -10.0f) * step;
        const float expectedZ = target.z + (v ? 10.0f : -10.0f) * step;
        independent = independent && std::fabs(app.Camera.Target.x - expectedX) <= 0.1f &&
                      std::fabs(app.Camera.Target.z - expectedZ) <= 0.1f;
    }
    flag("middle_pan_four_independent_axis_settings", independent);

    app.InvertPanHorizontal = true;
    app.InvertPanVertical = true;
    app.SaveSettings();
    app.InvertPanHorizontal = false;
    app.InvertPanVertical = false;
    app.LoadSettings();
    flag("middle_pan_settings_persist", app.InvertPanHorizontal && app.InvertPanVertical);

    app.InvertPanHorizontal = panHorizontal;
    app.InvertPanVertical = panVertical;
    app.Camera.Target = target;
    app.Camera.Yaw = startingYaw;
    app.Camera.TopView = topView;
    app.SaveSettings();
    CheckDlgButton(settings, kInvertPanHorizontalBox, BoxState(panHorizontal));
    CheckDlgButton(settings, kInvertPanVerticalBox, BoxState(panVertical));

    flag("dark_tools_capture", CaptureWindowToPng(app.Device, app.ToolWindows.mapTools, captureBase + L".tools.png"));

    if (app.ToolWindows.mapTools != nullptr) DestroyWindow(app.ToolWindows.mapTools);
    app.ToolWindows.mapTools = nullptr;
    app.ToolWindows.mapToolsShown = false;
    if (app.ToolWindows.settings != nullptr) DestroyWindow(app.ToolWindows.settings);
    app.ToolWindows.settings = nullptr;
}

// What Setting.txt names as the environment, resolved in the map folder, is a file there.
bool NamesPrivateEnvironment(const std::wstring& mapFolder, const std::string& named) {
    return Contains(named, "revizer_") && IsRegularFile(JoinPath(mapFolder, AnsiToWideWithFallback(named)));
}

void CheckEnvironment(EditorApp& app, const WriteFlagLine& flag) {
    app.Environment.SourceText = std::string(kEnvironmentText);
    app.Environment.FogEnable = true;
    app.Environment.FogNear = 1234.0f;
    app.Environment.FogFar = 6789.0f;
    app.ApplyLiveEnvironmentChange();
    const std::string& staged = app.Document.environmentText;
    flag("environment_private_staging",
         Contains(staged, "1234") && Contains(staged, "Group SkyBox") && Contains(staged, "\x81"));

    std::wstring message;
    const std::wstring mapFolder = app.Document.folderPath;
    bool saved = SaveMap(app.Document, message) && IsRegularFile(JoinPath(mapFolder, L"Environment.msenv"));
    if (saved) {
        MapDocument reloaded;
        saved = LoadMap(reloaded, mapFolder, message) && NamesPrivateEnvironment(mapFolder, reloaded.settings.Environment);
    }
    flag("environment_private_save", saved);
}

// Presses Export in the atlas options window in place of its modal loop, and writes the answer.
void PressAtlasExport(EditorApp& app, HWND window) {
    wchar_t title[128] = {};
    GetWindowTextW(window, title, 128);
    app.NoteCaptureAnswer("capture_modal_window", "export", title);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
}

// The size of a DDS file as D3DX reads it; 0 x 0 when it cannot.
SIZE ImageSize(const std::wstring& path) {
    D3DXIMAGE_INFO info{};
    if (FAILED(D3DXGetImageInfoFromFileW(path.c_str(), &info))) return SIZE{0, 0};
    return SIZE{static_cast<LONG>(info.Width), static_cast<LONG>(info.Height)};
}

// For the atlas button: an empty minimap folder lent in place of the user's, so the export goes
// into the map folder, and Export pressed in place of the options window's modal loop, noted in
// the report. All is given back on every way out.
class AtlasExportLoan {
public:
    AtlasExportLoan(EditorApp& app, std::ostream& report)
        : app_(app),
          minimapFolder_(app.MinimapDirectory),
          modalLoop_(std::move(app.ModalLoopSeam)),
          answers_(app.CaptureReport) {
        app.MinimapDirectory.clear();
        app.ModalLoopSeam = [&app](HWND window) { PressAtlasExport(app, window); };
        app.CaptureReport = &report;
    }
    ~AtlasExportLoan() {
        app_.CaptureReport = answers_;
        app_.ModalLoopSeam = std::move(modalLoop_);
        app_.MinimapDirectory = minimapFolder_;
    }
    AtlasExportLoan(const AtlasExportLoan&) = delete;
    AtlasExportLoan& operator=(const AtlasExportLoan&) = delete;

private:
    EditorApp& app_;
    std::wstring minimapFolder_;
    std::function<void(HWND)> modalLoop_;
    std::ostream* answers_;
};

// The atlas button of the top view writes the atlas and the sector minimaps into the map folder.
void CheckAtlasButton(EditorApp& app, const WriteFlagLine& flag) {
    const bool topView = app.Camera.TopView;
    app.Camera.TopView = true;
    app.ResetTopView();
    {
        const AtlasExportLoan loan(app, flag.report);
        const UiRect& button = app.TopViewButtonRects[0];
        app.OnLeftButtonDown(Truncated(button.left + 8.0f), Truncated(button.top + 8.0f), kKeysFromKeyboard, false);
    }
    app.Camera.TopView = topView;

    const SIZE atlas = ImageSize(JoinPath(app.Document.folderPath, L"atlas.dds"));
    const SIZE minimap = ImageSize(JoinPath(app.Document.folderPath, L"000000\\minimap.dds"));
    flag("atlas_minimap_native_dds", atlas.cx == 512 && atlas.cy == 512 && minimap.cx == 256 && minimap.cy == 256);
}

}  // namespace

void EditorApp::RunUiAttributeInputEnvironmentChecks(UiCheckRun& run) {
    if (!run.fixtureCreated) return;
    const WriteFlagLine flag{run.report};
    const float startingYaw = Camera.Yaw;
    CheckAttributePainting(*this, flag);
    CheckMouseInversion(*this, flag);
    CheckAttributeBoxes(*this, flag);
    CheckPanSettings(*this, run.base, flag, startingYaw);
    CheckEnvironment(*this, flag);
    CheckAtlasButton(*this, flag);
}

}  // namespace qor
