#pragma once
// An application object for tests inside the test process.

#include <windows.h>

#include <memory>

#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"

namespace qor {

// A job path keeps the settings file next to the test program untouched at destruction, and
// leaves every message box unshown (AskUser takes the job-mode answer).
inline std::unique_ptr<EditorApp> MakeQuietApp() {
    auto app = std::make_unique<EditorApp>();
    app->JobPath = L"C:\\unused.job";
    return app;
}

// A hidden window on the editor's own window procedure, 1456 × 939 with its frame, titled with
// a translated source text; the window sets the app's MainWindow when it is created.
inline HWND CreateHiddenMainWindow(EditorApp& app, const wchar_t* title = L"main window test") {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"DivozeMainTestWindow";
    RegisterClassExW(&windowClass);
    return CreateWindowTranslated(0, L"DivozeMainTestWindow", title, WS_OVERLAPPEDWINDOW, 0, 0, 1456, 939, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), &app);
}

}  // namespace qor
