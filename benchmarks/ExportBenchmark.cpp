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
#include "core/FileIo.h"
#include "core/MapFolderFiles.h"
#include "runtimes/modelwriter/Gr2FileWriter.h"

namespace {

using qor::bench::Clock;
using qor::bench::Median;
using qor::bench::MsSince;

constexpr int kProperties = 200;
constexpr int kModelsPerFolder = 50;
constexpr int kSharedTextures = 12;
constexpr int kTexturesPerModel = 4;
constexpr int kPlacementsPerProperty = 5;
constexpr int kMapSectors = 2;  // per axis
constexpr std::size_t kTextureBytes = 256 * 1024;
constexpr int kRounds = 7;

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const qor::FileHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file.Valid() && WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string Block(int number, int id) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", number);
    return std::string("Start Object") + digits + "\r\n\t" + std::to_string(1000 + number * 37 % 20000) +
           " -5000 0\r\n\t" + std::to_string(id) + "\r\n\t0#0#" + std::to_string(number % 360) +
           "\r\n\t0\r\nEnd Object\r\n";
}

// Property files, one GR2 model each naming four of the shared textures (as a .tga, so that the
// .dds fallback is taken), the shared textures, the terrain files and the water textures. Every
// file the export must copy is added to `needed`.
bool MakeAssetRoot(const std::wstring& root, std::vector<std::wstring>& needed, int& textureReferences) {
    const std::string texture(kTextureBytes, 'x');
    for (int k = 0; k < kSharedTextures; ++k) {
        const std::wstring path = root + L"\\object\\shared\\t" + std::to_wstring(k) + L".dds";
        if (!WriteBytes(path, texture)) return false;
        needed.push_back(path);
    }
    for (int i = 0; i < kProperties; ++i) {
        const std::string id = std::to_string(100000 + i);
        const std::string folder = "set" + std::to_string(i / kModelsPerFolder);
        qor::Gr2FileContent model;
        for (int t = 0; t < kTexturesPerModel; ++t) {
            model.textures.push_back("d:\\vira work\\object\\shared\\t" +
                                     std::to_string((i + t * 5) % kSharedTextures) + ".tga");
            ++textureReferences;
        }
        const std::wstring property = root + L"\\property\\building\\" + Wide(folder) + L"\\b" + Wide(id) + L".prb";
        const std::wstring modelPath = root + L"\\object\\building\\" + Wide(folder) + L"\\b" + Wide(id) + L".gr2";
        const std::string text = "YPRT\r\n" + id + "\r\npropertyname \"Building " + id +
                                 "\"\r\npropertytype Building\r\nbuildingfile \"d:\\vira work\\object\\building\\" +
                                 folder + "\\b" + id + ".gr2\"\r\n";
        if (!WriteBytes(property, text) || !WriteBytes(modelPath, qor::EncodeGr2File(model))) return false;
        needed.push_back(property);
        needed.push_back(modelPath);
    }
    const std::wstring terrain[] = {L"\\textureset\\bench.txt", L"\\environment\\bench.msenv",
                                    L"\\terrainmaps\\grass.dds", L"\\special\\water\\01.dds",
                                    L"\\special\\water\\02.dds"};
    const std::string content[] = {"TextureSet\r\nStart Texture000\r\n\t\"d:\\vira work\\terrainmaps\\grass.dds\"\r\n",
                                   "Environment\r\n", texture, texture, texture};
    for (std::size_t i = 0; i < std::size(terrain); ++i) {
        if (!WriteBytes(root + terrain[i], content[i])) return false;
        needed.push_back(root + terrain[i]);
    }
    return true;
}

