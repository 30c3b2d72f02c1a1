// The effect bench (".effect-perf.txt") and the effect checks (".effect-checks.txt").

#include "editor/capture/EffectScenarios.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "assets/WideText.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/capture/ReportLines.h"

namespace qor {

namespace {

using Clock = std::chrono::steady_clock;

// Catalogue ids measured by the bench. The portal and the filter effect used by RunEffectChecks
// are among them.
constexpr std::uint32_t kBenchEffectIds[] = {3742586530u, 2198558756u, 3311695378u, 3549647968u};
constexpr std::uint32_t kPortalId = 3742586530u;
constexpr std::uint32_t kFilterEffectId = 3311695378u;
constexpr D3DCOLOR kBenchClear = D3DCOLOR_ARGB(255, 14, 20, 28);
// The first eight frames of every timed loop are left out of the samples.
constexpr int kWarmUpFrames = 8;
// The process id is appended to this prefix to name the temporary empty script. Its removal is
// guarded by the same prefix.
constexpr wchar_t kEmptyEffectPrefix[] = L"qor-async-empty-effect-";

// Counts in nanoseconds and divides to fractional milliseconds. For example, 1,500,000 ns gives
// 1.5.
double MillisecondsSince(Clock::time_point start) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count()) /
           1000000.0;
}

// Waits until the GPU has finished what was submitted before, when there is a query.
void WaitForGpu(IDirect3DQuery9* query) {
    // Without a query, nothing waits for the GPU, so the completion timing measures only what the
    // CPU has spent.
    if (query == nullptr) return;
    // Issues an end marker, then polls with a flush. S_FALSE means the GPU has not reached the
    // marker yet, and Sleep(0) gives up the time slice between polls.
    query->Issue(D3DISSUE_END);
    while (query->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE) Sleep(0);
}

// Pumps the thread's message queue so window messages keep being handled while a scenario waits in
// a loop.
void DispatchPendingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Returns null when there is no device or creation fails. WaitForGpu then skips waiting.
IDirect3DQuery9* CreateEventQuery(IDirect3DDevice9* device) {
    IDirect3DQuery9* query = nullptr;
    if (device == nullptr || FAILED(device->CreateQuery(D3DQUERYTYPE_EVENT, &query))) return nullptr;
    return query;
}

void ClearBenchTarget(IDirect3DDevice9* device) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBenchClear, 1.0f, 0);
}

// The library state that both scenarios change and put back.
struct LibraryStateCopy {
    int tab;
    bool effectsFilter;
    bool treesFilter;
    std::wstring search;
    std::wstring collection;
    std::unordered_map<std::wstring, bool> checkResults;
};

LibraryStateCopy SaveLibraryState(const EditorApp& app) {
    return {app.LibraryTab,      app.EffectsOnlyFilter, app.TreesOnlyFilter,
            app.SearchText,      app.CollectionFilter,  app.EffectCheckResults};
}

// The objects tab listing effects only, searched for `search`, with no check result known.
void ShowEffectsSearch(EditorApp& app, const std::wstring& search) {
    app.EffectChecks.Cancel();
    app.EffectCheckResults.clear();
    app.LibraryTab = 1;
    app.EffectsOnlyFilter = true;
    app.TreesOnlyFilter = false;
    app.CollectionFilter.clear();
    app.SearchText = search;
    app.RebuildLibraryList();
}

// Cancels first so no check started under the scenario's filter lands in the restored results. The
// copy is taken by value and its strings and map are moved out.
void RestoreLibraryState(EditorApp& app, LibraryStateCopy saved) {
    app.EffectChecks.Cancel();
    app.EffectCheckResults = std::move(saved.checkResults);
    app.LibraryTab = saved.tab;
    app.EffectsOnlyFilter = saved.effectsFilter;
    app.TreesOnlyFilter = saved.treesFilter;
    app.SearchText = std::move(saved.search);
    app.CollectionFilter = std::move(saved.collection);
    app.RebuildLibraryList();
}

