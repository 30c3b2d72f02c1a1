/*
 * Builds on disk an asset root and a map folder for the export benchmarks, and records in `needed`
 * each written file the export has to copy. MakeAssetRoot writes the shared textures, one property
 * file and one GR2 model per property, and the terrain and water textures. MakeMap writes the
 * setting file and, for each sector, an object list and a water file. WriteBytes creates parent
 * folders itself, so callers pass only full paths. The two builders share only `needed`, so
 * passing the same vector to both collects the full list.
 */
#pragma once
// An asset root of 200 building properties whose GR2 models share a small set of textures, with
// the water textures, a texture set and an environment, and a map placing every property, for
// the export benchmarks.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/FileIo.h"
#include "core/MapFolderFiles.h"
#include "runtimes/modelwriter/Gr2FileWriter.h"

namespace qor::bench {

// These counts fix the shapes: 200 properties in 4 model folders, 200*4 = 800 texture references
// to 12 textures, and 1000 placements over 4 sectors, 250 each.
constexpr int kProperties = 200;
constexpr int kModelsPerFolder = 50;
constexpr int kSharedTextures = 12;
constexpr int kTexturesPerModel = 4;
constexpr int kPlacementsPerProperty = 5;
constexpr int kMapSectors = 2;  // per axis
// 256 KiB of 'x' bytes, used as the body of every shared, grass and water texture.
constexpr std::size_t kTextureBytes = 256 * 1024;

inline bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    std::error_code ignored;
    // Creates the parent folders first and ignores errors; a failure shows up as an invalid handle
    // below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const qor::FileHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file.Valid() && WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

inline std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Writes one object block: a three-digit zero-padded number, an x of 1000 plus number*37 mod
// 20000, the id, and a third #-separated field of number mod 360. Number 5, for example, gives
// Object005 at x 1185 with 0#0#5.
inline std::string Block(int number, int id) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", number);
    return std::string("Start Object") + digits + "\r\n\t" + std::to_string(1000 + number * 37 % 20000) +
           " -5000 0\r\n\t" + std::to_string(id) + "\r\n\t0#0#" + std::to_string(number % 360) +
           "\r\n\t0\r\nEnd Object\r\n";
}

// Property files, one GR2 model each naming four of the shared textures (as a .tga, so that the
// .dds fallback is taken), the shared textures, the terrain files and the water textures. Every
// file the export must copy is added to `needed`.
inline bool MakeAssetRoot(const std::wstring& root, std::vector<std::wstring>& needed, int& textureReferences) {
    const std::string texture(kTextureBytes, 'x');
    for (int k = 0; k < kSharedTextures; ++k) {
        // Written as .dds while the models name .tga, so the export reaches them only through the
        // .dds fallback.
        const std::wstring path = root + L"\\object\\shared\\t" + std::to_wstring(k) + L".dds";
        if (!WriteBytes(path, texture)) return false;
        needed.push_back(path);
    }
    for (int i = 0; i < kProperties; ++i) {
        const std::string id = std::to_string(100000 + i);
        const std::string folder = "set" + std::to_string(i / kModelsPerFolder);
        qor::Gr2FileContent model;
        for (int t = 0; t < kTexturesPerModel; ++t) {
            // Each model names texture (i + 5t) mod 12. Property 0 thus names t0, t5, t10 and t3,
            // and neighbouring properties share some of their textures.
            model.textures.push_back("d:\\vira work\\object\\shared\\t" +
                                     std::to_string((i + t * 5) % kSharedTextures) + ".tga");
            ++textureReferences;
        }
        // Property ids run from 100000 to 100199, the same range MakeMap places.
        const std::wstring property = root + L"\\property\\building\\" + Wide(folder) + L"\\b" + Wide(id) + L".prb";
        const std::wstring modelPath = root + L"\\object\\building\\" + Wide(folder) + L"\\b" + Wide(id) + L".gr2";
        // The model path inside the property file is absolute under a fixed drive root, not under
        // `root`.
        const std::string text = "YPRT\r\n" + id + "\r\npropertyname \"Building " + id +
                                 "\"\r\npropertytype Building\r\nbuildingfile \"d:\\vira work\\object\\building\\" +
                                 folder + "\\b" + id + ".gr2\"\r\n";
        if (!WriteBytes(property, text) || !WriteBytes(modelPath, qor::EncodeGr2File(model))) return false;
        needed.push_back(property);
        needed.push_back(modelPath);
    }
    // `terrain` and `content` are parallel arrays. The two text files get short contents, and the
    // grass and both water textures get the 256 KiB body.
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
inline bool MakeMap(const std::wstring& folder, std::vector<std::wstring>& needed) {
    // The texture set and environment values name, relative to the asset root, the files that
    // MakeAssetRoot wrote.
    std::string setting = qor::NewMapSettingText(kMapSectors, kMapSectors);
    setting = qor::ReplaceSettingValue(setting, "TextureSet", "textureset\\bench.txt");
    setting = qor::ReplaceSettingValue(setting, "Environment", "environment\\bench.msenv");
    if (!WriteBytes(folder + L"\\Setting.txt", setting)) return false;
    needed.push_back(folder + L"\\Setting.txt");
    int placed = 0;
    for (int s = 0; s < kMapSectors * kMapSectors; ++s) {
        const std::wstring sector = folder + L"\\" + qor::SectorFolderName(s / kMapSectors, s % kMapSectors);
        std::string text = "AreaDataFile\r\n\r\n";
        // Gives 200*5/4 = 250 blocks per sector, numbered from 0 in each sector.
        const int count = kProperties * kPlacementsPerProperty / (kMapSectors * kMapSectors);
        // `placed` runs on across sectors, so the ids cycle through all 200 properties and each
        // one is placed five times over the map.
        for (int n = 0; n < count; ++n, ++placed) text += Block(n, 100000 + placed % kProperties);
        text += "ObjectCount " + std::to_string(count) + "\r\n";
        // The water file is the base size filled with 0xff, then given a header: the magic's low
        // byte then its high byte, and the grid side in bytes 2 and 4 with zero bytes after each.
        std::string water(qor::kWaterBaseSize, '\xff');
        water[0] = static_cast<char>(qor::kWaterMagic & 0xff);
        water[1] = static_cast<char>(qor::kWaterMagic >> 8);
        water[2] = water[4] = static_cast<char>(qor::kWaterGridSide);
        water[3] = water[5] = 0;
        water[6] = 0;
        // Only sector 0 gets byte 6 set to 1 and four extra bytes appended; the other sectors keep
        // 0 there.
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

}  // namespace qor::bench
