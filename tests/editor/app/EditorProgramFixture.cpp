/*
 * Starts private copies of the built editor from a test and watches them until they end. The
 * editor and console program paths come from the build folder. CopyEditor puts the executable and
 * its two runtime DLLs into a test folder. RunEditor launches the copy, pumps this thread's
 * messages while polling the child's visible top-level windows, and returns the exit code and how
 * many distinct windows it saw. The window helpers serve both RunEditor and the callbacks tests
 * hand to it. JsonPath gives a path as the escaped text a job result holds, so tests can compare
 * whole result strings.
 */
#include "tests/editor/app/EditorProgramFixture.h"

#include <gtest/gtest.h>

#include <set>

#include "assets/WideText.h"
#include "tests/support/ConsoleRun.h"

namespace qor::test {

std::wstring EditorBuildPath() { return WindowsBuildPath(DIVOZE_EDITOR_EXE); }

// Replaces whatever follows the last backslash of the editor path with the console program's name.
// With no backslash, find_last_of gives npos, npos + 1 wraps to 0, and only the bare console name
// comes back.
std::wstring CliBuildPath() {
    const std::wstring editor = EditorBuildPath();
    return editor.substr(0, editor.find_last_of(L'\\') + 1) + L"DivozeCli.exe";
}

std::wstring CopyEditor(const std::wstring& folder, const std::wstring& name) {
    const std::wstring exe = folder + L"\\" + name;
    // FALSE as the last argument overwrites an earlier copy of the same name. A failed copy is
    // recorded as a test failure, but the path is still returned.
    EXPECT_TRUE(CopyFileW(EditorBuildPath().c_str(), exe.c_str(), FALSE));
    // The model and tree runtimes the editor loads with it.
    const std::wstring buildFolder = EditorBuildPath().substr(0, EditorBuildPath().find_last_of(L'\\') + 1);
    // Each runtime is copied from the editor's build folder under the same name, so the copy finds
    // it beside itself.
    for (const wchar_t* runtime : {L"granny2.dll", L"SpeedTreeRT.dll"}) {
        EXPECT_TRUE(CopyFileW((buildFolder + runtime).c_str(), (folder + L"\\" + runtime).c_str(), FALSE));
    }
    return exe;
}

EditorRun RunEditor(const std::wstring& exe, const std::wstring& arguments,
                    const std::function<void(DWORD)>& whileRunning) {
    EditorRun run;
    // The executable path is quoted so that blanks in a test folder cannot split it.
    // CreateProcessW may write into the command line, which is why it gets the non-const buffer of
    // this string.
    std::wstring line = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "cannot start the editor, error " << GetLastError();
        return run;
    }
    // A set, so a window seen on many passes counts once; windowsShown is its size.
    std::set<HWND> shown;
    const auto recordShown = [&] {
        for (HWND window : TopLevelWindowsOf(process.dwProcessId)) {
            if (IsWindowVisible(window)) shown.insert(window);
        }
    };
    const ULONGLONG deadline = GetTickCount64() + 120000;
    // Each pass waits at most 50 ms for the process to end or for input to this thread. A timeout
    // or new input both run another pass, so this thread's queue keeps being emptied while the
    // child runs.
    while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        recordShown();
        if (whileRunning) {
            whileRunning(process.dwProcessId);
            // A window that appeared since the scan and was answered at once is still visible
            // here: the answer is only posted.
            recordShown();
        }
        // Past the deadline the child is killed with exit code 99. The next wait then sees the
        // handle signalled and the loop ends, so the exit code read below is 99.
        if (GetTickCount64() > deadline) {
            ADD_FAILURE() << "the editor did not end";
            TerminateProcess(process.hProcess, 99);
        }
    }
    // Drains messages that arrived between the last pass and the process's end.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    run.windowsShown = static_cast<int>(shown.size());
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

// CreateProcessW is given no environment block, so the child inherits these variables from this
// process. Afterwards each one is removed by passing nullptr, whatever value it held before the
// run.
EditorRun RunEditorWithVariables(const std::wstring& exe, const EnvironmentVariables& variables) {
    for (const auto& [name, value] : variables) EXPECT_TRUE(SetEnvironmentVariableW(name, value.c_str()));
    const EditorRun run = RunEditor(exe, L"");
    for (const auto& [name, value] : variables) SetEnvironmentVariableW(name, nullptr);
    return run;
}

namespace {

struct WindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

// EnumWindows callback that keeps only the windows owned by the searched process id. Returning
// TRUE lets the enumeration visit every top-level window.
BOOL CALLBACK CollectWindowOfProcess(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId) search->found.push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> TopLevelWindowsOf(DWORD processId) {
    WindowSearch search{processId, {}};
    EnumWindows(CollectWindowOfProcess, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring WindowClassName(HWND window) {
    // A class name longer than 255 characters is cut off. If GetClassNameW fails, the zeroed
    // buffer makes the result empty.
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring WindowText(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// Each backslash is doubled and every other byte of the UTF-8 form passes unchanged: C:\a becomes
// C:\\a, and quotes are not escaped.
std::string JsonPath(const std::wstring& path) {
    std::string text;
    for (const char c : WideToUtf8(path)) {
        if (c == '\\') text += '\\';
        text += c;
    }
    return text;
}

}  // namespace qor::test
