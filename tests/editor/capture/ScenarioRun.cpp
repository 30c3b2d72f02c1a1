/*
 * Starts the built editor as a separate process from a temporary folder of its own, passes its
 * capture settings through environment variables, and checks what it leaves behind. The
 * ScenarioRun constructor copies the editor and writes its ini; Run then sets the variables, runs
 * the program to its end (as a debuggee when the scenario names it prints are wanted), and fails
 * the test on a nonzero exit code, a changed capture data root, or a changed user file beside the
 * built program that names this run's folder. Reports are split into key/value entries and free
 * lines, and on failure the destructor keeps the capture output in the working folder.
 */
#include "tests/editor/capture/ScenarioRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

#include "assets/WideText.h"
#include "core/UserFiles.h"
#include "demo/CaptureAssetRoot.h"

namespace qor::test {

namespace fs = std::filesystem;

namespace {

// XORs in each byte, then multiplies, with the product wrapping modulo 2^64; equal bytes always
// give equal hashes, so together with the size it shows whether a file changed.
std::uint64_t Fnv1a64(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
    return hash;
}

// The user files beside the built program: a run that wrote its settings or favourites there
// instead of beside its own copy would change them. A missing file hashes as size and hash 0.
FolderHashes HashProgramUserFiles() {
    // Both the current and the legacy name of each user file kind are hashed, so a write under
    // either name is seen.
    const std::wstring exe = EditorBuildPath();
    const std::wstring folder = exe.substr(0, exe.find_last_of(L'\\'));
    FolderHashes hashes;
    for (int kind = 0; kind < kUserFileKindCount; ++kind) {
        for (const wchar_t* name : {UserFileCurrentName(static_cast<UserFileKind>(kind)),
                                    UserFileLegacyName(static_cast<UserFileKind>(kind))}) {
            const std::wstring path = folder + L"\\" + name;
            const std::string bytes = FileExists(path) ? ReadFileBytes(path) : std::string();
            // A missing file maps to {0, 0}, so the path is still in the map and a file that
            // appears or vanishes shows as a changed hash, not as added or removed.
            hashes[path] = {bytes.size(), FileExists(path) ? Fnv1a64(bytes) : 0};
        }
    }
    return hashes;
}

void ExpectSameFiles(const FolderHashes& before, const FolderHashes& after, const std::wstring& what) {
    // Files are compared by path, size and hash; the walk below only builds the failure message.
    if (before == after) return;
    std::string changed;
    for (const auto& [path, hash] : after) {
        const auto old = before.find(path);
        if (old == before.end()) changed += "  added " + WideToUtf8(path) + "\n";
        else if (old->second != hash) changed += "  changed " + WideToUtf8(path) + "\n";
    }
    for (const auto& [path, hash] : before) {
        if (after.count(path) == 0) changed += "  removed " + WideToUtf8(path) + "\n";
    }
    ADD_FAILURE() << "the run changed files outside its folder (" << WideToUtf8(what) << "):\n" << changed;
}

// The user files beside the built program that this run changed. The in-process editor tests
// beside it write the same files while runs go on side by side, so a change counts as this
// run's only when the new bytes name the run's own folder (every such file holds the asset
// root, which lies in that folder), in UTF-8 or UTF-16.
void ExpectProgramUserFilesKept(const FolderHashes& before, const std::wstring& runFolder) {
    const FolderHashes after = HashProgramUserFiles();
    // Only the last path component is searched for, because a user file holds the asset root,
    // which lies below this folder.
    const std::wstring name = runFolder.substr(runFolder.find_last_of(L'\\') + 1);
    const std::string narrow = WideToUtf8(name);
    // The same name as the raw bytes of its wchar_t string, which is how it appears in a UTF-16
    // file.
    const std::string wide(reinterpret_cast<const char*>(name.data()), name.size() * sizeof(wchar_t));
    // Starts from the old hashes and takes over only the changes that name this run, so changes
    // made by runs side by side are ignored and ExpectSameFiles fails only on this run's own.
    FolderHashes ours = before;
    for (const auto& [path, hash] : after) {
        const auto old = before.find(path);
        if (old != before.end() && old->second == hash) continue;
        const std::string bytes = FileExists(path) ? ReadFileBytes(path) : std::string();
        if (bytes.find(narrow) != std::string::npos || bytes.find(wide) != std::string::npos) ours[path] = hash;
    }
    ExpectSameFiles(before, ours, L"user files beside the built program");
}

// Runs the program until it ends, four minutes at most (then it is ended and the test fails):
// a loaded machine running many starts side by side slows each a lot. With `strings` the
// program runs as this thread's debuggee, and its debug strings are collected. Its exit code.
DWORD RunUntilEnd(const std::wstring& exe, const std::wstring& arguments, std::vector<std::string>* strings) {
    // The program path is quoted so that a folder with spaces stays one argument.
    std::wstring line = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, strings ? DEBUG_ONLY_THIS_PROCESS : 0, nullptr,
                        nullptr, &startup, &process)) {
        ADD_FAILURE() << "cannot start the editor, error " << GetLastError();
        return 1;
    }
    // 240000 ms, the four minutes; GetTickCount64 does not wrap within a run.
    const ULONGLONG deadline = GetTickCount64() + 240000;
    bool ended = false;
    // Called on every idle poll; it terminates the program once with exit code 99, and the loops
    // below then end as for any exit.
    const auto endWhenLate = [&] {
        if (ended || GetTickCount64() <= deadline) return;
        ended = true;
        ADD_FAILURE() << "the editor did not end";
        TerminateProcess(process.hProcess, 99);
    };
    DWORD exitCode = 1;
    while (strings == nullptr && WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT) endWhenLate();
    if (strings == nullptr) GetExitCodeProcess(process.hProcess, &exitCode);
    for (bool running = strings != nullptr; running;) {
        DEBUG_EVENT event{};
        // The 100 ms timeout lets the deadline be checked while the program prints nothing.
        if (!WaitForDebugEvent(&event, 100)) {
            endWhenLate();
            continue;
        }
        DWORD continuation = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
            case OUTPUT_DEBUG_STRING_EVENT: {
                const OUTPUT_DEBUG_STRING_INFO& info = event.u.DebugString;
                // Only ANSI strings are read; a Unicode debug string is passed over and not
                // collected.
                std::string text(info.nDebugStringLength, '\0');
                SIZE_T read = 0;
                if (!info.fUnicode && ReadProcessMemory(process.hProcess, info.lpDebugStringData, text.data(),
                                                        text.size(), &read)) {
                    // Keeps the bytes up to the first NUL, or every byte read if there is none: a
                    // length of 12 whose last byte is the terminator leaves 11 characters.
                    text.resize(std::min<std::size_t>(read, text.find('\0')));
                    strings->push_back(text);
                }
                break;
            }
            case EXCEPTION_DEBUG_EVENT:
                // The loader's first breakpoint is ours; every other exception is the program's.
                if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
                    // Passing other exceptions on as unhandled lets the program's own handlers see
                    // them, so a crash ends the program with its own exit code.
                    continuation = DBG_EXCEPTION_NOT_HANDLED;
                }
                break;
            case CREATE_PROCESS_DEBUG_EVENT:
                // The debugger owns these image file handles and must close them, or they stay
                // open for as long as this process runs.
                if (event.u.CreateProcessInfo.hFile != nullptr) CloseHandle(event.u.CreateProcessInfo.hFile);
                break;
            case LOAD_DLL_DEBUG_EVENT:
                if (event.u.LoadDll.hFile != nullptr) CloseHandle(event.u.LoadDll.hFile);
                break;
            case EXIT_PROCESS_DEBUG_EVENT:
                // In the debug path the exit code comes from this event, including the 99 of a
                // terminated program.
                exitCode = event.u.ExitProcess.dwExitCode;
                running = false;
                break;
            default: break;
        }
        // Every event must be continued, or the debuggee stays suspended.
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, continuation);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

}  // namespace