// A map of 2 x 2 sectors placing every property five times, with water in one sector.
bool MakeMap(const std::wstring& folder, std::vector<std::wstring>& needed) {
    std::string setting = qor::NewMapSettingText(kMapSectors, kMapSectors);
    setting = qor::ReplaceSettingValue(setting, "TextureSet", "textureset\\bench.txt");
    setting = qor::ReplaceSettingValue(setting, "Environment", "environment\\bench.msenv");
    if (!WriteBytes(folder + L"\\Setting.txt", setting)) return false;
    needed.push_back(folder + L"\\Setting.txt");
    int placed = 0;
    for (int s = 0; s < kMapSectors * kMapSectors; ++s) {
        const std::wstring sector = folder + L"\\" + qor::SectorFolderName(s / kMapSectors, s % kMapSectors);
        std::string text = "AreaDataFile\r\n\r\n";
        const int count = kProperties * kPlacementsPerProperty / (kMapSectors * kMapSectors);
        for (int n = 0; n < count; ++n, ++placed) text += Block(n, 100000 + placed % kProperties);
        text += "ObjectCount " + std::to_string(count) + "\r\n";
        std::string water(qor::kWaterBaseSize, '\xff');
        water[0] = static_cast<char>(qor::kWaterMagic & 0xff);
        water[1] = static_cast<char>(qor::kWaterMagic >> 8);
        water[2] = water[4] = static_cast<char>(qor::kWaterGridSide);
        water[3] = water[5] = 0;
        water[6] = 0;
        if (s == 0) {
            water[6] = 1;
            water += std::string("\x10\x27\0\0", 4);
        }
        if (!WriteBytes(sector + L"\\AreaData.txt", text) || !WriteBytes(sector + L"\\water.wtr", water)) return false;
        needed.push_back(sector + L"\\AreaData.txt");
        needed.push_back(sector + L"\\water.wtr");
    }
    return true;
}

// The floor: one platform copy of each distinct file the export has to write.
double PlainCopyMs(const std::vector<std::wstring>& files, const std::wstring& target) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(target), ignored);
    const auto start = Clock::now();
    for (std::size_t i = 0; i < files.size(); ++i) {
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
    catalogue.Load(root, folder + L"\\program\\DivozeFavorites.txt", status, true);

    std::vector<double> exportMs, singleMs, lowercaseMs, plainMs;
    qor::MapExportResult result;
    std::error_code ignored;
    for (int round = 0; round < kRounds; ++round) {
        const std::wstring out = folder + L"\\out" + std::to_wstring(round);
        plainMs.push_back(PlainCopyMs(needed, folder + L"\\plain" + std::to_wstring(round)));
        auto start = Clock::now();
        catalogue.ExportMapPackage(result, mapFolder, out, {}, false);
        exportMs.push_back(MsSince(start));
        if (!result.ok) {
            std::fwprintf(stderr, L"export failed: %ls\n", result.message.c_str());
            return 1;
        }
        start = Clock::now();
        qor::MapExportResult single;
        std::filesystem::create_directories(std::filesystem::path(out + L"-single"), ignored);
        catalogue.ExportMap(single, mapFolder, out + L"-single", false);
        singleMs.push_back(MsSince(start));
        start = Clock::now();
        qor::MapExportResult lower;
        catalogue.ExportMapPackage(lower, mapFolder, out + L"-lower", {}, true);
        lowercaseMs.push_back(MsSince(start));
        std::filesystem::remove_all(std::filesystem::path(out), ignored);
        std::filesystem::remove_all(std::filesystem::path(out + L"-lower"), ignored);
        std::filesystem::remove_all(std::filesystem::path(out + L"-single"), ignored);
        std::filesystem::remove_all(std::filesystem::path(folder + L"\\plain" + std::to_wstring(round)), ignored);
    }

    std::wprintf(L"map: %d properties placed %d times each; %d texture references to %d shared textures\n", kProperties,
                 kPlacementsPerProperty, textureReferences, kSharedTextures);
    std::wprintf(L"files copied by the export: %d (distinct files needed: %zu)\n", result.filesCopied, needed.size());
    std::wprintf(L"export (ExportMapPackage):            %8.2f ms\n", Median(exportMs));
    std::wprintf(L"single-map export (ExportMap, with the dependency check per property): %8.2f ms\n",
                 Median(singleMs));
    std::wprintf(L"export, lowercase names:              %8.2f ms\n", Median(lowercaseMs));
    std::wprintf(L"floor: CopyFileW of each needed file: %8.2f ms\n", Median(plainMs));
    std::wprintf(L"(medians of %d rounds)\n", kRounds);

    std::filesystem::remove_all(std::filesystem::path(folder), ignored);
    return 0;
}
