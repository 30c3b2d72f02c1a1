// The headless job run (editor started with "--job"): reads the job file, runs its steps in
// file order until the first failure and writes the result file for DivozeCli.

#include <string>
#include <vector>

#include "core/DevicePaths.h"
#include "core/FileIo.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/app/JobFile.h"

namespace qor {

namespace {

// These keys are read before any step runs and are skipped in the step loop, so their place in the
// file does not matter.
bool IsConfigurationKey(const std::string& key) { return key == "result" || key == "assets"; }
// Every other step fails until a "map" step has loaded a map.
bool RunsWithoutMap(const std::string& key) { return key == "map" || key == "asset"; }

// The last component of a folder path, trailing separators ignored.
std::wstring FolderName(std::wstring path) {
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    // For example, "C:\maps\north\\" gives "north"; a path without a separator comes back whole.
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

void RunMapStep(EditorApp& app, JobRunState& state, const std::wstring& folder) {
    JsonValue step;
    BeginJobStep(step, "map");
    step.Set("path", JsonWideText(folder));
    // Each map step adds a library entry, and the newest one is the one opened.
    app.MapLibrary.push_back({folder, FolderName(folder)});
    const bool opened = app.OpenLibraryMap(app.MapLibrary.size() - 1);
    if (opened) {
        // Stays set after success, so later steps run on that map even if a later map step fails.
        state.mapLoaded = true;
        step.Set("objects", JsonValue::FromInt(app.Document.TotalObjectCount()));
        step.Set("models", JsonValue::FromInt(static_cast<int>(app.SceneModels.LoadedCount())));
        if (!app.SceneModels.failedIds.empty()) {
            step.Set("models_failed", JsonValue::FromInt(static_cast<int>(app.SceneModels.failedIds.size())));
        }
    }
    // A failure carries the status text that the load left behind.
    FinishJobStep(state, step, opened, opened ? L"" : L"Map could not be loaded: " + app.ShownStatusText());
}

void RunSaveStep(EditorApp& app, JobRunState& state) {
    JsonValue step;
    BeginJobStep(step, "save");
    // No message box: a job runs without questions to answer.
    const bool saved = app.SaveActiveMap(false);
    FinishJobStep(state, step, saved, app.ShownStatusText());
}

void RunShadowsStep(EditorApp& app, JobRunState& state) {
    JsonValue step;
    BeginJobStep(step, "shadows");
    std::wstring message;
    const bool baked = app.BakeShadows(message);
    // The sector count is reported whether or not the bake succeeded.
    step.Set("sectors", JsonValue::FromInt(app.Document.PresentSectorCount()));
    FinishJobStep(state, step, baked, Translate(message));
}

void FailStep(JobRunState& state, const std::string& key, const std::wstring& error) {
    JsonValue step;
    BeginJobStep(step, key);
    FinishJobStep(state, step, false, error);
}

void RunStep(EditorApp& app, JobRunState& state, const JobEntry& entry) {
    // This check comes before the key dispatch, so an unknown key ahead of any map reports a
    // missing map, not an unknown step.
    if (!RunsWithoutMap(entry.key) && !state.mapLoaded) {
        FailStep(state, entry.key, L"No map loaded for this step.");
    } else if (entry.key == "map") {
        RunMapStep(app, state, entry.value);
    } else if (entry.key == "save") {
        RunSaveStep(app, state);
    } else if (entry.key == "shadows") {
        RunShadowsStep(app, state);
    } else if (entry.key == "asset") {
        app.RunJobAssetStep(state, entry.value);
    } else if (entry.key == "render") {
        app.RunJobRenderStep(state, entry.value);
    } else if (entry.key == "minimaps") {
        app.RunJobMinimapsStep(state, entry.value);
    } else {
        FailStep(state, entry.key, L"Unknown job step.");
    }
}

}  // namespace

// Reads the job file, takes the result path and asset root from it, runs the steps in file order
// until one fails, then writes the result file and returns 0 when every step succeeded, 2
// otherwise.
int EditorApp::RunJob() {
    const std::string bytes = ReadJobFileBytes(JobPath);
    const std::vector<JobEntry> entries = ParseJobEntries(bytes);
    JobRunState state;
    state.resultPath = JobPath + L".result.json";
    for (const JobEntry& entry : entries) {
        // The last "result" line wins; without one, the result goes beside the job file as
        // "<job>.result.json".
        if (entry.key == "result") state.resultPath = entry.value;
        // An asset root that names no file counts as none given.
        if (entry.key == "assets" && !entry.value.empty() && !NamesNoFile(entry.value)) MapRoot = entry.value;
    }
    // English is chosen so that the texts the result file reports are English.
    SetLanguage(L"en");
    LoadMapCharacter();
    Camera.SceneTime = 1.3f;

    // With no bytes there are no entries, so this failure is the only step in the result.
    if (bytes.empty()) FailStep(state, "job", L"Job file is empty or unreadable: " + JobPath);
    for (const JobEntry& entry : entries) {
        // allOk is cleared by the first failed step, which ends the run there.
        if (!state.allOk) break;
        if (!IsConfigurationKey(entry.key)) RunStep(*this, state, entry);
    }

    // The map's name is included only when a map is still loaded at the end.
    WriteJobResultFile(state.resultPath, JobResultText(state, IsMapLoaded() ? Document.mapName : std::wstring()));
    JobExitCode = state.allOk ? 0 : 2;
    return JobExitCode;
}

}  // namespace qor