const std::wstring& CaptureDataRoot() {
    // A static local, so the root is chosen and, when needed, written once per test process.
    static const std::wstring root = [] {
        wchar_t value[MAX_PATH] = {};
        const DWORD length = GetEnvironmentVariableW(L"DIVOZE_CAPTURE_ROOT", value, MAX_PATH);
        // The environment's folder is used only when it fits the buffer and exists; forward
        // slashes become backslashes so that paths built with "\\" match it.
        if (length > 0 && length < MAX_PATH && fs::is_directory(fs::path(value))) {
            std::wstring root(value);
            std::replace(root.begin(), root.end(), L'/', L'\\');
            return root;
        }
        // Run by hand, outside CTest: a root of this process's own, removed at its end.
        static TempFolder own;
        std::wstring message;
        const std::wstring folder = own / L"capture root";
        if (!WriteCaptureAssetRoot(folder, message)) ADD_FAILURE() << WideToUtf8(message);
        return folder;
    }();
    return root;
}

std::vector<std::string> ScenarioReport::Values(const std::string& key) const {
    std::vector<std::string> values;
    for (const auto& [k, v] : entries) {
        if (k == key) values.push_back(v);
    }
    return values;
}

// exists is set because a parsed text counts as a report; ReadScenarioReport overrides it from the
// file.
ScenarioReport ParseScenarioReport(std::string text) {
    ScenarioReport report;
    report.exists = true;
    report.text = std::move(text);
    std::istringstream lines(report.text);
    std::string line;
    while (std::getline(lines, line)) {
        // Drops the CR of CR LF endings, so "alpha=1\r" reads as value "1".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        report.lines.push_back(line);
        // Splits at the first '=' only, so the value may hold more: "total: 3; passed=1" gives key
        // "total: 3; passed" and value "passed=1" minus the key part, i.e. "1"; a line without '='
        // is a free line.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            report.freeLines.push_back(line);
        } else {
            report.entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        }
    }
    return report;
}

