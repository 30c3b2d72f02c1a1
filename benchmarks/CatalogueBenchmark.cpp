// Loading the object library of an asset root with 5,000 property files: a forced scan (which
// also writes the cache file) and a load from that cache, each against plainly doing the file
// work it cannot avoid. Run by hand; prints the medians.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "assets/PropertyFileList.h"
#include "benchmarks/BenchmarkTiming.h"
#include "core/FileIo.h"

namespace {

using qor::bench::Clock;
using qor::bench::Median;
using qor::bench::MsSince;

// Fifty folders of a hundred files each follow from these two counts, because FolderName divides
// the index by kFilesPerFolder: file 250 lands in set2.
constexpr int kPropertyFiles = 5000;
constexpr int kFilesPerFolder = 100;
constexpr int kRounds = 7;

// Returns true only when the handle opened and WriteFile wrote every byte. CREATE_ALWAYS truncates
// an existing file, so a rerun overwrites rather than appends. The DWORD cast limits one call to
// sizes that fit in 32 bits.
bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    const qor::FileHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file.Valid() && WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// Index 4999, for example, gives "set49".
std::string FolderName(int index) { return "set" + std::to_string(index / kFilesPerFolder); }

// An asset root as the game ships it: property files in sub-folders of property\building, all
// named by the index file too, each naming a model file below object\building.
bool MakeAssetRoot(const std::wstring& root, std::vector<std::wstring>& propertyFiles,
                   std::vector<std::wstring>& modelFiles) {
    // Folder creation errors are swallowed here. A missing folder shows up instead as a failed
    // WriteBytes below, which makes the whole function return false.
    std::error_code ignored;
    // The index file text is built alongside the files. It is a "list files" block with one
    // forward-slash relative path per property file, closed after the loop.
    std::string index = "list files\r\n{\r\n";
    for (int i = 0; i < kPropertyFiles; ++i) {
        const std::string folder = FolderName(i);
        // Names start at b100000, so every name has six digits. The same number is the id written
        // on the property file's second line.
        const std::string name = "b" + std::to_string(100000 + i);
        const std::wstring propertyFolder =
            root + L"\\property\\building\\" + std::wstring(folder.begin(), folder.end());
        const std::wstring modelFolder = root + L"\\object\\building\\" + std::wstring(folder.begin(), folder.end());
        // Folders are created only for the first file of each group. This works because indices
        // ascend and each group of kFilesPerFolder shares one folder.
        if (i % kFilesPerFolder == 0) {
            std::filesystem::create_directories(std::filesystem::path(propertyFolder), ignored);
            std::filesystem::create_directories(std::filesystem::path(modelFolder), ignored);
        }
        const std::wstring wideName(name.begin(), name.end());
        propertyFiles.push_back(propertyFolder + L"\\" + wideName + L".prb");
        modelFiles.push_back(modelFolder + L"\\" + wideName + L".gr2");
        // The building file path is absolute under a drive root unrelated to `root`, while the
        // collision path is relative. The model written below is only the text "GR2 model".
        const std::string text = "YPRT\r\n" + std::to_string(100000 + i) + "\r\npropertyname \"Building " +
                                 std::to_string(i) + "\"\r\npropertytype building\r\nbuildingfile \"D:\\vira work\\" +
                                 "object\\building\\" + folder + "\\" + name + ".gr2\"\r\nshadowflag 1\r\n" +
                                 "collisionfile \"object\\building\\" + folder + "\\" + name + ".col\"\r\n";
        // Stops at the first failed write, leaving both vectors partly filled; main then exits
        // with 1.
        if (!WriteBytes(propertyFiles.back(), text) || !WriteBytes(modelFiles.back(), "GR2 model")) return false;
        index += "property/building/" + folder + "/" + name + ".prb\r\n";
    }
    index += "}\r\n";
    return WriteBytes(root + L"\\property\\config.txt", index);
}

// Each call builds a fresh AssetCatalogue, so no state carries over between rounds. Only Load is
// timed, and the entry count goes back through `count` for the summary line. `force` true asks for
// a full scan; false lets Load use the cache.
double LoadMs(const std::wstring& root, const std::wstring& favorites, bool force, std::size_t& count) {
    qor::AssetCatalogue catalogue;
    std::wstring status;
    const auto start = Clock::now();
    catalogue.Load(root, favorites, status, force);
    const double ms = MsSince(start);
    count = catalogue.entries.size();
    return ms;
}

// The floor of a scan: one open and read per property file and one attribute query per model.
double PlainScanMs(const std::vector<std::wstring>& propertyFiles, const std::vector<std::wstring>& modelFiles) {
    // One fixed 4 KiB buffer is reused for every file. ReadUpTo reads at most that much, which
    // covers the short property texts written above.
    char buffer[4096];
    const auto start = Clock::now();
    for (std::size_t i = 0; i < propertyFiles.size(); ++i) {
        qor::FileHandle file = qor::OpenExistingFile(propertyFiles[i], false);
        std::size_t got = 0;
        if (file.Valid()) qor::ReadUpTo(file.Get(), buffer, sizeof buffer, got);
        // The result is discarded; only the cost of the query counts.
        GetFileAttributesW(modelFiles[i].c_str());
    }
    return MsSince(start);
}

// Times ListPropertyFiles alone and discards the list, to show how much of a forced scan goes into
// finding the files.
double ListingMs(const std::wstring& root) {
    const auto start = Clock::now();
    qor::ListPropertyFiles(root);
    return MsSince(start);
}

// The read's result is ignored; only its duration is returned.
double PlainReadMs(const std::wstring& path) {
    std::string bytes;
    const auto start = Clock::now();
    qor::ReadWholeFile(path, bytes);
    return MsSince(start);
}

}  // namespace

