// Entry point of DivozeCli.exe, the console program for scripts and AI agents.

#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/Dispatch.h"

int wmain(int argc, wchar_t** argv) {
    SetConsoleOutputCP(CP_UTF8);
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::vector<std::wstring> words(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    std::string output;
    const int exitCode = qor::cli::DispatchCommand(words, output);
    // One write, so that a reader never sees half an object.
    std::fwrite(output.data(), 1, output.size(), stdout);
    std::fflush(stdout);
    if (SUCCEEDED(com)) CoUninitialize();
    return exitCode;
}