ScenarioReport ReadScenarioReport(const std::wstring& path) {
    ScenarioReport report = ParseScenarioReport(ReadFileBytes(path));
    // The file's existence decides, not whether any bytes were read, so an empty report file still
    // exists.
    report.exists = FileExists(path);
    return report;
}

FolderHashes HashFolder(const std::wstring& folder) {
    FolderHashes hashes;
    std::error_code error;
    // Any listing error ends the walk and fails the test, rather than hashing part of the folder
    // silently.
    for (fs::recursive_directory_iterator it(fs::path(folder), error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file()) continue;
        const std::string bytes = ReadFileBytes(it->path().wstring());
        hashes[it->path().wstring()] = {bytes.size(), Fnv1a64(bytes)};
    }
    if (error) ADD_FAILURE() << "cannot list " << WideToUtf8(folder);
    return hashes;
}

ScenarioRun::ScenarioRun(ScenarioSpec spec) : spec_(std::move(spec)) {
    // Each run gets its own copy of the editor, so its ini and the files it writes beside itself
    // stay in this run's folder.
    exe_ = CopyEditor(folder_.Path());
    EXPECT_TRUE(CreateDirectoryW((folder_ / L"capture").c_str(), nullptr));
    // With captureBesideProgram the shot and the reports named after it land in the run folder
    // itself, not in "capture".
    capture_ = spec_.captureBesideProgram ? folder_ / L"shot.png" : folder_ / L"capture\\shot.png";
    mapRoot_ = CaptureDataRoot();
    // A copied root lets a scenario change the map data without touching the shared root that Run
    // checks for changes.
    if (spec_.copyRoot) {
        mapRoot_ = folder_ / L"vira work";
        std::error_code error;
        fs::copy(fs::path(CaptureDataRoot()), fs::path(mapRoot_), fs::copy_options::recursive, error);
        EXPECT_FALSE(error) << "cannot copy the capture data root";
    }
    // The ini points the copied editor at the chosen map root.
    EXPECT_TRUE(WriteFileBytes(folder_ / L"DivozeMapEditor.ini", "[Project]\r\nMapRoot=" + WideToUtf8(mapRoot_) + "\r\n"));
}

ScenarioRun::~ScenarioRun() {
    // Output is kept only when the current test has failed.
    if (!::testing::Test::HasFailure()) return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return;
    std::error_code error;
    // Named "<suite>.<test>" in the working folder; an earlier copy of the same test is removed
    // first, and every error is ignored so that keeping never fails the test again.
    const fs::path kept = fs::current_path(error) / (std::string(test->test_suite_name()) + "." + test->name());
    fs::remove_all(kept, error);
    fs::copy(fs::path(folder_ / L"capture"), kept, fs::copy_options::recursive, error);
    if (spec_.captureBesideProgram) {
        // Reports and pictures beside the program: every file named after the capture path.
        const fs::path capture(capture_);
        fs::create_directories(kept, error);
        for (fs::directory_iterator it(capture.parent_path(), error), end; !error && it != end; it.increment(error)) {
            const std::wstring name = it->path().filename().wstring();
            if (name.rfind(capture.filename().wstring(), 0) == 0) {
                std::error_code copyError;
                fs::copy_file(it->path(), kept / name, copyError);
            }
        }
        // A listing error beside the program must not stop the ini from being copied below.
        error.clear();
    }
    fs::copy_file(fs::path(folder_ / L"DivozeMapEditor.ini"), kept / "DivozeMapEditor.ini", error);
}

