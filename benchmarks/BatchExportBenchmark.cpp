// Extracting 10 maps that place the same 200 properties (so they share every asset file) in one
// batch run, against exporting them one by one with the console program (one DivozeCli process
// per map, as a script would) and against the console program's export called in this process.
// Run by hand from the build's bin folder (DivozeCli.exe and its runtime DLLs beside it, or
// their folder as the first argument); prints the medians.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "assets/BatchExport.h"
#include "assets/MapExport.h"
#include "benchmarks/BenchmarkTiming.h"
#include "benchmarks/ExportAssets.h"
#include "core/FileIo.h"

namespace {

using namespace qor::bench;

constexpr int kMaps = 10;
constexpr int kRounds = 3;

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path().wstring();
}

// The console program with its runtimes, copied so that its cache file lands in the work folder.
bool InstallConsoleProgram(const std::wstring& from, const std::wstring& to) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(to), ignored);
    for (const wchar_t* name : {L"DivozeCli.exe", L"granny2.dll", L"SpeedTreeRT.dll"}) {
        if (!CopyFileW(qor::JoinPath(from, name).c_str(), qor::JoinPath(to, name).c_str(), FALSE)) return false;
    }
    return true;
}

// Runs the command line and waits; the exit code, or -1 when it could not be started.
int RunProcess(std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    // The printed results are not read here.
    startup.hStdOutput = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    startup.hStdError = startup.hStdOutput;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(startup.hStdOutput);
    if (!started) return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring folder = BenchmarkWorkFolder(L"batch-export-benchmark");
    const std::wstring root = folder + L"\\vira work";
    std::vector<std::wstring> needed;
    int textureReferences = 0;
    bool made = MakeAssetRoot(root, needed, textureReferences);
    std::vector<std::wstring> maps;
    for (int i = 0; i < kMaps && made; ++i) {
        maps.push_back(root + L"\\map\\map" + std::to_wstring(10 + i));
        made = MakeMap(maps.back(), needed);
    }
    const std::wstring program = folder + L"\\program";
    if (!made || !InstallConsoleProgram(argc > 1 ? argv[1] : ProgramFolder(), program)) {
        std::fwprintf(stderr, L"could not make the asset root, the maps or the console program in %ls\n",
                      folder.c_str());
        return 1;
    }
    const std::wstring cli = program + L"\\DivozeCli.exe";
    qor::AssetCatalogue catalogue;
    std::wstring status;
    catalogue.Load(root, folder + L"\\user\\DivozeFavorites.txt", status, true);

    std::vector<double> batchMs, consoleMs, inProcessMs;
    qor::BatchExportResult batch;
    int batchFiles = 0;
    int singleFiles = 0;
    std::error_code ignored;
    for (int round = 0; round < kRounds; ++round) {
        const std::wstring out = folder + L"\\out" + std::to_wstring(round);
        for (const wchar_t* part : {L"\\batch", L"\\console", L"\\single"}) {
            std::filesystem::create_directories(std::filesystem::path(out + part), ignored);
        }

        // Each measure comes first in one round, so that no figure alone pays for a cold disk cache.
        const std::function<bool()> measures[] = {
            [&]() -> bool {
                // The editor's worker: a copy of the catalogue, the map search and the batch.
                qor::BatchProgress progress;
                const auto start = Clock::now();
                batch = qor::RunBatchExtraction(catalogue, root, L"", progress, out + L"\\batch", false);
                batchMs.push_back(MsSince(start));
                if (batch.completed != kMaps) {
                    std::fwprintf(stderr, L"batch: %d of %d maps complete: %ls\n", batch.completed, kMaps,
                                  batch.message.c_str());
                    return false;
                }

                return true;
            },
            [&]() -> bool {
                const auto start = Clock::now();
                for (const std::wstring& map : maps) {
                    const int code = RunProcess(Quoted(cli) + L" --compact --assets " + Quoted(root) + L" export " +
                                                Quoted(map) + L" --out " + Quoted(out + L"\\console"));
                    if (code != 0) {
                        std::fwprintf(stderr, L"DivozeCli export of %ls ended with %d\n", map.c_str(), code);
                        return false;
                    }
                }
                consoleMs.push_back(MsSince(start));

                return true;
            },
            [&]() -> bool {
                const auto start = Clock::now();
                singleFiles = 0;
                for (const std::wstring& map : maps) {
                    qor::MapExportResult single;
                    catalogue.ExportMap(single, map, out + L"\\single", false);
                    singleFiles += single.filesCopied;
                }
                inProcessMs.push_back(MsSince(start));
                return true;
            },
        };
        for (int m = 0; m < 3; ++m) {
            if (!measures[(m + round) % 3]()) return 1;
        }
        std::filesystem::remove_all(std::filesystem::path(out), ignored);
    }
    // The batch's files: every package copies each file it needs once.
    qor::MapExportResult one;
    catalogue.ExportMapPackage(one, maps[0], folder + L"\\count", {}, false);
    batchFiles = one.filesCopied * kMaps;

    std::wprintf(L"%d maps, each placing %d properties %d times; %d texture references to %d shared textures\n", kMaps,
                 kProperties, kPlacementsPerProperty, textureReferences, kSharedTextures);
    std::wprintf(L"files copied: batch %d, one by one %d\n", batchFiles, singleFiles);
    std::wprintf(L"batch (RunBatchExtraction, catalogue copy included): %9.2f ms\n", Median(batchMs));
    std::wprintf(L"one by one, one DivozeCli export process per map:    %9.2f ms\n", Median(consoleMs));
    std::wprintf(L"one by one, the console's ExportMap in this process: %9.2f ms\n", Median(inProcessMs));
    std::wprintf(L"(medians of %d rounds)\n", kRounds);

    std::filesystem::remove_all(std::filesystem::path(folder), ignored);
    return 0;
}