int wmain() {
    // The folder name includes the process id, so concurrent runs do not share files.
    const std::wstring folder = qor::bench::BenchmarkWorkFolder(L"catalogue-benchmark");
    const std::wstring root = folder + L"\\vira work";
    const std::wstring programFolder = folder + L"\\program";
    const std::wstring favorites = programFolder + L"\\DivozeFavorites.txt";
    // This file is only read here, never written. PlainReadMs and QueryFileSize expect the forced
    // scans to have left it at this path.
    const std::wstring cacheFile = programFolder + L"\\DivozeAssetCache.tsv";
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(programFolder), ignored);

    std::vector<std::wstring> propertyFiles, modelFiles;
    if (!MakeAssetRoot(root, propertyFiles, modelFiles)) {
        std::fwprintf(stderr, L"could not make the asset root in %ls\n", folder.c_str());
        return 1;
    }

    std::size_t scanned = 0, cached = 0;
    std::vector<double> scan, listing, fromCache, plainScan, plainCache;
    // This first load is untimed. It warms the file cache, and because it is forced it also
    // produces the cache file before any cached load is timed.
    LoadMs(root, favorites, true, scanned);  // warm the file cache
    // Within each round a forced scan comes before the cached load, so every cached load reads a
    // cache written in the same round.
    for (int round = 0; round < kRounds; ++round) {
        plainScan.push_back(PlainScanMs(propertyFiles, modelFiles));
        scan.push_back(LoadMs(root, favorites, true, scanned));
        listing.push_back(ListingMs(root));
        plainCache.push_back(PlainReadMs(cacheFile));
        fromCache.push_back(LoadMs(root, favorites, false, cached));
    }
    // Zero-initialised so the KB figure has a value even if the query does not set it.
    std::uint64_t cacheBytes = 0;
    qor::QueryFileSize(cacheFile, cacheBytes);

    std::wprintf(L"asset root: %d property files (%zu catalogued by the scan, %zu from the cache)\n", kPropertyFiles,
                 scanned, cached);
    std::wprintf(L"forced scan (Load, forceRebuild true):   %8.2f ms\n", Median(scan));
    std::wprintf(L"  of which listing the files (index file and walk):      %8.2f ms\n", Median(listing));
    std::wprintf(L"  floor: open+read each property file, test each model: %8.2f ms\n", Median(plainScan));
    std::wprintf(L"cached load (Load, forceRebuild false):  %8.2f ms\n", Median(fromCache));
    // Divides by 1024, so 51200 bytes prints as 50.0 KB.
    std::wprintf(L"  floor: read the cache file (%.1f KB) whole:           %8.2f ms\n",
                 static_cast<double>(cacheBytes) / 1024.0, Median(plainCache));
    std::wprintf(L"(medians of %d rounds)\n", kRounds);

    // Removes everything under the work folder, including the generated asset root, and ignores
    // any errors.
    std::filesystem::remove_all(std::filesystem::path(folder), ignored);
    return 0;
}
