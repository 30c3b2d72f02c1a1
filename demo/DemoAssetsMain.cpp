// DivozeDemoAssets.exe: writes the demo asset root, or with --capture the capture data root of
// the editor's capture scenarios, into the folder given on its command line and prints one
// line. Exit code 0 when written, 1 for wrong usage, 2 when writing failed.

#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>

#include "assets/WideText.h"
#include "core/TextHelpers.h"
#include "demo/CaptureAssetRoot.h"
#include "demo/DemoAssetRoot.h"

namespace {

void PrintLine(const std::wstring& text) {
    const std::string line = qor::WideToUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    SetConsoleOutputCP(CP_UTF8);
    const bool capture = argc == 3 && std::wstring(argv[1]) == L"--capture";
    if (argc != 2 && !capture) {
        PrintLine(L"usage: DivozeDemoAssets [--capture] <new or empty folder>");
        return 1;
    }
    std::wstring message;
    bool written = false;
    try {
        written = capture ? qor::WriteCaptureAssetRoot(argv[2], message) : qor::WriteDemoAssetRoot(argv[1], message);
    } catch (const std::exception& error) {
        message = L"Writing the demo assets failed: " + qor::AnsiToWideWithFallback(error.what());
    }
    PrintLine(message);
    return written ? 0 : 2;
}