// Returns the catalogue index of the entry with this id, or -1 when none has it.
int CataloguePositionOfId(const AssetCatalogue& catalogue, std::uint32_t id) {
    for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
        if (catalogue.entries[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

// Sorts its own copy of the samples and needs at least one. With n = 40 (48 frames minus 8
// warm-up), the median is index 20, the p95 index 38 and the max index 39. With n = 16, the p95 is
// index 15, which is also the max.
void WriteTimingSummary(std::ostream& report, const std::string& name, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    report << name << "_median_ms=" << samples[n / 2] << "\n";
    report << name << "_p95_ms=" << samples[n * 95 / 100] << "\n";
    report << name << "_max_ms=" << samples.back() << "\n";
}

// Times load, visibility probe and rendering for each bench effect, then times the library's
// validation step with nothing and then everything known. Device state is captured first and
// restored afterwards.
void EditorApp::RunEffectBench() {
    std::ofstream report = OpenReportStream(CapturePath + L".effect-perf.txt", true, true);

    IDirect3DStateBlock9* stateBlock = nullptr;
    IDirect3DQuery9* query = nullptr;
    D3DXMATRIX view;
    if (Device != nullptr) {
        // D3DSBT_ALL captures every device state now, so Apply below undoes the transforms and
        // render states the bench sets.
        if (FAILED(Device->CreateStateBlock(D3DSBT_ALL, &stateBlock))) stateBlock = nullptr;
        // Orbits the target (0, 150, 0) at distance 900. The negative pitch puts the eye below the
        // target: its height is 150 + 900 × sin(-0.18), about -11.
        const double yaw = 0.4;
        const double pitch = -0.18;
        const double distance = 900.0;
        const D3DXVECTOR3 eye(static_cast<float>(distance * std::cos(pitch) * std::sin(yaw)),
                              static_cast<float>(150.0 + distance * std::sin(pitch)),
                              static_cast<float>(-distance * std::cos(pitch) * std::cos(yaw)));
        const D3DXVECTOR3 target(0.0f, 150.0f, 0.0f);
        const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
        D3DXMATRIX projection;
        D3DXMatrixLookAtLH(&view, &eye, &target, &up);
        // A 45-degree field of view, square aspect, and a near plane of 1 with a far plane of
        // 200000.
        D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4.0f, 1.0f, 1.0f, 200000.0f);
        Device->SetTransform(D3DTS_VIEW, &view);
        Device->SetTransform(D3DTS_PROJECTION, &projection);
        Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        Device->SetRenderState(D3DRS_ZENABLE, TRUE);
        query = CreateEventQuery(Device);
    }

    // Ids not found in the catalogue are reported as missing, and no other line is written for
    // them.
    for (const std::uint32_t id : kBenchEffectIds) {
        const AssetEntry* entry = Catalogue.FindById(id);
        if (entry == nullptr) {
            report << "missing_asset=" << id << "\n";
            continue;
        }
        const std::string key = "effect_" + std::to_string(id);
        std::unique_ptr<MseEffect> effect = MakeMseEffect();
        const Clock::time_point t0 = Clock::now();
        // Only Load is timed. With no device, loaded is false, and only the load lines are written
        // for that effect.
        const bool loaded = Device != nullptr && effect->Load(Device, entry->modelPath, MapRoot);
        report << key << "_load_ms=" << MillisecondsSince(t0) << "\n";
        report << key << "_loaded=" << (loaded ? 1 : 0) << "\n";
        if (!loaded) continue;

        const Clock::time_point t1 = Clock::now();
        const bool visible = effect->ProbeVisibility(Device);
        report << key << "_probe_ms=" << MillisecondsSince(t1) << "\n";
        report << key << "_visible=" << (visible ? 1 : 0) << "\n";

        std::vector<double> submitSamples;
        std::vector<double> completeSamples;
        // Animation time starts at 0.3 and advances 1/60 per frame.
        for (int i = 0; i < 48; ++i) {
            ClearBenchTarget(Device);
            const Clock::time_point ts = Clock::now();
            if (SUCCEEDED(Device->BeginScene())) {
                effect->DrawAt(Device, view, D3DXVECTOR3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f,
                               static_cast<float>(i) / 60.0f + 0.3f, 0, false);
                Device->EndScene();
            }
            // The submit time is taken before the GPU wait. The completion time is measured after
            // it, from the same start.
            const double submit = MillisecondsSince(ts);
            WaitForGpu(query);
            if (i >= kWarmUpFrames) {
                submitSamples.push_back(submit);
                completeSamples.push_back(MillisecondsSince(ts));
            }
        }
        WriteTimingSummary(report, key + "_render_submit_cpu", submitSamples);
        WriteTimingSummary(report, key + "_render_complete", completeSamples);
    }

    ReleaseInterface(query);
    // Put back the device state captured before the bench changed the transforms.
    if (stateBlock != nullptr) {
        stateBlock->Apply();
        ReleaseInterface(stateBlock);
    }

    // The effects list's validation bookkeeping, first with nothing known, then with every
    // row known.
    LibraryStateCopy saved = SaveLibraryState(*this);
    // A cold pass: ShowEffectsSearch cleared the check results, so each of the 16 updates finds
    // nothing known.
    ShowEffectsSearch(*this, L"kami");
    report << "catalog_rows=" << ObjectRows.size() << "\n";
    std::vector<double> samples;
    for (int i = 0; i < 16; ++i) {
        const Clock::time_point t = Clock::now();
        UpdateEffectValidation();
        samples.push_back(MillisecondsSince(t));
    }
    WriteTimingSummary(report, "catalog_cold", samples);

    // Clears the search to list all effects. Every listed row's lower-cased model path is then
    // marked validated, so the 100 warm updates find every row known.
    SearchText.clear();
    RebuildLibraryList();
    for (const int position : ObjectRows) {
        // Row values outside the catalogue are skipped instead of indexing past entries.
        if (position < 0 || position >= static_cast<int>(Catalogue.entries.size())) continue;
        EffectCheckResults[ToLowerCase(Catalogue.entries[static_cast<std::size_t>(position)].modelPath)] = true;
    }
    samples.clear();
    report << "catalog_warm_rows=" << ObjectRows.size() << "\n";
    for (int i = 0; i < 100; ++i) {
        const Clock::time_point t = Clock::now();
        UpdateEffectValidation();
        samples.push_back(MillisecondsSince(t));
    }
    WriteTimingSummary(report, "catalog_warm", samples);
    RestoreLibraryState(*this, std::move(saved));
}

// Polls for up to 10 seconds, driving one validation step and pumping messages every 5 ms. It
// returns true once the key has any result, whether that result passed or failed.
bool EditorApp::WaitForEffectValidated(const std::wstring& key) {
    const Clock::time_point start = Clock::now();
    for (;;) {
        if (EffectCheckResults.count(key) != 0) return true;
        if (Clock::now() - start >= std::chrono::seconds(10)) return false;
        UpdateEffectValidation();
        DispatchPendingMessages();
        Sleep(5);
    }
}

// Checks the library's background validator beside the live portal preview: progress while
// animating, selection kept, scroll priority, pausing, requeueing on a filter change, and a
// separate validator's empty detection and generation handling.
void EditorApp::RunEffectChecks() {
    std::ofstream report = OpenReportStream(CapturePath + L".effect-checks.txt", true, true);
    const WriteFlagLine flag{report};

    LibraryStateCopy saved = SaveLibraryState(*this);
    const bool savedLeftPanel = LeftPanelExpanded;
    // Forced open for the run and put back at the end.
    LeftPanelExpanded = true;
    ShowEffectsSearch(*this, L"kami");

    // Selecting the portal row loads the live preview. The preview pointer and the selected row
    // are recorded, so later checks can show that background validation replaced neither.
    const int portalPosition = CataloguePositionOfId(Catalogue, kPortalId);
    if (portalPosition >= 0) SelectLibraryItem(portalPosition);
    const AssetEntry* portal = Catalogue.FindById(kPortalId);
    const MseEffect* previewBefore = PreviewEffect.get();
    const int selectedBefore = SelectedObjectRow;
    flag("portal_live_preview_loaded", portal != nullptr && PreviewEffect != nullptr);

    // The live preview animating while the editor's validator works through the list.
    IDirect3DQuery9* query = CreateEventQuery(Device);
    std::vector<double> cpuSamples;
    std::vector<double> completeSamples;
    // 240 frames, each with a validation step, a preview render, a GPU wait, a message pump and a
    // 12 ms sleep. With no device, the loop is skipped and no summary lines are written.
    for (int i = 0; i < 240 && Device != nullptr; ++i) {
        const Clock::time_point t0 = Clock::now();
        UpdateEffectValidation();
        ClearBenchTarget(Device);
        if (SUCCEEDED(Device->BeginScene())) {
            Camera.SceneTime = static_cast<float>(i) / 60.0f + 0.3f;
            RenderAssetPreview();
            Device->EndScene();
        }
        const double cpu = MillisecondsSince(t0);
        WaitForGpu(query);
        if (i >= kWarmUpFrames) {
            cpuSamples.push_back(cpu);
            completeSamples.push_back(MillisecondsSince(t0));
        }
        DispatchPendingMessages();
        Sleep(12);
    }
    ReleaseInterface(query);
    if (!cpuSamples.empty()) {
        WriteTimingSummary(report, "concurrent_preview_cpu", cpuSamples);
        WriteTimingSummary(report, "concurrent_preview_complete", completeSamples);
    }
    // The results were cleared before the loop, so any entry now proves the validator made
    // progress while the preview animated.
    flag("background_progress_during_animation", !EffectCheckResults.empty());

    if (portal != nullptr) {
        const std::wstring key = ToLowerCase(portal->modelPath);
        const bool validated = WaitForEffectValidated(key);
        // The && stops at a failed wait, so operator[] reads only a key that already exists and
        // inserts nothing.
        flag("async_portal_validated", validated && EffectCheckResults[key]);
        flag("background_validation_preserves_selected_preview",
             PreviewEffect.get() == previewBefore && SelectedObjectRow == selectedBefore);
    }

    flag("editor_device_still_available", Device != nullptr && SUCCEEDED(Device->TestCooperativeLevel()));
    // From the top to the last page, so the queue has to move; a list of one page cannot show it.
    FirstVisibleRow = 0;
    UpdateEffectValidation();
    FirstVisibleRow = std::max(static_cast<int>(ObjectRows.size()) - LibraryVisibleRows(), 0);
    UpdateEffectValidation();
    flag("scroll_prioritizes_visible_rows",
         FirstVisibleRow > 0 && EffectPendingRow == FirstVisibleRow && !EffectQueueNeedsRebuild);
    // Tab 0 hides the effect browser. The queue must then drop its pending row and be marked for
    // rebuild.
    LibraryTab = 0;
    UpdateEffectValidation();
    flag("closed_effect_browser_pauses_queue", EffectPendingRow == -1 && EffectQueueNeedsRebuild);

    LibraryTab = 1;
    // An "id:" search narrows the list to the filter effect. That effect must then be validated
    // from a new queue and still be listed.
    SearchText = L"id:" + std::to_wstring(kFilterEffectId);
    RebuildLibraryList();
    const AssetEntry* filterEffect = Catalogue.FindById(kFilterEffectId);
    bool filterValidated = false;
    if (filterEffect != nullptr) {
        const std::wstring key = ToLowerCase(filterEffect->modelPath);
        filterValidated = WaitForEffectValidated(key) && EffectCheckResults[key] && !ObjectRows.empty();
    }
    flag("filter_change_validates_new_queue", filterValidated);

    // A second validator of this routine's own, on a script that holds no element.
    const std::filesystem::path captureFolder = std::filesystem::path(CapturePath).parent_path();
    // Written next to the capture file. It holds only a bounding radius line, so the script has no
    // element.
    const std::filesystem::path fixture =
        captureFolder / (kEmptyEffectPrefix + std::to_wstring(GetCurrentProcessId()) + L".mse");
    {
        std::ofstream file(fixture, std::ios::binary | std::ios::trunc);
        file << "BoundingSphereRadius 0\r\n";
    }
    {
        // A validator of the routine's own, separate from app.EffectChecks. Without the portal,
        // portalKept stays false and the loop runs until the 10-second deadline.
        EffectValidator validator;
        std::vector<EffectValidationJob> jobs{{L"empty", fixture.wstring(), MapRoot}};
        if (portal != nullptr) jobs.push_back({L"portal", portal->modelPath, MapRoot});
        validator.SetQueue(std::move(jobs));
        bool emptyDetected = false;
        bool portalKept = false;
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
        for (;;) {
            if (emptyDetected && portalKept) break;
            if (Clock::now() >= deadline) break;
            for (const EffectValidationResult& result : validator.TakeResults()) {
                // Each key keeps its latest result: the empty script must fail and the portal must
                // pass.
                if (result.key == L"empty") emptyDetected = !result.ok;
                if (result.key == L"portal") portalKept = result.ok;
            }
            DispatchPendingMessages();
            Sleep(5);
        }
        report << "worker_detects_really_empty_effect=" << (emptyDetected ? 1 : 0)
               << "\nworker_retains_visible_portal=" << (portalKept ? 1 : 0) << "\n";

        // A job cancelled right after it was queued must never answer.
        validator.SetQueue({{L"stale", fixture.wstring(), MapRoot}});
        validator.Cancel();
        validator.SetQueue({{L"new", fixture.wstring(), MapRoot}});
        bool staleSeen = false;
        bool newEmpty = false;
        const Clock::time_point generationDeadline = Clock::now() + std::chrono::seconds(5);
        // Ends once the new job reports its script as empty, or after 5 seconds. Any stale answer
        // seen on the way fails the flag.
        while (!newEmpty && Clock::now() < generationDeadline) {
            for (const EffectValidationResult& result : validator.TakeResults()) {
                if (result.key == L"stale") staleSeen = true;
                if (result.key == L"new" && !result.ok) newEmpty = true;
            }
            if (!newEmpty) Sleep(5);
        }
        flag("rebuild_discards_old_generation", newEmpty && !staleSeen);
    }

    std::error_code error;
    // The file is removed only when it sits in the capture folder and carries the prefix.
    if (fixture.parent_path() == captureFolder && fixture.filename().wstring().rfind(kEmptyEffectPrefix, 0) == 0) {
        std::filesystem::remove(fixture, error);
    }
    // The preview and selection are cleared rather than restored to what they were before the run.
    PreviewEffect.reset();
    SelectedObjectRow = -1;
    LeftPanelExpanded = savedLeftPanel;
    RestoreLibraryState(*this, std::move(saved));
}

}  // namespace qor
