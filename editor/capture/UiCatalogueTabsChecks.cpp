// The last section of the UI checks: the textures tab's cost and its sliced scan of the whole
// texture folder, the effects and trees tabs of the library, and the final restore of the run.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "assets/WideText.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/capture/CandidateWalk.h"
#include "editor/capture/CaptureHelpers.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/UiChecks.h"
#include "editor/effects/MseEffect.h"

namespace qor {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTextureTabReopens = 5;
constexpr int kScanSliceLimit = 10000;

constexpr std::uint32_t kWaterwheelEffectId = 2198558756u;
// Effects that once drew nothing for a wrong sampler state and must stay listed.
struct NamedEffect {
    std::uint32_t id;
    const char* name;
};
constexpr NamedEffect kSamplerFixEffects[] = {{3311695378u, "deco00"}, {3549647968u, "dragonfire_grass_2"}};

constexpr auto kValidationWait = std::chrono::seconds(5);
// Each candidate of the unrenderable walk may wait its full 5 s; over a large catalogue that
// would hold the whole run, so the walk as a whole stops here.
constexpr std::chrono::steady_clock::duration kUnrenderableWalkLimit = std::chrono::seconds(20);

constexpr wchar_t kEmptyEffectPrefix[] = L"qor-empty-effect-";
constexpr char kEmptyEffectScript[] = "BoundingSphereRadius 0\r\n";

double Milliseconds(Clock::duration duration) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count()) / 1000000.0;
}

// The extension of the file name, lower-cased, before any ":" stream suffix.
std::wstring ModelExtension(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring name = path.substr(slash == std::wstring::npos ? 0 : slash + 1);
    name = name.substr(0, name.find(L':'));
    const std::size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? std::wstring() : ToLowerCase(name.substr(dot));
}

bool IsEffectEntry(const AssetEntry& entry) {
    return ToLowerCase(entry.type) == L"effect" || ModelExtension(entry.modelPath) == L".mse";
}

bool IsTreeEntry(const AssetEntry& entry) {
    return ToLowerCase(entry.type) == L"tree" || ModelExtension(entry.modelPath) == L".spt";
}

// The regular files below root \ "terrainmaps", at any depth, with a ".dds" extension in any
// case; folders that cannot be read are left out.
std::uint64_t CountTerrainDdsFiles(const std::wstring& root) {
    std::uint64_t count = 0;
    std::error_code error;
    fs::recursive_directory_iterator it(fs::path(root) / L"terrainmaps", fs::directory_options::skip_permission_denied,
                                        error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code fileError;
        if (it->is_regular_file(fileError) && ToLowerCase(it->path().extension().wstring()) == L".dds") ++count;
    }
    return count;
}

void DispatchWaitingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Until the editor's validation results hold the entry's effect, 5 s at most and never past
// `end`; the validator's worker answers while window messages are dispatched.
bool WaitUntilNamePresent(EditorApp& app, const AssetEntry& entry, Clock::time_point end) {
    const std::wstring key = ToLowerCase(entry.modelPath);
    const Clock::time_point deadline = std::min(Clock::now() + kValidationWait, end);
    for (;;) {
        app.UpdateEffectValidation();
        if (app.EffectCheckResults.count(key) != 0) return true;
        if (Clock::now() >= deadline) return false;
        DispatchWaitingMessages();
        Sleep(5);
    }
}

bool WaitUntilNamePresent(EditorApp& app, const AssetEntry& entry) {
    return WaitUntilNamePresent(app, entry, Clock::time_point::max());
}

const AssetEntry* RowEntry(const EditorApp& app, int position) {
    if (position < 0 || position >= static_cast<int>(app.Catalogue.entries.size())) return nullptr;
    return &app.Catalogue.entries[static_cast<std::size_t>(position)];
}

template <typename Test>
bool EveryRow(const EditorApp& app, Test test) {
    return std::all_of(app.ObjectRows.begin(), app.ObjectRows.end(), [&](int position) {
        const AssetEntry* entry = RowEntry(app, position);
        return entry != nullptr && test(*entry);
    });
}

