#pragma once
// Runs of the real DivozeMapEditor.exe from a test: a private copy in the test's folder (so
// that its user files are the test's alone), started, watched and waited for.

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qor::test {

// The build path of the editor as a Windows path (Unix paths are on drive Z: under Wine).
std::wstring EditorBuildPath();
// The console program, built into the editor's folder.
std::wstring CliBuildPath();

// A copy of the editor named `name` in `folder`, with the model runtime beside it; returns
// its path.
std::wstring CopyEditor(const std::wstring& folder, const std::wstring& name = L"DivozeMapEditor.exe");

struct EditorRun {
    DWORD exitCode = 0;
    // Top-level windows of the process seen visible. Wine delivers no window events of other
    // processes, so they are polled every 50 ms: a window shown for less may be missed.
    int windowsShown = 0;
};

// Starts the program and pumps this thread's messages until it ends (two minutes at most);
// `whileRunning` is called with its process id on every pass.
EditorRun RunEditor(const std::wstring& exe, const std::wstring& arguments,
                    const std::function<void(DWORD)>& whileRunning = nullptr);

// RunEditor without arguments, with these environment variables set for the run only (an empty
// value is set too): capture mode and its switches.
using EnvironmentVariables = std::vector<std::pair<const wchar_t*, std::wstring>>;
EditorRun RunEditorWithVariables(const std::wstring& exe, const EnvironmentVariables& variables);

// The top-level windows of the process, visible or not.
std::vector<HWND> TopLevelWindowsOf(DWORD processId);
std::wstring WindowClassName(HWND window);
std::wstring WindowText(HWND window);

// A path as the body of a JSON string in a job result (paths hold only backslashes to escape).
std::string JsonPath(const std::wstring& path);

}  // namespace qor::test
