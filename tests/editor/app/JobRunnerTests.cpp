// The job runner inside the test process, the map commands it uses, and the real
// DivozeMapEditor.exe started with "--job" as DivozeCli starts it.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "assets/WideText.h"
#include "core/Json.h"
#include "core/MapCreation.h"
#include "core/MapLoading.h"
#include "core/MapSaving.h"
#include "core/Translation.h"
#include "demo/DemoAssetRoot.h"
#include "editor/app/EditorApp.h"
#include "tests/editor/app/EditorProgramFixture.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/ConsoleRun.h"
#include "tests/support/DeviceNames.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestShare.h"

namespace qor {
namespace {

using test::CopyEditor;
using test::EditorRun;
using test::FileExists;
using test::JsonPath;
using test::ReadFileBytes;
using test::RunEditor;
using test::TempFolder;
using test::WriteFileBytes;

// UTF-8 form of wide text, for building narrow job text and for assertion messages.
std::string Utf8(const std::wstring& text) { return WideToUtf8(text); }

// A flat 1 x 1 map made for the test.
std::wstring MakeMap(const TempFolder& folder, const wchar_t* name) {
    // The new document is discarded; only the path to the created map folder under maps is kept.
    MapDocument document;
    std::wstring message;
    const std::wstring path = folder / (std::wstring(L"maps\\") + name);
    EXPECT_TRUE(CreateMap(document, path, 1, 1, message)) << Utf8(message);
    return path;
}

// exitCode starts at -1 until a run sets it. result stays empty when no file exists at the default
// result path.
struct JobOutcome {
    int exitCode = -1;
    std::string result;
};

class JobRunner : public testing::Test {
protected:
    // Resets the language, because SetLanguage is not tied to app_ and a test may change it.
    void TearDown() override { SetLanguage(L"en"); }

    // Writes the job to folder_\run.job and runs it in this process. The result is read from the
    // default path, the job path plus ".result.json", so a job with its own result line leaves
    // outcome.result empty.
    JobOutcome Run(const std::string& job) {
        const std::wstring jobPath = folder_ / L"run.job";
        EXPECT_TRUE(WriteFileBytes(jobPath, job));
        app_->JobPath = jobPath;
        JobOutcome outcome;
        outcome.exitCode = app_->RunJob();
        outcome.result = ReadFileBytes(jobPath + L".result.json");
        return outcome;
    }

