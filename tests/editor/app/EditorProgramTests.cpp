// The real DivozeMapEditor.exe: a normal start with its window and device, closed by a
// posted WM_CLOSE, and starts whose device cannot be created.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/editor/app/EditorProgramFixture.h"
#include "tests/support/TempFolder.h"

namespace qor::test {
namespace {

constexpr wchar_t kMainWindowClass[] = L"RevizerMapStudioWindow";
constexpr wchar_t kMessageBoxClass[] = L"#32770";

TEST(EditorProgram, StartsWithDeviceAndWindowAndWritesTheSettingsWhenClosed) {
    TempFolder folder;
    const std::wstring exe = CopyEditor(folder.Path());
    bool closeSent = false;
    bool messageBoxSeen = false;
    std::wstring title;
    RECT client{};
    const EditorRun run = RunEditor(exe, L"", [&](DWORD processId) {
        for (HWND window : TopLevelWindowsOf(processId)) {
            const std::wstring className = WindowClassName(window);
            if (className == kMessageBoxClass && IsWindowVisible(window)) {
                // A box here means the device failed; answer it so the run ends.
                messageBoxSeen = true;
                PostMessageW(window, WM_COMMAND, IDOK, 0);
            } else if (className == kMainWindowClass && IsWindowVisible(window) && !closeSent) {
                title = WindowText(window);
                GetClientRect(window, &client);
                closeSent = PostMessageW(window, WM_CLOSE, 0, 0) != FALSE;
            }
        }
    });
    EXPECT_TRUE(closeSent);
    EXPECT_FALSE(messageBoxSeen);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(title, L"Divoze Map Editor 0.5.19 - DirectX 9");
    EXPECT_EQ(client.right - client.left, 1440);
    EXPECT_EQ(client.bottom - client.top, 900);
    EXPECT_TRUE(FileExists(folder / L"DivozeMapEditor.ini"));
}

// Wine's per-program setting that gives this program name no 3D device at all.
void DenyDirect3D(const wchar_t* programName) {
    const std::wstring key = std::wstring(L"Software\\Wine\\AppDefaults\\") + programName + L"\\Direct3D";
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    const wchar_t value[] = L"no3d";
    RegSetValueExW(handle, L"renderer", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
    RegCloseKey(handle);
}

TEST(EditorProgram, FailedDeviceCreationEndsWithOneAfterTheWholeShutdown) {
    constexpr wchar_t kProgram[] = L"NoDeviceEditor.exe";
    DenyDirect3D(kProgram);
    struct Case {
        bool jobMode;
        bool expectMessageBox;  // never in a job: nobody is there to answer it
        bool expectSettings;    // the shutdown writes them, except after a job
    };
    for (const Case& c : {Case{false, true, true}, Case{true, false, false}}) {
        SCOPED_TRACE(c.jobMode ? "job" : "windowed");
        TempFolder folder;
        const std::wstring exe = CopyEditor(folder.Path(), kProgram);
        const std::wstring job = folder / L"never.job";
        bool messageBoxSeen = false;
        const EditorRun run = RunEditor(exe, c.jobMode ? L"--job \"" + job + L"\"" : L"", [&](DWORD processId) {
            for (HWND window : TopLevelWindowsOf(processId)) {
                if (WindowClassName(window) == kMessageBoxClass && IsWindowVisible(window)) {
                    messageBoxSeen = true;
                    PostMessageW(window, WM_COMMAND, IDOK, 0);
                }
            }
        });
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_EQ(messageBoxSeen, c.expectMessageBox);
        EXPECT_EQ(run.windowsShown, c.expectMessageBox ? 1 : 0);  // the main window never shows
        EXPECT_EQ(FileExists(folder / L"DivozeMapEditor.ini"), c.expectSettings);
        EXPECT_FALSE(FileExists(job + L".result.json"));
    }
}

}  // namespace
}  // namespace qor::test