// The catalogue position of the row whose entry has the id; -1 when none has.
int RowWithId(const EditorApp& app, std::uint32_t id) {
    for (const int position : app.ObjectRows) {
        const AssetEntry* entry = RowEntry(app, position);
        if (entry != nullptr && entry->id == id) return position;
    }
    return -1;
}

void SearchById(EditorApp& app, std::uint32_t id) {
    app.SearchText = L"id:" + std::to_wstring(id);
    app.RebuildLibraryList();
}

// How the walk over the effects with missing files ended, as the line after its flag says it.
const char* WalkEndingWord(CandidateWalkEnding ending) {
    switch (ending) {
        case CandidateWalkEnding::kFound:
            return "hidden";
        case CandidateWalkEnding::kTimeLimit:
            return "time_limit";
        case CandidateWalkEnding::kNoCandidate:
            return "no_candidate";
        case CandidateWalkEnding::kExhausted:
            break;
    }
    return "candidates_exhausted";
}

// The first effect with a missing file that its validation hides from the effects rows, even
// when searched by its id.
CandidateWalk WalkUnrenderableEffects(EditorApp& app) {
    const std::vector<AssetEntry>& entries = app.Catalogue.entries;
    return WalkCandidates(
        entries.size(), kUnrenderableWalkLimit, [] { return Clock::now(); },
        [&](std::size_t item) {
            return ToLowerCase(entries[item].type) == L"effect" &&
                   !app.Catalogue.FindMissingDependencies(entries[item]).empty();
        },
        [&](std::size_t item, SteadyTime end) {
            SearchById(app, entries[item].id);
            return WaitUntilNamePresent(app, entries[item], end) && app.ObjectRows.empty();
        });
}

}  // namespace