void ScenarioRun::Run() {
    // Hashed before the environment is set, so every change after this belongs to the run or to
    // runs side by side.
    const FolderHashes rootBefore = HashFolder(CaptureDataRoot());
    const FolderHashes userBefore = HashProgramUserFiles();
    EnvironmentVariables variables = spec_.variables;
    // The client tree of the data root, unless the scenario names a folder of its own; the
    // folder need not exist.
    const bool clientNamed = std::any_of(variables.begin(), variables.end(), [](const auto& variable) {
        return std::wstring(variable.first) == L"DIVOZE_CAPTURE_CLIENT_ROOT";
    });
    if (!clientNamed) {
        variables.push_back({L"DIVOZE_CAPTURE_CLIENT_ROOT", mapRoot_ + L"\\" + kCaptureClientFolder});
    }
    variables.push_back({L"REVIZER_CAPTURE_UI", capture_});
    if (!spec_.map.empty()) variables.push_back({L"REVIZER_CAPTURE_MAP", spec_.map});
    // CreateProcessW is given no environment block, so the editor inherits these variables from
    // this process.
    for (const auto& [name, value] : variables) EXPECT_TRUE(SetEnvironmentVariableW(name, value.c_str()));
    DWORD exitCode = 1;
    if (spec_.watchScenarios) {
        std::vector<std::string> strings;
        exitCode = RunUntilEnd(exe_, spec_.arguments, &strings);
        const std::string prefix = "capture scenario ";
        // Debug strings that start with "capture scenario " name the scenarios the editor ran;
        // trailing line ends are cut so that the names compare exactly.
        for (std::string text : strings) {
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            if (text.rfind(prefix, 0) == 0) scenarios_.push_back(text.substr(prefix.size()));
        }
    } else {
        exitCode = RunUntilEnd(exe_, spec_.arguments, nullptr);
    }
    // Passing nullptr deletes each variable again, so none leaks into the next run in this
    // process.
    for (const auto& [name, value] : variables) SetEnvironmentVariableW(name, nullptr);
    EXPECT_EQ(exitCode, 0u);
    // The data root is compared against its own hashes from before the run, so any write into it
    // by the editor fails the test.
    ExpectSameFiles(rootBefore, HashFolder(CaptureDataRoot()), CaptureDataRoot());
    ExpectProgramUserFilesKept(userBefore, folder_.Path());
}

ScenarioReport ExpectReportAt(const std::wstring& path, const ReportKeys& keys, const ExpectedAnswers& answers) {
    const ScenarioReport report = ReadScenarioReport(path);
    // Without a report the key check is skipped, which would otherwise list every key as missing.
    if (!report.exists) {
        ADD_FAILURE() << "no report " << WideToUtf8(path);
        return report;
    }
    ExpectReportKeys(report, keys, answers);
    return report;
}

ScenarioReport ScenarioRun::ExpectReport(const std::wstring& suffix, const ReportKeys& keys,
                                         const ExpectedAnswers& answers) const {
    return ExpectReportAt(Beside(suffix), keys, answers);
}

Picture ScenarioRun::ExpectPicture(const std::wstring& path, int width, int height) const {
    Picture picture;
    if (!ReadPng(path, picture)) {
        ADD_FAILURE() << "no picture at " << WideToUtf8(path);
        // An unreadable picture fails once and returns an empty picture, without size checks.
        return {};
    }
    // Size mismatches fail the test but do not stop it, so every picture of a test is checked.
    EXPECT_EQ(picture.width, width) << WideToUtf8(path);
    EXPECT_EQ(picture.height, height) << WideToUtf8(path);
    return picture;
}

}  // namespace qor::test
