// Loading a 16 x 16-sector map (LoadMap and ValidateMap) against plainly reading the
// bytes of the files the load reads. Run by hand; prints both times and their ratio.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkTiming.h"
#include "core/FileIo.h"
#include "core/MapCreation.h"
#include "core/MapLoading.h"
#include "core/MapModel.h"

namespace {

using qor::bench::Clock;
using qor::bench::Median;
using qor::bench::MsSince;

constexpr int kSectors = 16;
constexpr int kRounds = 7;

// The files LoadMap reads, as a plain program would name them.
std::vector<std::wstring> LoadedFiles(const std::wstring& folder) {
    std::vector<std::wstring> files{qor::JoinPath(folder, L"Setting.txt")};
    for (int sx = 0; sx < kSectors; ++sx) {
        for (int sy = 0; sy < kSectors; ++sy) {
            const std::wstring sector = qor::JoinPath(folder, qor::SectorFolderName(sx, sy));
            for (const wchar_t* name : {L"height.raw", L"tile.raw", L"water.wtr", L"attr.atr", L"AreaData.txt"}) {
                files.push_back(qor::JoinPath(sector, name));
            }
        }
    }
    return files;
}

// One open and one read per file. The load builds its grids in a document it allocates
// and zero-fills afresh, and on this machine touching new memory is a large part of that
// (about 2.8 ms per MB, natively as well): the plain read gets new zeroed memory too.
// Reading into the buffers of the last round is shown as the floor.
double PlainReadMs(const std::vector<std::wstring>& files, std::size_t totalBytes) {
    const auto start = Clock::now();
    std::unique_ptr<char[]> memory(new char[totalBytes]());
    std::size_t used = 0;
    for (const std::wstring& path : files) {
        qor::FileHandle file = qor::OpenExistingFile(path, false);
        LARGE_INTEGER size{};
        if (!file.Valid() || !GetFileSizeEx(file.Get(), &size)) continue;
        // Asked for exactly the file's size: Wine is much slower when a read may fill more.
        const std::size_t want = std::min(static_cast<std::size_t>(size.QuadPart), totalBytes - used);
        std::size_t got = 0;
        qor::ReadUpTo(file.Get(), memory.get() + used, want, got);
        used += got;
    }
    return MsSince(start);
}

double ReusedBufferReadMs(const std::vector<std::wstring>& files, std::vector<std::string>& buffers) {
    const auto start = Clock::now();
    for (std::size_t i = 0; i < files.size(); ++i) qor::ReadWholeFile(files[i], buffers[i]);
    return MsSince(start);
}

double LoadMs(const std::wstring& folder, qor::MapDocument& document) {
    std::wstring message;
    const auto start = Clock::now();
    // LoadMap ends with ValidateMap.
    if (!qor::LoadMap(document, folder, message)) std::fwprintf(stderr, L"load failed: %ls\n", message.c_str());
    return MsSince(start);
}

}  // namespace

int wmain() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"divoze-load-benchmark-" + std::to_wstring(GetCurrentProcessId());

    qor::MapDocument document;
    std::wstring message;
    if (!qor::CreateMap(document, folder, kSectors, kSectors, message)) {
        std::fwprintf(stderr, L"could not create the map: %ls\n", message.c_str());
        return 1;
    }

    const std::vector<std::wstring> files = LoadedFiles(folder);
    std::size_t totalBytes = 0;
    for (const std::wstring& path : files) {
        std::uint64_t size = 0;
        if (qor::QueryFileSize(path, size)) totalBytes += static_cast<std::size_t>(size);
    }
    std::vector<std::string> buffers(files.size());
    std::vector<double> plain, reused, load;
    ReusedBufferReadMs(files, buffers);  // warm the cache
    LoadMs(folder, document);
    for (int round = 0; round < kRounds; ++round) {
        plain.push_back(PlainReadMs(files, totalBytes));
        reused.push_back(ReusedBufferReadMs(files, buffers));
        load.push_back(LoadMs(folder, document));
    }

    const double plainMs = Median(plain);
    const double reusedMs = Median(reused);
    const double loadMs = Median(load);
    std::wprintf(L"map: %d x %d sectors, %zu files, %.1f MB\n", kSectors, kSectors, files.size(),
                 static_cast<double>(totalBytes) / (1024.0 * 1024.0));
    std::wprintf(L"plain read, new memory:     %8.2f ms\n", plainMs);
    std::wprintf(L"plain read, reused buffers: %8.2f ms\n", reusedMs);
    std::wprintf(L"LoadMap + ValidateMap:      %8.2f ms\n", loadMs);
    std::wprintf(L"ratio to plain read:        %8.2f (to reused buffers: %.2f; medians of %d rounds)\n",
                 loadMs / plainMs, loadMs / reusedMs, kRounds);

    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(folder), ignored);
    return 0;
}
