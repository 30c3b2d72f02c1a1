// Start-up and the message loop of the editor.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cstddef>

#include "core/TranslatedWindows.h"
#include "editor/app/CommandLine.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

// RegisterMainWindowClass treats an already registered class of this name as success.
constexpr wchar_t kMainWindowClass[] = L"RevizerMapStudioWindow";
constexpr wchar_t kMainWindowTitle[] = L"Divoze Map Editor 0.5.19 - DirectX 9";
// The timer is set without a callback, so every 30 s a WM_TIMER with this id reaches
// MainWindowProc.
constexpr UINT_PTR kAutoSaveTimer = 1001;
constexpr UINT kAutoSaveTimerMs = 30000;
// Buffer size in characters passed to ReadEnvironmentValue for the capture variable.
constexpr std::size_t kEnvironmentBufferSize = 32768;

bool RegisterMainWindowClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(101), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                      GetSystemMetrics(SM_CYICON), LR_SHARED));
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(101), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                      GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kMainWindowClass;
    if (RegisterClassExW(&windowClass) != 0) return true;
    // A class left registered by an earlier call counts as success, so a repeated registration
    // does not fail start-up.
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

bool EditorApp::Initialize(HINSTANCE instance, int showCommand) {
    Instance = instance;
    JobPath = JobPathFromArguments(ProcessCommandLineWords());
    std::wstring capture;
    // CapturePath is set only when REVIZER_CAPTURE_UI can be read; otherwise it keeps its value.
    if (ReadEnvironmentValue(L"REVIZER_CAPTURE_UI", kEnvironmentBufferSize, capture)) CapturePath = capture;

    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    if (!RegisterMainWindowClass(instance)) return false;

    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    // The wanted client size is widened to the outer size. WS_CLIPCHILDREN does not change the
    // frame, so the plain style gives the same result.
    RECT outer{0, 0, ClientWidth, ClientHeight};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    // The window procedure stores the handle in MainWindow while the window is created.
    const HWND window =
        CreateWindowTranslated(0, kMainWindowClass, kMainWindowTitle, style, CW_USEDEFAULT, CW_USEDEFAULT,
                               outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, this);
    if (window == nullptr) return false;
    MainWindow = window;
    DragAcceptFiles(MainWindow, TRUE);

    // Settings load after the window exists. GfxCharacterShown copies ShowCharacter only
    // afterwards, so it starts from the stored value.
    LoadSettings();
    LoadMapFavorites();
    GfxCharacterShown = ShowCharacter;
    SetTimer(MainWindow, kAutoSaveTimer, kAutoSaveTimerMs, nullptr);
    LayoutUi();

    // A failed device ends start-up with false after the message; the window has already been
    // created by then.
    if (!CreateDevice()) {
        AskUser(L"DirectX 9 konnte nicht initialisiert werden. Prüfe DirectX 9.0c und den Grafiktreiber.",
                L"Divoze Map Editor", MB_OK | MB_ICONERROR, IDOK);
        return false;
    }
    DetectGrannyRuntime();

    // In job mode the job runs here and Running is cleared, so Run leaves at once and returns
    // JobExitCode. The window is never shown, yet Initialize still returns true.
    if (IsJobMode()) {
        JobExitCode = RunJob();
        Running = false;
        return true;
    }

    Banners.SetLinkOpener([this](const std::wstring& link) { return OpenHttpsLink(link); });
    // Capture mode skips starting banners and updates and publishes a capture banner instead.
    if (!IsCaptureMode()) {
        Banners.Start();
        Updates.Start(MainWindow);
    } else {
        PublishCaptureBanner();
    }
    ShowWindow(MainWindow, showCommand);
    UpdateWindow(MainWindow);
    ScanMapLibrary();
    LoadMapCharacter();
    OpenCaptureMap();
    if (IsCaptureMode()) RunCaptureSwitches();
    return true;
}

int EditorApp::Run() {
    bool quit = false;
    WPARAM quitCode = 0;
    // Each pass drains all pending messages, then advances auto-save, the character walk and one
    // frame, sleeping 1 ms. While minimised it blocks in WaitMessage and renders nothing.
    while (Running) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                Running = false;
                quit = true;
                quitCode = message.wParam;
                break;
            }
            bool taken = false;
            for (HWND tool : {ToolWindows.mapTools, ToolWindows.environment, GfxStudio.window, ToolWindows.newMap,
                              ToolWindows.help}) {
                // IsDialogMessageW gives these tool windows dialog keyboard handling; a message it
                // consumes is not dispatched again.
                if (tool != nullptr && IsDialogMessageW(tool, &message)) {
                    taken = true;
                    break;
                }
            }
            if (!taken) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        // Running may have been cleared by WM_QUIT or by a handler during dispatch, so it is
        // checked again before rendering.
        if (!Running) break;
        if (Minimised) {
            WaitMessage();
            continue;
        }
        AutoSaveTick();
        UpdateCharacterWalk();
        RenderFrame();
        Sleep(1);
    }
    // The WM_QUIT code wins. Otherwise the loop ended because Running was cleared, for example
    // after a job, and JobExitCode is returned.
    return quit ? static_cast<int>(quitCode) : JobExitCode;
}

}  // namespace qor
