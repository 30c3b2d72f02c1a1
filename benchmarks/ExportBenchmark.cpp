// Exporting a map that places 200 properties whose models share a small set of textures, with
// the water textures, a texture set and an environment: as a package, as a single-map export
// (which checks every property's files first) and with lowercase names, against plainly
// copying the distinct files it has to copy. Run by hand; prints the medians.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "assets/MapExport.h"
#include "benchmarks/BenchmarkTiming.h"
#include "benchmarks/ExportAssets.h"

namespace {

using namespace qor::bench;

// Each round writes to fresh output folders and removes them at its end.
constexpr int kRounds = 7;

// The floor: one platform copy of each distinct file the export has to write.
double PlainCopyMs(const std::vector<std::wstring>& files, const std::wstring& target) {
    // The target folder is created before the clock starts, so only the copies are measured.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(target), ignored);
    const auto start = Clock::now();
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Each copy is named by its index, so files with the same name from different folders do
        // not overwrite each other. Copy failures are not checked.
        CopyFileW(files[i].c_str(), (target + L"\\" + std::to_wstring(i)).c_str(), FALSE);
    }
    return MsSince(start);
}

}  // namespace

int wmain() {
    const std::wstring folder = qor::bench::BenchmarkWorkFolder(L"export-benchmark");
    const std::wstring root = folder + L"\\vira work";
    const std::wstring mapFolder = folder + L"\\maps\\bench";
    std::vector<std::wstring> needed;
    int textureReferences = 0;
    if (!MakeAssetRoot(root, needed, textureReferences) || !MakeMap(mapFolder, needed)) {
        std::fwprintf(stderr, L"could not make the asset root and map in %ls\n", folder.c_str());
        return 1;
    }
    qor::AssetCatalogue catalogue;
    std::wstring status;
    // A single forced load, outside the timing, so the catalogue reflects the root just written.
    catalogue.Load(root, folder + L"\\program\\DivozeFavorites.txt", status, true);

    std::vector<double> exportMs, singleMs, lowercaseMs, plainMs;
    qor::MapExportResult result;
    std::error_code ignored;
    for (int round = 0; round < kRounds; ++round) {
        const std::wstring out = folder + L"\\out" + std::to_wstring(round);
        // The plain copies go to a separate folder for each round, removed at the end of that
        // round.
        plainMs.push_back(PlainCopyMs(needed, folder + L"\\plain" + std::to_wstring(round)));
        auto start = Clock::now();
        catalogue.ExportMapPackage(result, mapFolder, out, {}, false);
        exportMs.push_back(MsSince(start));
        // Only the package export's result is checked. The single-map and lowercase exports are
        // timed without any check.
        if (!result.ok) {
            std::fwprintf(stderr, L"export failed: %ls\n", result.message.c_str());
            return 1;
        }
        start = Clock::now();
        qor::MapExportResult single;
        // Unlike the package exports, the single-map export's target folder is created first,
        // inside the timed span.
        std::filesystem::create_directories(std::filesystem::path(out + L"-single"), ignored);
        catalogue.ExportMap(single, mapFolder, out + L"-single", false);
        singleMs.push_back(MsSince(start));
        start = Clock::now();
        qor::MapExportResult lower;
        // Repeats the first export with the lowercase flag set to true, into its own folder.
        catalogue.ExportMapPackage(lower, mapFolder, out + L"-lower", {}, true);
        lowercaseMs.push_back(MsSince(start));
        // Removing the outputs each round keeps the next round from writing over existing files.
        std::filesystem::remove_all(std::filesystem::path(out), ignored);
        std::filesystem::remove_all(std::filesystem::path(out + L"-lower"), ignored);
        std::filesystem::remove_all(std::filesystem::path(out + L"-single"), ignored);
        std::filesystem::remove_all(std::filesystem::path(folder + L"\\plain" + std::to_wstring(round)), ignored);
    }

    std::wprintf(L"map: %d properties placed %d times each; %d texture references to %d shared textures\n", kProperties,
                 kPlacementsPerProperty, textureReferences, kSharedTextures);
    // filesCopied comes from the last round's package export, shown beside the count of distinct
    // files in `needed`.
    std::wprintf(L"files copied by the export: %d (distinct files needed: %zu)\n", result.filesCopied, needed.size());
    std::wprintf(L"export (ExportMapPackage):            %8.2f ms\n", Median(exportMs));
    std::wprintf(L"single-map export (ExportMap, with the dependency check per property): %8.2f ms\n",
                 Median(singleMs));
    std::wprintf(L"export, lowercase names:              %8.2f ms\n", Median(lowercaseMs));
    std::wprintf(L"floor: CopyFileW of each needed file: %8.2f ms\n", Median(plainMs));
    std::wprintf(L"(medians of %d rounds)\n", kRounds);

    // Deletes everything under the work folder and ignores errors.
    std::filesystem::remove_all(std::filesystem::path(folder), ignored);
    return 0;
}
