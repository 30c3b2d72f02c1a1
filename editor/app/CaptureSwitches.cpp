// The capture and diagnostic variables read at start-up: the banner and the map to open, and,
// in capture mode, the table of switches that set up a scene or run a scenario with its
// report beside the capture.
//
// [SECTION] Reports
// [SECTION] Scene set-ups of single rows
// [SECTION] The switch table
// [SECTION] Banner, map and the run over the table

#include <windows.h>

#include <cmath>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "editor/app/CommandLine.h"
#include "editor/app/EditorApp.h"
#include "editor/capture/CaptureAnswers.h"
#include "editor/capture/ReportLines.h"
#include "editor/online/BannerGif.h"
#include "editor/online/UpdateServer.h"

namespace qor {

namespace {

constexpr std::size_t kLongValue = 32768;
constexpr std::uint32_t kCaptureBrowserEffectId = 2198558756u;

// Set also when empty: only the variable's presence counts.
bool SwitchSet(const wchar_t* name) { return GetEnvironmentVariableW(name, nullptr, 0) != 0; }

// Says which scenario, summary or scene runs next: to the test's seam, else to the debugger.
// False: the seam stands in for it.
bool Announce(EditorApp& app, const char* scenario) {
    if (app.ScenarioSeam) return app.ScenarioSeam(scenario);
    OutputDebugStringA((std::string("capture scenario ") + scenario + "\n").c_str());
    return true;
}

// ---- [SECTION] Reports ----

// A report beside the capture, in text mode (lines end in CR LF), flushed after every output
// unless the row says otherwise.
std::ofstream OpenCaptureReport(const EditorApp& app, const wchar_t* suffix, bool flushEach) {
    return OpenReportStream(app.CapturePath + suffix, true, flushEach);
}

// What the scene cache holds for the open map.
void WriteQuickMapReport(EditorApp& app, const std::wstring&) {
    std::ofstream report = OpenCaptureReport(app, L".map.txt", false);
    report << "loaded_models=" << app.SceneModels.models.size() << '\n';
    report << "failed_or_missing_properties=" << app.SceneModels.failedIds.size() << '\n';
    report << "objects=" << app.Document.TotalObjectCount() << '\n';
    for (const auto& [id, model] : app.SceneModels.models) {
        report << "model_" << id << "_triangles=" << model->indexCount / 3 << '\n';
    }
}

// ---- [SECTION] Scene set-ups of single rows ----

// Up to five numbers read as a stream reads them: missing ones keep their values; the first
// field that is not a number is stored as the stream leaves it (0) and ends the reading.
void SetCaptureCamera(EditorApp& app, const std::wstring& value) {
    float* const targets[] = {&app.Camera.Target.x, &app.Camera.Target.z, &app.Camera.Distance, &app.Camera.Pitch,
                              &app.Camera.Yaw};
    std::wistringstream numbers(value);
    for (float* target : targets) {
        if ((numbers >> std::ws).eof()) break;
        float number = 0.0f;
        const bool read = static_cast<bool>(numbers >> number);
        *target = number;
        if (!read) break;
    }
    app.ClampCameraTarget();
}

// A clock that is not a number, or not finite, starts at 0.
void SetCaptureTime(EditorApp& app, const std::wstring& value) {
    const float seconds = std::wcstof(value.c_str(), nullptr);
    app.Camera.SceneTime = std::isfinite(seconds) ? seconds : 0.0f;
}

// Rows 3 to 6 exclude each other: a bench, else the height checks, else the default checks
// unless the quick report was asked for.
void RunBenchOrChecks(EditorApp& app, const std::wstring&) {
    if (SwitchSet(L"REVIZER_EFFECT_BENCH")) {
        if (Announce(app, "RunEffectBench")) app.RunEffectBench();
    } else if (SwitchSet(L"REVIZER_ATTRIBUTE_BENCH")) {
        if (Announce(app, "RunAttributeBench")) app.RunAttributeBench();
    } else if (SwitchSet(L"REVIZER_CAPTURE_HEIGHT_CHECKS")) {
        if (Announce(app, "RunHeightChecks")) app.RunHeightChecks();
    } else if (!SwitchSet(L"REVIZER_CAPTURE_QUICK")) {
        if (Announce(app, "RunDefaultChecks")) app.RunDefaultChecks();
    }
}

void SetUpNoiseBrush(EditorApp& app, const std::wstring&) {
    app.LibraryTab = 0;
    app.Brush.Tool = 4;
    app.TerrainBrushOn = true;
    app.Brush.NoiseHoles = 12;
    app.LayoutUi();
}

void SetUpOverview(EditorApp& app, const std::wstring&) {
    app.LibraryTab = 0;
    app.Camera.TopView = true;
    app.ResetTopView();
}

// The objects tab listing only one kind, searched and filtered afresh.
void ListOneKind(EditorApp& app, bool effects, bool trees) {
    app.LibraryTab = 1;
    app.EffectsOnlyFilter = effects;
    app.TreesOnlyFilter = trees;
    app.SearchText.clear();
    app.CollectionFilter.clear();
    app.RebuildLibraryList();
}

void SetUpLibraryBrowser(EditorApp& app, const std::wstring& value) {
    if (value == L"textures") {
        app.ShowTextureLibrary();
        if (!app.TextureRows.empty()) {
            app.SelectedTexture = app.Textures.entries[static_cast<std::size_t>(app.TextureRows.front())].path;
        }
    } else if (value == L"objects") {
        app.LibraryTab = 1;
        app.SearchText = L"0007_obj_b01";
        app.RebuildLibraryList();
        if (!app.ObjectRows.empty()) app.SelectLibraryItem(app.ObjectRows.front());
    } else if (value == L"effects") {
        ListOneKind(app, true, false);
        app.Camera.SceneTime = 1.3f;
        for (std::size_t row = 0; row < app.ObjectRows.size(); ++row) {
            const int position = app.ObjectRows[row];
            if (app.Catalogue.entries[static_cast<std::size_t>(position)].id == kCaptureBrowserEffectId) {
                app.SelectLibraryItem(position);
                // The picture shows the selected row wherever the list puts it.
                app.FirstVisibleRow = static_cast<int>(row);
                app.ClampLibraryScroll();
                break;
            }
        }
    } else if (value == L"trees") {
        ListOneKind(app, false, true);
        if (!app.ObjectRows.empty()) app.SelectLibraryItem(app.ObjectRows.front());
    }
}

void SetUpCaptureAsset(EditorApp& app, const std::wstring& value) {
    // As wcstoul reads it: leading digits count ("12x" is 12), no digits give 0.
    const auto id = static_cast<std::uint32_t>(std::wcstoul(value.c_str(), nullptr, 10));
    for (std::size_t position = 0; position < app.Catalogue.entries.size(); ++position) {
        const AssetEntry& entry = app.Catalogue.entries[position];
        if (entry.id != id) continue;
        const std::wstring kind = ToLowerCase(entry.type);
        app.LibraryTab = 1;
        app.EffectsOnlyFilter = kind == L"effect";
        app.TreesOnlyFilter = kind == L"tree";
        app.SearchText = L"id:" + std::to_wstring(id);
        app.CollectionFilter.clear();
        app.RebuildLibraryList();
        app.SelectLibraryItem(static_cast<int>(position));
        return;
    }
}

// The effect (below the asset root unless the path is absolute) stands under property id 0 as
// the placement preview, a little beside the camera target; the placement's heading stays.
void PlaceCaptureEffect(EditorApp& app, const std::wstring& value) {
    auto effect = std::make_unique<MseEffect>();
    const std::wstring path = std::filesystem::path(value).is_absolute() ? value : JoinPath(app.MapRoot, value);
    if (!effect->Load(app.Device, path, app.MapRoot)) return;
    app.SceneModels.effects[0] = std::move(effect);
    const float x = app.Camera.Target.x + 350.0f;
    const float z = app.Camera.Target.z + 200.0f;
    app.Placement.placing = true;
    app.Placement.hoverValid = true;
    app.Placement.propertyId = 0;
    app.Placement.hoverPoint = D3DXVECTOR3(x, app.Document.TerrainHeightAt(x, z), z);
}

// Exactly "left", "right" or "both" collapse; anything else shows both panels.
void SetCaptureLayout(EditorApp& app, const std::wstring& value) {
    app.LeftPanelExpanded = value != L"left" && value != L"both";
    app.RightPanelExpanded = value != L"right" && value != L"both";
    app.LayoutUi();
}

// ---- [SECTION] The switch table ----

using SetUp = void (*)(EditorApp& app, const std::wstring& value);
using ReportRoutine = void (EditorApp::*)(std::ostream& report);

// One row: a set-up (given the value) or a scenario with the report it writes into.
struct CaptureSwitch {
    const char* scenario;     // announced before the row runs; null: a set-up of the view
    const wchar_t* variable;  // null: the row decides and announces itself
    std::size_t valueSize;    // 0: a switch, set even when empty
    SetUp setUp;
    ReportRoutine routine;
    const wchar_t* reportSuffix;
    bool flushEach;
};

const CaptureSwitch kCaptureSwitches[] = {
    {nullptr, L"REVIZER_CAPTURE_CAMERA", 256, SetCaptureCamera, nullptr, nullptr, false},
    {nullptr, L"REVIZER_CAPTURE_TIME", 64, SetCaptureTime, nullptr, nullptr, false},
    {nullptr, nullptr, 0, RunBenchOrChecks, nullptr, nullptr, false},  // rows 3 to 6
    {"RunSelectionEffectChecks", L"REVIZER_CAPTURE_SELECTION_EFFECT_CHECKS", 0, nullptr,
     &EditorApp::RunSelectionEffectChecks, L".selection-effect-checks.txt", true},
    {"RunEffectChecks", L"REVIZER_CAPTURE_EFFECT_CHECKS", 0,
     [](EditorApp& app, const std::wstring&) { app.RunEffectChecks(); }, nullptr, nullptr, false},
    {"RunNewMapDialogChecks", L"DIVOZE_CAPTURE_NEW_MAP", 0, nullptr, &EditorApp::RunNewMapDialogChecks,
     L".new-map-checks.txt", true},
    {"RunWaterShadowChecks", L"DIVOZE_CAPTURE_WATER_SHADOW", 0, nullptr, &EditorApp::RunWaterShadowChecks,
     L".water-shadow-checks.txt", true},
    {"RunTerrainViewChecks", L"DIVOZE_CAPTURE_TERRAIN_VIEW", 0, nullptr, &EditorApp::RunTerrainViewChecks,
     L".terrain-view-checks.txt", true},
    {"RunTerrainSeamChecks", L"DIVOZE_CAPTURE_TERRAIN_SEAM_CHECKS", 0, nullptr, &EditorApp::RunTerrainSeamChecks,
     L".terrain-seam-checks.txt", true},
    {"RunGfxSpecularChecks", L"DIVOZE_CAPTURE_GFX_SPECULAR", 0, nullptr, &EditorApp::RunGfxSpecularChecks,
     L".gfx-specular-checks.txt", true},
    {"RunMapBrowserChecks", L"DIVOZE_CAPTURE_MAP_BROWSER", 0, nullptr, &EditorApp::RunMapBrowserChecks,
     L".map-browser-checks.txt", true},
    {"RunAssetBrowserChecks", L"DIVOZE_CAPTURE_ASSET_BROWSER", 0, nullptr, &EditorApp::RunAssetBrowserChecks,
     L".asset-browser-checks.txt", true},
    {"RunFeedbackFixChecks", L"DIVOZE_CAPTURE_FEEDBACK_FIXES", 0, nullptr, &EditorApp::RunFeedbackFixChecks,
     L".feedback-checks.txt", true},
    {"RunObjectDragChecks", L"DIVOZE_CAPTURE_OBJECT_DRAG", 0, nullptr, &EditorApp::RunObjectDragChecks,
     L".object-drag-checks.txt", true},
    {"RunGfxUsabilityChecks", L"DIVOZE_CAPTURE_GFX_USABILITY", 0, nullptr, &EditorApp::RunGfxUsabilityChecks,
     L".gfx-usability-checks.txt", true},
    {"MapSummary", L"REVIZER_CAPTURE_QUICK", 0, WriteQuickMapReport, nullptr, nullptr, false},
    {"RunGfxExtrasChecks", L"DIVOZE_CAPTURE_GFX_EXTRAS", 0, nullptr, &EditorApp::RunGfxExtrasChecks,
     L".gfx-extras-checks.txt", false},
    {"RunMapImageChecks", L"DIVOZE_CAPTURE_MAP_IMAGES", 0, nullptr, &EditorApp::RunMapImageChecks,
     L".map-image-checks.txt", false},
    {"GfxScene", L"REVIZER_CAPTURE_GFX", 64,
     [](EditorApp& app, const std::wstring& value) { app.SetUpGfxCapture(value == L"green"); }, nullptr, nullptr,
     false},
    {"NoiseScene", L"REVIZER_CAPTURE_NOISE", 0, SetUpNoiseBrush, nullptr, nullptr, false},
    {"OverviewScene", L"REVIZER_CAPTURE_OVERVIEW", 0, SetUpOverview, nullptr, nullptr, false},
    {"BrowserScene", L"REVIZER_CAPTURE_BROWSER", 64, SetUpLibraryBrowser, nullptr, nullptr, false},
    {"AssetScene", L"REVIZER_CAPTURE_ASSET", 64, SetUpCaptureAsset, nullptr, nullptr, false},
    {"EffectScene", L"REVIZER_CAPTURE_EFFECT", kLongValue, PlaceCaptureEffect, nullptr, nullptr, false},
    {"LayoutScene", L"REVIZER_CAPTURE_LAYOUT", 64, SetCaptureLayout, nullptr, nullptr, false},
};

// Whether the row runs, and its value. A value too long for the row's buffer reads as empty:
// the variable is still set.
bool ReadSwitch(const CaptureSwitch& row, std::wstring& value) {
    value.clear();
    if (row.variable == nullptr) return true;
    if (!SwitchSet(row.variable)) return false;
    if (row.valueSize != 0 && !ReadEnvironmentValue(row.variable, row.valueSize, value)) value.clear();
    return true;
}

}  // namespace

// ---- [SECTION] Banner, map and the run over the table ----

void EditorApp::PublishCaptureBanner() {
    std::wstring path;
    if (!ReadEnvironmentValue(L"REVIZER_CAPTURE_BANNER", kLongValue, path) || path.empty()) return;
    // A file beyond the decoder's limit is refused before it is read, not read whole first.
    std::string text;
    if (!ReadWholeFileAtMost(path, kBannerGifMaxBytes, text)) return;
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    BannerListEntry entry;
    entry.slot = 1;
    entry.imageAddress = SiteBaseUrl() + L"banner/banner1.gif";
    entry.link = std::wstring(L"https://") + UpdateServerHost();
    entry.label = L"Banner test";
    const bool comReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    BannerImage image;
    const bool decoded = DecodeBannerGif(bytes, entry, image);
    if (comReady) CoUninitialize();
    if (!decoded) return;
    std::vector<BannerImage> list;
    list.push_back(std::move(image));
    Banners.Publish(std::move(list));
}

void EditorApp::OpenCaptureMap() {
    std::wstring value;
    if (!ReadEnvironmentValue(L"REVIZER_CAPTURE_MAP", kLongValue, value)) return;
    value = ToLowerCase(value);
    for (std::size_t index = 0; index < MapLibrary.size(); ++index) {
        const std::wstring& path = MapLibrary[index].path;
        if (ToLowerCase(path) == value || ToLowerCase(std::filesystem::path(path).filename().wstring()) == value) {
            OpenLibraryMap(index);
            return;
        }
    }
}

// The default character of the set-up's class with the sample sword when the client has it,
// seen from close by; the next full frame saves the 3D view.
void EditorApp::SetUpGfxCapture(bool greenScreen) {
    Gfx = GfxState();
    ApplyGfxClassBase();
    const std::wstring sword = (std::filesystem::path(MapRoot) / L"item\\weapon\\sword_01.gr2").wstring();
    if (IsRegularFile(sword)) {
        Gfx.Weapon = sword;
        RebuildGfxActor();
    }
    GfxMode = true;
    GreenScreen = greenScreen;
    LibraryTab = 0;
    Camera.TopView = false;
    Camera.Distance = 650.0f;
    Camera.Pitch = 0.1f;
    Camera.Yaw = -0.3415928f;
    AdvanceGfxAnimations();
    PendingScreenshotPath = CapturePath + L".gfx.png";
}

void EditorApp::RunCaptureSwitches() {
    if (IsMapLoaded()) {
        std::wstring value;
        for (const CaptureSwitch& row : kCaptureSwitches) {
            if (!ReadSwitch(row, value)) continue;
            if (row.routine != nullptr) {
                std::ofstream report = OpenCaptureReport(*this, row.reportSuffix, row.flushEach);
                const RunningReport running(*this, report);
                if (Announce(*this, row.scenario)) (this->*row.routine)(report);
            } else {
                if (row.scenario == nullptr || Announce(*this, row.scenario)) row.setUp(*this, value);
            }
        }
        if (SwitchSet(L"DIVOZE_CAPTURE_LOCALIZED")) {
            if (Announce(*this, "RunLocalizedScreenshots")) RunLocalizedScreenshots();
        }
    }
    if (SwitchSet(L"DIVOZE_CAPTURE_RESPONSIVE")) {
        if (Announce(*this, "RunResponsiveLayoutChecks")) RunResponsiveLayoutChecks();
    }
}

}  // namespace qor