    TempFolder folder_;
    std::unique_ptr<EditorApp> app_ = std::make_unique<EditorApp>();
};

TEST_F(JobRunner, CommentsOnlyJobSucceedsWithNoSteps) {
    // German is set before the run and English is read back afterwards, so running the job
    // switches the language.
    SetLanguage(L"de");
    const JobOutcome outcome = Run("# nothing to do\r\n\r\nresult=" + Utf8(folder_ / L"run.job.result.json") + "\r\n");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(app_->JobExitCode, 0);
    EXPECT_EQ(outcome.result, "{\"ok\":true,\"steps\":[]}\n");
    EXPECT_STREQ(CurrentLanguageCode(), L"en");
    // After a job with no steps the camera's scene time is 1.3, a value the runner sets even
    // though nothing is drawn.
    EXPECT_FLOAT_EQ(app_->Camera.SceneTime, 1.3f);
}

TEST_F(JobRunner, EmptyOrMissingJobFileFailsAsStepJob) {
    // An empty job and a missing job both fail the same way, with a single "job" step.
    const std::string empty = Run("").result;
    EXPECT_EQ(empty,
              "{\"ok\":false,\"steps\":[{\"step\":\"job\",\"ok\":false,\"error\":\"Job file is empty or "
              "unreadable: " +
                  JsonPath(folder_ / L"run.job") + "\"}]}\n");

    app_->JobPath = folder_ / L"missing.job";
    // Exit code 2 marks a failed run.
    EXPECT_EQ(app_->RunJob(), 2);
    EXPECT_EQ(ReadFileBytes(folder_ / L"missing.job.result.json"),
              "{\"ok\":false,\"steps\":[{\"step\":\"job\",\"ok\":false,\"error\":\"Job file is empty or unreadable: " +
                  JsonPath(folder_ / L"missing.job") + "\"}]}\n");
}

TEST_F(JobRunner, StepsThatNeedAMapFailBeforeOneIsLoaded) {
    // The map is valid, yet each step placed before the map line fails. Steps run in file order
    // and the first failure stops the rest. "Render" and "bake" also get "No map loaded", so for
    // them the missing map is reported before the key is looked at.
    const std::string map = Utf8(MakeMap(folder_, L"never"));
    for (const std::string k : {"render", "shadows", "save", "minimaps", "Render", "bake"}) {
        const JobOutcome outcome = Run(k + "=x\nmap=" + map + "\n");
        EXPECT_EQ(outcome.exitCode, 2) << k;
        EXPECT_EQ(outcome.result, "{\"ok\":false,\"steps\":[{\"step\":\"" + k +
                                      "\",\"ok\":false,\"error\":\"No map loaded for this step.\"}]}\n");
        EXPECT_TRUE(app_->Document.folderPath.empty()) << "the map line after the failure ran";
    }
}

TEST_F(JobRunner, MapAndSaveStepsReportTheOpenMap) {
    const std::wstring map = MakeMap(folder_, L"meadow");
    // A result path containing '..'; the file ends up as folder_\answer.json.
    const std::wstring result = folder_ / L"out\\..\\answer.json";
    // Asset roots that name a device or hold a NUL count as none given.
    std::string noRoots;
    for (const std::string& name : test::NamesOfNoFile("", "maps")) noRoots += "assets=" + name + "\r\n";
    // Of the two result lines only the last is used, so ignored.json never appears. The assets
    // lines give the folder, then an empty value, then names that count as none, and none of these
    // later lines displaces the folder.
    const JobOutcome outcome =
        Run("result=" + Utf8(folder_ / L"ignored.json") + "\r\nresult=" + Utf8(result) + "\r\nassets=" +
            Utf8(folder_.Path()) + "\r\nassets=\r\n" + noRoots + "map=" + Utf8(map) + "\r\nsave=1\r\n");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.result, "");  // written to the "result" path instead
    EXPECT_FALSE(FileExists(folder_ / L"ignored.json"));
    EXPECT_EQ(ReadFileBytes(result), "{\"ok\":true,\"map\":\"meadow\",\"steps\":[{\"step\":\"map\",\"path\":\"" +
                                         JsonPath(map) +
                                         "\",\"objects\":0,\"models\":0,\"ok\":true},{\"step\":\"save\",\"ok\":true,"
                                         "\"message\":\"No changes to save.\"}]}\n");
    EXPECT_EQ(app_->MapRoot, folder_.Path());  // the last "assets" line that names a folder
    ASSERT_EQ(app_->MapLibrary.size(), 1u);
    // The library holds the one map made under the root's maps folder, named after its folder.
    EXPECT_EQ(app_->MapLibrary[0].path, map);
    EXPECT_EQ(app_->MapLibrary[0].name, L"meadow");
}

TEST_F(JobRunner, FirstFailedStepEndsTheRun) {
    const std::wstring map = MakeMap(folder_, L"meadow");
    struct Case {
        std::string line;
        std::string step;
        std::string error;
    };
    // 'Render' and ' save' are unknown because keys keep their case and blanks. The invalid render
    // line has eight fields where the valid one has nine.
    const Case cases[] = {
        {"Render=a.png|64|64|top|0|0|0|0|0", "Render", "Unknown job step."},
        {" save=1", " save", "Unknown job step."},
        {"render=a.png|64|64|top|0|0|0|0", "render", "Invalid render step."},
    };
    for (const Case& c : cases) {
        // The save=1 line after the failing step never runs, so the result ends with the failed
        // step.
        const JobOutcome outcome = Run("map=" + Utf8(map) + "\n" + c.line + "\nsave=1\n");
        EXPECT_EQ(outcome.exitCode, 2) << c.line;
        EXPECT_EQ(outcome.result, "{\"ok\":false,\"map\":\"meadow\",\"steps\":[{\"step\":\"map\",\"path\":\"" +
                                      JsonPath(map) + "\",\"objects\":0,\"models\":0,\"ok\":true},{\"step\":\"" +
                                      c.step + "\",\"ok\":false,\"error\":\"" + c.error + "\"}]}\n")
            << c.line;
    }
}

// The step lends the job's folder to the minimap setting and gives the user's back; it
// reports success exactly when the export said so on the status line.
TEST_F(JobRunner, MinimapsStepReportsItsFolderAndKeepsTheUserSetting) {
    const std::wstring map = MakeMap(folder_, L"meadow");
    app_->MinimapDirectory = L"E:\\kept";
    const std::wstring out = folder_ / L"images\\";
    // The three values are a folder with edge 512, an empty folder with edge 0, and an empty
    // value. The user's folder must come back after each.
    for (const std::wstring& value : {out + L"|512", std::wstring(L"|0"), std::wstring()}) {
        const JobOutcome outcome = Run("map=" + Utf8(map) + "\nminimaps=" + Utf8(value) + "\n");
        EXPECT_EQ(app_->MinimapDirectory, L"E:\\kept");
        // An empty folder field means the map's own folder. A given folder gets a subfolder named
        // after the map, here images\meadow.
        const std::wstring folder = value[0] == L'|' || value.empty() ? map : folder_ / L"images\\meadow";
        // The test does not require the export to succeed. It reads the outcome from the status
        // line and checks that the result and exit code agree with it.
        const bool exported = app_->StatusText == L"Atlas and sector minimaps exported.";
        const std::string tail = exported ? ",\"ok\":true,\"message\":" : ",\"ok\":false,\"error\":";
        std::string statusLine;
        // The status text as a compact JSON string literal, to compare with the message or error
        // field.
        JsonValue::FromText(Utf8(app_->StatusText)).Serialize(statusLine, 0, false);
        EXPECT_NE(outcome.result.find("{\"step\":\"minimaps\",\"folder\":\"" + JsonPath(folder) + "\"" + tail +
                                      statusLine + "}]}\n"),
                  std::string::npos)
            << outcome.result;
        EXPECT_EQ(outcome.exitCode, exported ? 0 : 2);
    }
}

// Entries sharing an id (as a cache may hold them): the last one is the one shown.
TEST_F(JobRunner, AssetStepTakesTheLastEntryWithTheId) {
    // The catalogue is filled by hand and flagged loaded. Both entries share id 7.
    app_->Catalogue.loaded = true;
    for (const wchar_t* name : {L"First", L"Second"}) {
        AssetEntry entry;
        entry.id = 7;
        entry.name = name;
        entry.type = L"building";
        // The model paths name .txt files that are never written.
        entry.modelPath = folder_ / (std::wstring(name) + L".txt");
        app_->Catalogue.entries.push_back(entry);
    }
    // The asset value is file|width|height|id, here id 7.
    const JobOutcome outcome = Run("asset=a.png|64|64|7\n");
    EXPECT_EQ(outcome.exitCode, 2);
    // The status text names Second and stays in German; only the result's error goes through
    // Translate.
    EXPECT_EQ(app_->StatusText, L"Second ist g\u00FCltig und exportierbar; Live-Preview folgt f\u00FCr .txt.");
    EXPECT_EQ(outcome.result,
              "{\"ok\":false,\"steps\":[{\"step\":\"asset\",\"id\":7,\"name\":\"Second\",\"type\":"
              "\"building\",\"ok\":false,\"error\":\"No preview: " +
                  Utf8(Translate(app_->StatusText)) + "\"}]}\n");
}

TEST_F(JobRunner, FailedMapStepReportsTheLoadError) {
    const std::wstring empty = folder_ / L"maps\\empty";
    ASSERT_TRUE(WriteFileBytes(empty + L"\\readme.txt", "no map"));
    app_->MapRoot = folder_.Path();
    for (const std::string value : {"a.png|64|64|10001", "a.png|64|64"}) {
        const JobOutcome outcome = Run("asset=" + value + "\n");
        // 'a.png|64|64' has no id field and reads as id 0. Its 11 characters against 17 tell the
        // two cases apart.
        const std::string id = value.size() > 12 ? "10001" : "0";
        EXPECT_EQ(outcome.result, "{\"ok\":false,\"steps\":[{\"step\":\"asset\",\"id\":" + id +
                                      ",\"ok\":false,\"error\":\"Unknown property id " + id + "\"}]}\n");
    }

    // This folder holds only readme.txt, so loading it as a map fails.
    const JobOutcome failed = Run("map=" + Utf8(empty) + "\n");
    EXPECT_EQ(failed.exitCode, 2);
    std::wstring loadError;
    MapDocument scratch;
    // The expected error comes from loading the same folder directly, so the test follows
    // LoadMap's own wording.
    ASSERT_FALSE(LoadMap(scratch, empty, loadError));
    EXPECT_EQ(failed.result, "{\"ok\":false,\"steps\":[{\"step\":\"map\",\"path\":\"" + JsonPath(empty) +
                                 "\",\"ok\":false,\"error\":\"Map could not be loaded: " + Utf8(Translate(loadError)) +
                                 "\"}]}\n");
}

TEST_F(JobRunner, EmptyResultPathWritesNoResultFile) {
    // With an empty result value no file is written, not even at the default path, and the unknown
    // key still fails the run with 2.
    const JobOutcome outcome = Run("result=\nbogus=1\n");
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.result, "");
}

