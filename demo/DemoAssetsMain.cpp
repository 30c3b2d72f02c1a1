// DivozeDemoAssets.exe: writes the demo asset root into the folder given on its command line
// and prints one line. Exit code 0 when written, 1 for wrong usage, 2 when writing failed.

#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>

#include "assets/WideText.h"
#include "core/TextHelpers.h"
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
    if (argc != 2) {
        PrintLine(L"usage: DivozeDemoAssets <new or empty folder>");
        return 1;
    }
    std::wstring message;
    bool written = false;
    try {
        written = qor::WriteDemoAssetRoot(argv[1], message);
    } catch (const std::exception& error) {
        message = L"Writing the demo assets failed: " + qor::AnsiToWideWithFallback(error.what());
    }
    PrintLine(message);
    return written ? 0 : 2;
}