void EditorApp::RunUiCatalogueEffectsTreesChecks(UiCheckRun& run) {
    const WriteFlagLine flag{run.report};
    std::ostream& report = run.report;

    // Textures tab.
    const Clock::time_point reopenStart = Clock::now();
    for (int i = 0; i < kTextureTabReopens; ++i) ShowTextureLibrary();
    report << "texture_tab_reopen_average_ms=" << Milliseconds(Clock::now() - reopenStart) / kTextureTabReopens
           << '\n';
    flag("map_textures_no_full_directory_scan", Textures.scansStarted == 0);
    const std::size_t thumbnails = ThumbnailCache.size();
    LoadVisibleTextureThumbnails();
    flag("texture_one_thumbnail_per_frame", ThumbnailCache.size() <= thumbnails + 1);

    MapTexturesView = false;
    SelectedTextureFolder.clear();
    RebuildLibraryList();
    int slices = 0;
    double largestSlice = 0.0;
    while (Textures.scanning && slices < kScanSliceLimit) {
        const Clock::time_point sliceStart = Clock::now();
        StepTextureCatalogueScan();
        largestSlice = std::max(largestSlice, Milliseconds(Clock::now() - sliceStart));
        ++slices;
    }
    const std::uint64_t expectedDds = CountTerrainDdsFiles(MapRoot);
    const std::uint64_t entries = Textures.entries.size();
    report << "texture_catalog_incremental_complete=" << (Textures.scanComplete && entries >= expectedDds ? 1 : 0)
           << "\ntexture_catalog_entries=" << entries << "\ntexture_catalog_expected_dds=" << expectedDds << '\n';
    report << "texture_catalog_slices=" << slices << "\ntexture_catalog_largest_slice_ms=" << largestSlice << '\n';
    const std::uint64_t scans = Textures.scansStarted;
    ShowTextureLibrary();
    flag("texture_catalog_reopen_cached", Textures.scansStarted == scans);
    MapTexturesView = true;
    LibraryTab = 0;
    RebuildLibraryList();

    // Effects tab.
    LibraryTab = 1;
    EffectsOnlyFilter = true;
    SearchText.clear();
    CollectionFilter.clear();
    RebuildLibraryList();
    flag("separate_effects_tab", !ObjectRows.empty() && EveryRow(*this, IsEffectEntry));
    const int waterwheel = RowWithId(*this, kWaterwheelEffectId);
    if (waterwheel >= 0) SelectLibraryItem(waterwheel);
    flag("effect_live_preview", waterwheel >= 0 && PreviewEffect != nullptr && !PreviewEffect->meshElements.empty());
    PreviewEffect.reset();

    const CandidateWalk walk = WalkUnrenderableEffects(*this);
    flag("unrenderable_effects_hidden", walk.ending == CandidateWalkEnding::kFound);
    report << "unrenderable_effects_walk=" << WalkEndingWord(walk.ending)
           << "\nunrenderable_effects_candidates=" << walk.candidates << '\n';

    for (const NamedEffect& effect : kSamplerFixEffects) {
        SearchById(*this, effect.id);
        const AssetEntry* entry = Catalogue.FindById(effect.id);
        const bool visible = entry != nullptr && WaitUntilNamePresent(*this, *entry) && !ObjectRows.empty();
        report << "effect_" << effect.name << "_visible_after_sampler_fix=" << (visible ? 1 : 0) << '\n';
    }

    const fs::path emptyEffect =
        fs::path(run.folder) / (kEmptyEffectPrefix + std::to_wstring(GetCurrentProcessId()) + L".mse");
    {
        std::ofstream file(emptyEffect, std::ios::binary | std::ios::trunc);
        file << kEmptyEffectScript;
    }
    const std::unique_ptr<MseEffect> empty = MakeMseEffect();
    const bool emptyLoaded = empty->Load(Device, emptyEffect.wstring(), MapRoot);
    flag("empty_mse_has_no_visible_content",
         !emptyLoaded && !empty->HasDrawableContent() && !empty->ProbeVisibility(Device));
    std::error_code removeError;
    if (emptyEffect.parent_path() == fs::path(run.folder) &&
        emptyEffect.filename().wstring().rfind(kEmptyEffectPrefix, 0) == 0) {
        fs::remove(emptyEffect, removeError);
    }

    SearchText.clear();
    RebuildLibraryList();
    flag("visible_waterwheel_effect_retained", RowWithId(*this, kWaterwheelEffectId) >= 0);

    // Trees tab.
    const ClickRectCentre click{*this};
    EffectsOnlyFilter = false;
    RebuildLibraryList();
    flag("objects_tab_excludes_effects_and_trees",
         !ObjectRows.empty() &&
             EveryRow(*this, [](const AssetEntry& entry) { return !IsEffectEntry(entry) && !IsTreeEntry(entry); }));
    click(ObjectKindRects[1]);
    flag("separate_tree_spt_tab", TreesOnlyFilter && !ObjectRows.empty() && EveryRow(*this, IsTreeEntry));
    if (!ObjectRows.empty()) {
        const int first = ObjectRows.front();
        SelectLibraryItem(first);
        flag("tree_spt_live_preview", PreviewTree != nullptr);
        IDirect3DTexture9* thumbnail = RenderAssetThumbnail(Catalogue.entries[static_cast<std::size_t>(first)]);
        flag("tree_spt_thumbnail", thumbnail != nullptr);
        ReleaseInterface(thumbnail);
        flag("tree_spt_browser_capture", CaptureBackBufferPng{this, run.base}(L".trees.png"));
    }
    click(ObjectKindRects[0]);
    flag("tree_tab_return_to_objects", !TreesOnlyFilter && !EffectsOnlyFilter);
    PreviewTree.reset();
    LibraryTab = 0;
    RebuildLibraryList();

    // What the whole run changed: the client root (not applied again), the camera target and
    // the side panels.
    ClientRoot = run.savedClientRoot;
    Camera.Target = run.startingTarget;
    LeftPanelExpanded = run.savedLeftPanelExpanded;
    RightPanelExpanded = run.savedRightPanelExpanded;
    LayoutUi();
    SaveSettings();
}

}  // namespace qor