// --- The map commands the steps use ---

TEST(MapCommands, SaveWritesChangesWithABackupAndAJobNeverDiscardsThem) {
    TempFolder folder;
    const std::wstring map = MakeMap(folder, L"meadow");
    auto app = std::make_unique<EditorApp>();
    app->JobPath = folder / L"x.job";
    // The library is empty, so index 0 is out of range and the call returns false without opening
    // anything.
    EXPECT_FALSE(app->OpenLibraryMap(0));  // no library row yet
    app->MapLibrary.push_back({map, L"meadow"});
    ASSERT_TRUE(app->OpenLibraryMap(0));
    // rfind from position 0 tests that the status text starts with this German prefix.
    EXPECT_EQ(app->StatusText.rfind(L"Geladen: meadow  \u2022  0 GR2-Modelltypen aktiv", 0), 0u)
        << Utf8(app->StatusText);

    // A brush stroke to give the document unsaved changes.
    app->Document.TerrainBrush(100.0f, 100.0f, 4.0f, 50.0f, 0, 0.0f, false, 6);
    ASSERT_NE(app->Document.UnsavedChangeCount(), 0);
    // Reopening would have to discard or save: a job does neither and keeps the map as it is.
    EXPECT_FALSE(app->OpenLibraryMap(0));
    EXPECT_NE(app->Document.UnsavedChangeCount(), 0);

    ASSERT_TRUE(app->SaveActiveMap(true));  // no message box in job mode
    EXPECT_EQ(app->Document.UnsavedChangeCount(), 0);
    // The backup goes into a folder inside the map's own folder.
    EXPECT_NE(app->StatusText.find(L"Sektor(en) gespeichert. Backup: " + map + L"\\_revizer_backup\\"),
              std::wstring::npos)
        << Utf8(app->StatusText);
    EXPECT_TRUE(FileExists(map + L"\\000000\\height.raw"));
    WIN32_FIND_DATAW found{};
    // The "*" pattern also matches '.', so this only proves that the backup folder exists.
    const HANDLE search = FindFirstFileW((map + L"\\_revizer_backup\\*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);

    MapDocument reloaded;
    std::wstring message;
    ASSERT_TRUE(LoadMap(reloaded, map, message));
    // A height above zero after reloading shows the brush stroke reached the disk.
    EXPECT_GT(reloaded.HighestTerrainHeight(), 0.0f);
}

TEST(MapCommands, FailedOpenLeavesNoMapAndTheErrorOnTheStatusLine) {
    TempFolder folder;
    auto app = std::make_unique<EditorApp>();
    app->JobPath = folder / L"x.job";
    app->MapLibrary.push_back({MakeMap(folder, L"meadow"), L"meadow"});
    // A library row whose folder does not exist.
    app->MapLibrary.push_back({folder / L"nothing here", L"nothing here"});
    ASSERT_TRUE(app->OpenLibraryMap(0));
    EXPECT_FALSE(app->OpenLibraryMap(1));
    // A failed open after a successful one leaves no map at all rather than keeping meadow open.
    EXPECT_TRUE(app->Document.folderPath.empty());
    EXPECT_FALSE(app->StatusText.empty());
    EXPECT_EQ(app->StatusText.find(L"Geladen"), std::wstring::npos);
}

// --- The real program ---

// Looks for a visible window of the program on every pass of the wait. (Wine tells other
// processes when windows are created, not when they are shown, so this is looked at.)
struct WindowWatch {
    bool seen = false;
    HWND visible = nullptr;
    // Each pass overwrites `visible`, so it holds the last visible window found on the latest
    // pass; `seen` never resets.
    void operator()(DWORD processId) {
        for (HWND window : test::TopLevelWindowsOf(processId)) {
            if (IsWindowVisible(window)) {
                seen = true;
                visible = window;
            }
        }
    }
};

TEST(DivozeMapEditorJob, RunsHeadlessWithoutTouchingTheSettings) {
    TempFolder folder;
    const std::wstring exe = CopyEditor(folder.Path());
    const std::string legacy = "[Project]\r\nMapRoot=Q:\\legacy\r\n";
    ASSERT_TRUE(WriteFileBytes(folder / L"RevizerMapStudio.ini", legacy));
    ASSERT_TRUE(WriteFileBytes(folder / L"comments.job", "# nothing\r\n\r\n"));

    WindowWatch watch;
    // Passing std::ref lets the std::function call this watch object. A copy would be stored
    // instead and `seen` here would stay false. "--JOB" in capitals is still taken as the job
    // switch.
    const EditorRun run = RunEditor(exe, L"--JOB \"" + (folder / L"comments.job") + L"\"", std::ref(watch));
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_FALSE(watch.seen);
    EXPECT_EQ(ReadFileBytes(folder / L"comments.job.result.json"), "{\"ok\":true,\"steps\":[]}\n");
    // The settings are read (the legacy file takes the current name) but never written.
    EXPECT_FALSE(FileExists(folder / L"RevizerMapStudio.ini"));
    // The current-name file holds the legacy bytes exactly, CR LF included.
    EXPECT_EQ(ReadFileBytes(folder / L"DivozeMapEditor.ini"), legacy);

    // A missing job still gets its result file beside the job path and exits 2.
    const EditorRun missing = RunEditor(exe, L"--job \"" + (folder / L"missing.job") + L"\"");
    EXPECT_EQ(missing.exitCode, 2u);
    EXPECT_EQ(ReadFileBytes(folder / L"missing.job.result.json"),
              "{\"ok\":false,\"steps\":[{\"step\":\"job\",\"ok\":false,\"error\":\"Job file is empty or unreadable: " +
                  JsonPath(folder / L"missing.job") + "\"}]}\n");
    // A failed run leaves the settings untouched as well.
    EXPECT_EQ(ReadFileBytes(folder / L"DivozeMapEditor.ini"), legacy);
}

// A copy of the editor beside a demo asset root, and what the valley map holds.
class DemoValleyJob : public testing::Test {
protected:
    void SetUp() override {
        std::wstring message;
        ASSERT_TRUE(WriteDemoAssetRoot(root, message)) << Utf8(message);
        MapDocument document;
        ASSERT_TRUE(LoadMap(document, map, message));
        // Every GR2 model, tree and effect the valley places loads, once per property id.
        AssetCatalogue catalogue;
        // The catalogue is loaded the same way the other tests load it, so its model paths decide
        // which objects count as models.
        ASSERT_TRUE(catalogue.Load(root, folder / L"catalogue\\DivozeFavorites.txt", message, false));
        std::set<std::uint32_t> modelIds;
        // Deleted objects are skipped, as are objects whose entry has no model, tree or effect
        // extension. The set counts each property id once, so two placements of one model count as
        // one.
        for (const MapObject& object : document.placedObjects) {
            const AssetEntry* entry = catalogue.FindById(object.propertyId);
            const std::wstring path = entry != nullptr ? ToLowerCase(entry->modelPath) : std::wstring();
            // The last four characters, lower-cased; a path of four characters or fewer has none.
            const std::wstring extension = path.size() > 4 ? path.substr(path.size() - 4) : std::wstring();
            if (!object.deleted && (extension == L".gr2" || extension == L".spt" || extension == L".mse")) {
                modelIds.insert(object.propertyId);
            }
        }
        EXPECT_FALSE(modelIds.empty());
        // The step object a successful map line must produce, built from the map's object count
        // and the distinct model ids.
        mapStep = "{\"step\":\"map\",\"path\":\"" + JsonPath(map) +
                  "\",\"objects\":" + std::to_string(document.TotalObjectCount()) +
                  ",\"models\":" + std::to_string(modelIds.size()) + ",\"ok\":true}";
    }

    TempFolder folder;
    // Members are initialized in declaration order, and exe and root use folder, so folder must
    // stay declared first.
    const std::wstring exe = CopyEditor(folder.Path());
    const std::wstring root = folder / L"vira work";
    const std::wstring map = root + L"\\" + kDemoValleyMap;
    std::string mapStep;  // the result's step object of a successful "map" line
};

TEST_F(DemoValleyJob, MapAndSaveLeaveTheMapAsItWas) {
    const std::string before = ReadFileBytes(map + L"\\000000\\height.raw");

    const std::wstring job = folder / L"valley.job";
    const std::wstring result = folder / L"results\\valley.json";
    // A stale result file that the run must replace whole.
    ASSERT_TRUE(WriteFileBytes(result, "stale"));
    // Two saves surround a render. Both report no changes, so the render does not alter the map.
    ASSERT_TRUE(WriteFileBytes(job, "result=" + Utf8(result) + "\r\nassets=" + Utf8(root) + "\r\nmap=" + Utf8(map) +
                                        "\r\nsave=1\r\nrender=" + Utf8(folder / L"top.png") +
                                        "|256|256|top|0|0|0|0|0\r\nsave=1\r\n"));
    WindowWatch watch;
    const EditorRun run = RunEditor(exe, L"--job \"" + job + L"\"", std::ref(watch));
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_FALSE(watch.seen);
    EXPECT_EQ(ReadFileBytes(result),
              "{\"ok\":true,\"map\":\"demo_valley\",\"steps\":[" + mapStep +
                  ",{\"step\":\"save\",\"ok\":true,\"message\":\"No changes to save.\"},"
                  "{\"step\":\"render\",\"file\":\"" +
                  JsonPath(folder / L"top.png") +
                  "\",\"view\":\"top\",\"ok\":true},{\"step\":\"save\",\"ok\":true,\"message\":\"No changes to "
                  "save.\"}]}\n");
    // The height file keeps its exact bytes through the whole job.
    EXPECT_EQ(ReadFileBytes(map + L"\\000000\\height.raw"), before);
    EXPECT_TRUE(FileExists(folder / L"top.png"));
    // A job creates no settings file.
    EXPECT_FALSE(FileExists(folder / L"DivozeMapEditor.ini"));
}

TEST_F(DemoValleyJob, UnknownPropertyIdsAreCountedAsFailedModels) {
    MapDocument document;
    std::wstring message;
    ASSERT_TRUE(LoadMap(document, map, message));
    const int objects = document.TotalObjectCount();
    // Two placements of one property id the catalogue does not hold, saved to the map before the
    // job runs.
    document.PlaceObject(424242, 3000.0f, 3000.0f, 0.0f);
    document.PlaceObject(424242, 3500.0f, 3000.0f, 0.0f);
    ASSERT_TRUE(SaveMap(document, message)) << Utf8(message);

    const std::wstring job = folder / L"unknown.job";
    ASSERT_TRUE(WriteFileBytes(job, "assets=" + Utf8(root) + "\nmap=" + Utf8(map) + "\n"));
    const EditorRun run = RunEditor(exe, L"--job \"" + job + L"\"");
    EXPECT_EQ(run.exitCode, 0u);
    std::string expected = mapStep;
    // The objects count in the expected step is raised by 2.
    expected.replace(expected.find("\"objects\":"), std::string("\"objects\":").size() + std::to_string(objects).size(),
                     "\"objects\":" + std::to_string(objects + 2));
    // models_failed 1 goes in before "ok": both placements share one id and count as one failed
    // model.
    expected.replace(expected.find(",\"ok\":true}"), 0, ",\"models_failed\":1");
    EXPECT_EQ(ReadFileBytes(job + L".result.json"),
              "{\"ok\":true,\"map\":\"demo_valley\",\"steps\":[" + expected + "]}\n");
}

// Capture mode with a map named in another letter case: the whole scene on the eighth frame
// and the quick report of what the scene cache loaded.
TEST_F(DemoValleyJob, CaptureOpensTheNamedMapWithItsWholeScene) {
    // Settings naming the demo root, so capture mode finds the map by name.
    ASSERT_TRUE(WriteFileBytes(folder / L"DivozeMapEditor.ini", "[Project]\r\nMapRoot=" + Utf8(root) + "\r\n"));
    // The reports go beside the capture, into a folder that must exist.
    ASSERT_TRUE(CreateDirectoryW((folder / L"capture").c_str(), nullptr));
    const std::wstring capture = folder / L"capture\\valley.png";
    const EditorRun run =
        test::RunEditorWithVariables(exe, {
                                              {L"REVIZER_CAPTURE_UI", capture},
                                              {L"REVIZER_CAPTURE_MAP", L"DEMO_Valley"},
                                              {L"REVIZER_CAPTURE_QUICK", L""},
                                              {L"REVIZER_CAPTURE_CAMERA", L"26000 27000 9000 0.3 -0.8"},
                                          });
    EXPECT_EQ(run.exitCode, 0u);

    MapDocument document;
    std::wstring message;
    ASSERT_TRUE(LoadMap(document, map, message));
    // The report lies beside the capture, at its path plus ".map.txt".
    const std::string report = ReadFileBytes(capture + L".map.txt");
    // Written by start-up in text mode: lines end in CR LF.
    EXPECT_EQ(report.rfind("loaded_models=3\r\nfailed_or_missing_properties=0\r\nobjects=" +
                               std::to_string(document.TotalObjectCount()) + "\r\n",
                           0),
              0u)
        << report;
    for (std::uint32_t id : {kDemoHouseId, kDemoTowerId, kDemoRockId}) {
        EXPECT_NE(report.find("model_" + std::to_string(id) + "_triangles="), std::string::npos) << id;
    }

    test::Picture picture;
    ASSERT_TRUE(test::ReadPng(capture, picture));
    ASSERT_EQ(picture.width, 1440);
    const std::wstring small = folder / L"capture\\valley_small.png";
    // The capture is shrunk by 6, from 1440 to 240 pixels wide, before it is compared with the
    // stored picture.
    ASSERT_TRUE(test::WritePng(small, test::ShrinkPicture(picture, 6)));
    test::ExpectMatchesGolden(small, "capture_demo_valley", 12, 0.03);
}

// An asset root on a file server: the editor loads every model and draws the same picture as
// from the same folder under a drive letter.
TEST(DivozeMapEditorJobOnAShare, LoadsEveryModelAndDrawsTheSamePictureAsUnderADriveLetter) {
    std::optional<test::TestShare> share = test::TestShare::Open();
    // Without a share the test is skipped, not failed.
    if (!share) GTEST_SKIP() << "no test share";
    std::wstring message;
    ASSERT_TRUE(WriteDemoAssetRoot(share->Local() + L"\\vira work", message)) << Utf8(message);
    TempFolder folder;
    const std::wstring exe = CopyEditor(folder.Path());

    // Runs one orbit render job on the given root. It returns the result with the map and picture
    // paths replaced by <path>, so results from the two roots can be compared.
    auto run = [&](const std::wstring& root, const std::wstring& name, std::string& picture) {
        const std::wstring job = folder / (name + L".job");
        const std::wstring png = folder / (name + L".png");
        const std::wstring map = root + L"\\" + kDemoValleyMap;
        EXPECT_TRUE(WriteFileBytes(job, "assets=" + Utf8(root) + "\nmap=" + Utf8(map) + "\nrender=" + Utf8(png) +
                                            "|256|256|orbit|25600|25600|6000|0.6|0.3\n"));
        const EditorRun editor = RunEditor(exe, L"--job \"" + job + L"\"");
        EXPECT_EQ(editor.exitCode, 0u);
        picture = ReadFileBytes(png);
        std::string result = ReadFileBytes(job + L".result.json");
        for (const std::string& path : {JsonPath(map), JsonPath(png)}) {
            // Only the first occurrence is replaced; each path appears once in the result.
            result.replace(result.find(path), path.size(), "<path>");
        }
        return result;
    };
    std::string localPicture;
    std::string networkPicture;
    const std::string local = run(share->Local() + L"\\vira work", L"local", localPicture);
    const std::string network = run(share->Network() + L"\\vira work", L"network", networkPicture);
    // There must be a models count, not zero, and no failed models.
    EXPECT_NE(local.find("\"models\":"), std::string::npos) << local;
    EXPECT_EQ(local.find("\"models\":0"), std::string::npos) << local;
    EXPECT_EQ(local.find("models_failed"), std::string::npos) << local;
    EXPECT_EQ(network, local);
    EXPECT_FALSE(localPicture.empty());
    // The two PNG files must be byte for byte equal.
    EXPECT_TRUE(networkPicture == localPicture);
}

TEST(DivozeMapEditorJob, RenderBeforeMapEndsTheRun) {
    TempFolder folder;
    const std::wstring exe = CopyEditor(folder.Path());
    const std::wstring job = folder / L"render.job";
    // The render line comes before the map line, so the run fails at once and the map never loads.
    ASSERT_TRUE(WriteFileBytes(job, "render=" + Utf8(folder / L"a.png") +
                                        "|64|64|top|0|0|0|0|0\nmap=" + Utf8(MakeMap(folder, L"meadow")) + "\n"));
    const EditorRun run = RunEditor(exe, L"--job \"" + job + L"\"");
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_EQ(ReadFileBytes(job + L".result.json"),
              "{\"ok\":false,\"steps\":[{\"step\":\"render\",\"ok\":false,\"error\":\"No map loaded for this "
              "step.\"}]}\n");
}

TEST(DivozeMapEditorJob, WindowedRunMovesTheLegacySettingsAndWritesThemWhenClosed) {
    TempFolder folder;
    const std::wstring exe = CopyEditor(folder.Path());
    // A legacy file holding a brush value of 99.
    ASSERT_TRUE(WriteFileBytes(folder / L"RevizerMapStudio.ini",
                               "[Project]\r\nMapRoot=Q:\\legacy\r\n[Brush]\r\nNoiseHoles=99\r\n"));
    // The same watch that finds no window in a job finds the editor's and closes it.
    WindowWatch watch;
    bool closeSent = false;
    const EditorRun run = RunEditor(exe, L"", [&](DWORD processId) {
        watch(processId);
        // WM_CLOSE is posted once, to the visible window found on the latest pass.
        if (watch.seen && !closeSent) closeSent = PostMessageW(watch.visible, WM_CLOSE, 0, 0) != FALSE;
    });
    EXPECT_TRUE(closeSent);
    EXPECT_EQ(run.exitCode, 0u);
    // The legacy file is gone after the run.
    EXPECT_FALSE(FileExists(folder / L"RevizerMapStudio.ini"));
    const std::wstring ini = folder / L"DivozeMapEditor.ini";
    wchar_t value[64] = {};
    GetPrivateProfileStringW(L"Project", L"MapRoot", L"", value, 64, ini.c_str());
    EXPECT_STREQ(value, L"Q:\\legacy");
    GetPrivateProfileStringW(L"Brush", L"NoiseHoles", L"", value, 64, ini.c_str());
    // The written brush value is 32, not the legacy 99.
    EXPECT_STREQ(value, L"32");
    GetPrivateProfileStringW(L"UI", L"Language", L"", value, 64, ini.c_str());
    EXPECT_STREQ(value, L"en");
}

// The console program's render-asset against the real editor: a model with its triangles,
// and a tree without them.
TEST_F(DemoValleyJob, RenderAssetOfAModelAndATreeThroughTheConsoleProgram) {
    AssetCatalogue catalogue;
    std::wstring message;
    ASSERT_TRUE(catalogue.Load(root, folder / L"catalogue\\DivozeFavorites.txt", message, false));
    const AssetEntry* model = nullptr;
    const AssetEntry* tree = nullptr;
    // The first entry with a .gr2 model and the first with a .spt model; both are required below.
    for (const AssetEntry& entry : catalogue.entries) {
        const std::wstring path = ToLowerCase(entry.modelPath);
        if (model == nullptr && path.size() > 4 && path.substr(path.size() - 4) == L".gr2") model = &entry;
        if (tree == nullptr && path.size() > 4 && path.substr(path.size() - 4) == L".spt") tree = &entry;
    }
    ASSERT_NE(model, nullptr);
    ASSERT_NE(tree, nullptr);
    const auto render = [&](std::uint32_t id, const std::wstring& picture) {
        return test::RunConsoleProgram(test::CliBuildPath(),
                                       {L"render-asset", std::to_wstring(id), L"--out", picture, L"--size", L"96x64",
                                        L"--editor", exe, L"--assets", root, L"--compact"},
                                       folder.Path());
    };
    // Drawn: not every pixel keeps the clear colour.
    const auto expectDrawn = [](const std::wstring& path) {
        test::Picture picture;
        ASSERT_TRUE(test::ReadPng(path, picture));
        EXPECT_EQ(picture.width, 96);
        EXPECT_EQ(picture.height, 64);
        int drawn = 0;
        // Compares the low 24 bits of each pixel with the clear colour, ignoring alpha. More than
        // 20 differing pixels count as drawn.
        for (const std::uint32_t pixel : picture.pixels) drawn += (pixel & 0xFFFFFFu) != 0x262C36u ? 1 : 0;
        EXPECT_GT(drawn, 20);
    };

    const std::wstring modelPicture = folder / L"pictures\\model.png";
    const test::ConsoleRun modelRun = render(model->id, modelPicture);
    EXPECT_EQ(modelRun.exitCode, 0u) << modelRun.output;
    // The model's step must carry a triangles field right after its type.
    const std::string modelStep = "{\"step\":\"asset\",\"id\":" + std::to_string(model->id) + ",\"name\":\"" +
                                  Utf8(model->name) + "\",\"type\":\"" + Utf8(model->type) + "\",\"triangles\":";
    EXPECT_NE(modelRun.output.find(modelStep), std::string::npos) << modelRun.output;
    EXPECT_NE(modelRun.output.find("\"radius_m\":"), std::string::npos) << modelRun.output;
    expectDrawn(modelPicture);

    const std::wstring treePicture = folder / L"pictures\\tree.png";
    const test::ConsoleRun treeRun = render(tree->id, treePicture);
    EXPECT_EQ(treeRun.exitCode, 0u) << treeRun.output;
    EXPECT_NE(treeRun.output.find("\"name\":\"" + Utf8(tree->name) + "\",\"type\":\"" + Utf8(tree->type) +
                                  "\",\"radius_m\":"),
              std::string::npos)
        << treeRun.output;
    // A tree's step has no triangles field at all.
    EXPECT_EQ(treeRun.output.find("\"triangles\""), std::string::npos) << treeRun.output;
    expectDrawn(treePicture);
}

// bake-shadows against the real editor: every sector baked, then saved as the two files.
TEST_F(DemoValleyJob, BakeShadowsThroughTheConsoleProgramWritesEverySector) {
    MapDocument document;
    std::wstring message;
    ASSERT_TRUE(LoadMap(document, map, message));
    const test::ConsoleRun run = test::RunConsoleProgram(
        test::CliBuildPath(), {L"bake-shadows", map, L"--editor", exe, L"--assets", root, L"--compact"}, folder.Path());
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    const std::string shadowStep =
        "{\"step\":\"shadows\",\"sectors\":" + std::to_string(document.PresentSectorCount()) + ",\"ok\":true";
    // The output must start with the wrapper, then the map step, then the shadow step counting
    // every present sector.
    EXPECT_EQ(
        run.output.rfind(
            "{\"ok\":true,\"job\":{\"ok\":true,\"map\":\"demo_valley\",\"steps\":[" + mapStep + "," + shadowStep, 0),
        0u)
        << run.output;
    EXPECT_NE(run.output.find("{\"step\":\"save\",\"ok\":true"), std::string::npos) << run.output;
    for (const Sector& sector : document.sectorGrid) {
        // Only sectors with height data get shadow files, each of a fixed size.
        if (!sector.heightPresent) continue;
        EXPECT_EQ(ReadFileBytes(sector.sectorFolder + L"\\shadowmap.raw").size(), 131072u);
        EXPECT_EQ(ReadFileBytes(sector.sectorFolder + L"\\shadowmap.dds").size(), 131200u);
    }
    EXPECT_FALSE(FileExists(folder / L"DivozeMapEditor.ini"));
}

// The console program's four picture commands, one after another on one map against the
// real editor: each starts it with its job and embeds the job's result in its own.
TEST_F(DemoValleyJob, FourPictureCommandsOfTheConsoleProgram) {
    // The words are taken by value, so the shared options are appended to this call's copy only.
    const auto cli = [&](std::vector<std::wstring> words) {
        words.insert(words.end(), {L"--editor", exe, L"--assets", root, L"--compact"});
        return test::RunConsoleProgram(test::CliBuildPath(), words, folder.Path());
    };
    const auto expectPicture = [](const std::wstring& path, int width, int height) {
        test::Picture picture;
        ASSERT_TRUE(test::ReadPng(path, picture)) << Utf8(path);
        EXPECT_EQ(picture.width, width);
        EXPECT_EQ(picture.height, height);
        int drawn = 0;
        for (const std::uint32_t pixel : picture.pixels) drawn += (pixel & 0xFFFFFFu) != 0x262C36u ? 1 : 0;
        EXPECT_GT(drawn, 20);
    };
    // Each command wraps its job's result in its own object, and both must report ok.
    const std::string jobStart = "{\"ok\":true,\"job\":{\"ok\":true,";

    const std::wstring top = folder / L"pictures\\top.png";
    const test::ConsoleRun render = cli({L"render", map, L"--out", top, L"--size", L"128x96"});
    EXPECT_EQ(render.exitCode, 0u) << render.output;
    EXPECT_EQ(render.output.rfind(jobStart + "\"map\":\"demo_valley\",\"steps\":[" + mapStep +
                                      ",{\"step\":\"render\",\"file\":\"" + JsonPath(top) +
                                      "\",\"view\":\"top\",\"ok\":true}]}",
                                  0),
              0u)
        << render.output;
    expectPicture(top, 128, 96);

    const std::wstring house = folder / L"pictures\\house.png";
    const test::ConsoleRun asset =
        cli({L"render-asset", std::to_wstring(kDemoHouseId), L"--out", house, L"--size", L"64x48"});
    EXPECT_EQ(asset.exitCode, 0u) << asset.output;
    EXPECT_EQ(
        asset.output.rfind(jobStart + "\"steps\":[{\"step\":\"asset\",\"id\":" + std::to_string(kDemoHouseId) + ",", 0),
        0u)
        << asset.output;
    expectPicture(house, 64, 48);

    const test::ConsoleRun bake = cli({L"bake-shadows", map});
    EXPECT_EQ(bake.exitCode, 0u) << bake.output;
    EXPECT_NE(bake.output.find(",{\"step\":\"save\",\"ok\":true"), std::string::npos) << bake.output;

    const std::wstring images = folder / L"images";
    // The minimaps command writes into a subfolder named after the map, here images\demo_valley.
    const test::ConsoleRun minimaps = cli({L"minimaps", map, L"--out", images, L"--edge", L"512"});
    EXPECT_EQ(minimaps.exitCode, 0u) << minimaps.output;
    EXPECT_TRUE(FileExists(images + L"\\demo_valley\\atlas.dds"));
    EXPECT_NE(minimaps.output.find(",{\"step\":\"minimaps\",\"folder\":\"" + JsonPath(images + L"\\demo_valley") +
                                   "\",\"ok\":true"),
              std::string::npos)
        << minimaps.output;
}

}  // namespace
}  // namespace qor
