#pragma once
// One start of the real editor in capture mode, isolated in a run folder of its own: a copy of
// the program with its DLLs, its own settings file naming the capture data root (shared and
// read-only, or a fresh copy with its maps where the scenario writes into it) and the capture
// path inside the folder. The run proves it changed nothing outside
// its folder by hashing the data root and the user files beside the built program.

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/editor/app/EditorProgramFixture.h"
#include "tests/editor/capture/ReportKeys.h"
#include "tests/editor/view/MapViewFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor::test {

// The capture data root of this test run: the one CTest generated (DIVOZE_CAPTURE_ROOT), else
// one written once per test process into a temporary folder.
const std::wstring& CaptureDataRoot();

// A report of "key=value" lines. Keys may repeat; lines without "=" are kept apart.
struct ScenarioReport {
    bool exists = false;
    std::string text;
    std::vector<std::pair<std::string, std::string>> entries;  // in file order
    std::vector<std::string> freeLines;
    std::vector<std::string> lines;  // every line, in file order

    // Every value of the key, in file order.
    std::vector<std::string> Values(const std::string& key) const;
};
ScenarioReport ReadScenarioReport(const std::wstring& path);
// A report of that text, as if read from an existing file.
ScenarioReport ParseScenarioReport(std::string text);

// Asserts the report at `path` exists and holds exactly its keys in order, with the answers the
// test expects (ReportKeys.h); prints the report when anything fails.
ScenarioReport ExpectReportAt(const std::wstring& path, const ReportKeys& keys, const ExpectedAnswers& answers = {});

// Path, size and a 64-bit FNV-1a hash of the bytes of every file under a folder.
using FolderHashes = std::map<std::wstring, std::pair<std::uint64_t, std::uint64_t>>;
FolderHashes HashFolder(const std::wstring& folder);

struct ScenarioSpec {
    EnvironmentVariables variables;  // besides REVIZER_CAPTURE_UI and REVIZER_CAPTURE_MAP
    std::wstring map;                // folder name of the map to open; empty: none
    std::wstring arguments;          // the command line after the program's path
    // The editor runs under this test as its debugger, which collects the scenarios that start-up
    // announces as it runs them ("capture scenario <name>" debug strings).
    bool watchScenarios = false;
    // The scenario writes into its asset root or saves maps: it gets a fresh copy of the root
    // in the run folder instead of the shared one.
    bool copyRoot = false;
    // The capture path lies in the run folder itself, beside the program and its settings file,
    // as the scenarios that save maps or fixtures require; else in its "capture" subfolder.
    bool captureBesideProgram = false;
};

class ScenarioRun {
public:
    explicit ScenarioRun(ScenarioSpec spec);
    // After a failure the capture folder (reports and pictures) is kept in the current folder
    // under the test's name.
    ~ScenarioRun();
    ScenarioRun(const ScenarioRun&) = delete;
    ScenarioRun& operator=(const ScenarioRun&) = delete;

    // One more variable for the run, for values that name files in the run folder.
    void AddVariable(const wchar_t* name, std::wstring value) { spec_.variables.push_back({name, std::move(value)}); }

    void SetArguments(std::wstring arguments) { spec_.arguments = std::move(arguments); }

    // Starts the editor and waits for it, four minutes at most (then it is ended and the test
    // fails); checks exit code 0 and that nothing outside the run folder changed.
    void Run();

    const std::wstring& Folder() const { return folder_.Path(); }
    // The scenarios announced, in order (with watchScenarios).
    const std::vector<std::string>& Scenarios() const { return scenarios_; }
    const std::wstring& CapturePath() const { return capture_; }
    const std::wstring& MapRoot() const { return mapRoot_; }
    // The report or picture at the capture path followed by `suffix`.
    std::wstring Beside(const std::wstring& suffix) const { return capture_ + suffix; }

    // Asserts the report exists and holds exactly its keys in order, with the answers the test
    // expects (ReportKeys.h); prints the report when anything fails.
    ScenarioReport ExpectReport(const std::wstring& suffix, const ReportKeys& keys,
                                const ExpectedAnswers& answers = {}) const;
    // Asserts the picture exists, loads and has the size; returns it (empty when it failed).
    Picture ExpectPicture(const std::wstring& path, int width, int height) const;

private:
    ScenarioSpec spec_;
    TempFolder folder_;
    std::wstring exe_;
    std::wstring capture_;
    std::wstring mapRoot_;
    std::vector<std::string> scenarios_;
};

}  // namespace qor::test
