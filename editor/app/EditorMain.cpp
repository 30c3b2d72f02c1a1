// The editor program's entry point.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <objbase.h>
// clang-format on

#include "editor/app/EditorApp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Declared after COM starts and destroyed after it stops: the shutdown runs without COM.
    qor::EditorApp app;
    const int exitCode = app.Initialize(instance, showCommand) ? app.Run() : 1;
    if (SUCCEEDED(com)) CoUninitialize();
    return exitCode;
}
