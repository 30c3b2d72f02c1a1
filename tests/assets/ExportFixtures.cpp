/*
 * Builds the files that export tests write into asset roots and maps, and reads folder trees back
 * for comparison. SnapshotTree walks a folder recursively into a sorted map of relative path to
 * bytes, and TreePaths takes its keys in that order. The text builders compose each other:
 * AreaDataWithIds numbers ObjectBlock entries, OneSectorSetting edits the text of
 * NewMapSettingText, and WriteBatchRoot writes a fixed tree built from PropertyText,
 * OneSectorSetting and AreaDataWithIds.
 */
#include "tests/assets/ExportFixtures.h"

#include <windows.h>

#include <utility>

#include "core/ByteView.h"
#include "core/FileIo.h"
#include "core/MapFolderFiles.h"
#include "tests/support/TempFolder.h"

namespace qor::test {

namespace {

// Recursive worker: lists `folder`, reads each regular file whole into `snapshot` under `relative`
// joined to its name, and descends into subfolders. A folder that cannot be listed adds nothing
// and returns with no handle to close.
void Snapshot(const std::wstring& folder, const std::wstring& relative, TreeSnapshot& snapshot) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(JoinPath(folder, L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = JoinPath(folder, name);
        // At the top level `relative` is empty, so a file "a.txt" is keyed "a.txt"; below "map" a
        // folder "Valley" becomes "map\Valley".
        const std::wstring childRelative = relative.empty() ? name : relative + L"\\" + name;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            snapshot[childRelative] = ReadFileBytes(path);
        } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
            // Only folders that are not reparse points are entered, so junctions and folder links,
            // including ones that loop back, are neither followed nor recorded.
            Snapshot(path, childRelative, snapshot);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

TreeSnapshot SnapshotTree(const std::wstring& folder) {
    TreeSnapshot snapshot;
    Snapshot(folder, L"", snapshot);
    return snapshot;
}

// std::map keeps its keys in std::wstring order, so the list comes out sorted and can be compared
// with a sorted expectation.
std::vector<std::wstring> TreePaths(const TreeSnapshot& snapshot) {
    std::vector<std::wstring> paths;
    for (const auto& entry : snapshot) paths.push_back(entry.first);
    return paths;
}

std::string PropertyText(std::uint32_t id, const std::string& key, const std::string& model) {
    return "YPRT\r\n" + std::to_string(id) + "\r\npropertyname \"Thing " + std::to_string(id) + "\"\r\n" + key + " \"" +
           model + "\"\r\n";
}

std::string ObjectBlock(int number, int x, std::uint32_t id) {
    std::string digits = std::to_string(number);
    // Pads to at least three digits: 7 becomes "007", 42 becomes "042"; 1234 keeps its four
    // digits.
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return "Start Object" + digits + "\r\n\t" + std::to_string(x) + " -2000 0\r\n\t" + std::to_string(id) +
           "\r\n\t0#0#0\r\n\t0\r\nEnd Object\r\n";
}

std::string AreaDataWithIds(const std::vector<std::uint32_t>& ids) {
    std::string text = "AreaDataFile\r\n\r\nObjectCount " + std::to_string(ids.size()) + "\r\n";
    // Block i is numbered i and placed at x = 1000 + 100 * i: ids {101, 999, 201} give Object000
    // at 1000, Object001 at 1100 and Object002 at 1200. An empty list leaves only the header with
    // ObjectCount 0.
    for (std::size_t i = 0; i < ids.size(); ++i)
        text += ObjectBlock(static_cast<int>(i), 1000 + 100 * static_cast<int>(i), ids[i]);
    return text;
}

std::string OneSectorSetting(const std::string& textureSet, const std::string& environment) {
    return ReplaceSettingValue(ReplaceSettingValue(NewMapSettingText(1, 1), "TextureSet", textureSet), "Environment",
                               environment);
}

std::string WaterFileWithLevels(std::uint8_t levels) {
    std::string bytes;
    AppendLittleEndian<std::uint16_t>(bytes, kWaterMagic);
    AppendLittleEndian<std::uint16_t>(bytes, kWaterGridSide);
    AppendLittleEndian<std::uint16_t>(bytes, kWaterGridSide);
    AppendLittleEndian<std::uint8_t>(bytes, levels);
    // One byte per grid cell, kWaterGridSide squared of them: zero bytes when there is a level,
    // 0xff bytes when `levels` is 0.
    bytes.append(static_cast<std::size_t>(kWaterGridSide * kWaterGridSide), levels > 0 ? '\0' : '\xff');
    // One 32-bit height per level, 100 times its number: levels 2 appends 100 and then 200. `i` is
    // 8-bit like `levels`, so the loop ends for every value up to 255.
    for (std::uint8_t i = 0; i < levels; ++i) AppendLittleEndian<std::int32_t>(bytes, 100 * (i + 1));
    return bytes;
}

AssetCatalogue LoadTestCatalogue(const std::wstring& root, const std::wstring& userFolder) {
    AssetCatalogue catalogue;
    std::wstring status;
    catalogue.Load(root, JoinPath(userFolder, L"DivozeFavorites.txt"), status, true);
    return catalogue;
}

void WriteBatchRoot(const std::wstring& root) {
    // `complete` names a texture set and an environment that the table below writes, so the maps
    // using it lack nothing.
    const std::string complete = OneSectorSetting("textureset\\plain.txt", "environment\\day.msenv");
    const std::pair<const wchar_t*, std::string> files[] = {
        {L"property\\effect\\spark.pre", PropertyText(301, "effectfile", "effect\\spark.mse")},
        {L"effect\\spark.mse", "Texture \"spark.dds\"\r\n"},
        {L"effect\\spark.dds", "spark"},
        {L"textureset\\plain.txt", "TextureSet\r\n\r\nTextureCount 0\r\n"},
        {L"environment\\day.msenv", "Environment\r\n"},
        {L"map\\alpha\\Setting.txt", complete},
        {L"map\\alpha\\000000\\AreaData.txt", AreaDataWithIds({301})},
        {L"map\\alpha\\inner\\Setting.txt", complete},
        {L"map\\Beta\\setting.txt", complete},
        {L"map\\Beta\\000000\\AreaData.txt", AreaDataWithIds({301, 301})},
        {L"zone\\gamma\\Setting.txt", OneSectorSetting("textureset\\lost.txt", "environment\\day.msenv")},
        {L"zone\\gamma\\000000\\AreaData.txt", AreaDataWithIds({})},
        {L".hidden\\delta\\Setting.txt", complete},
        {L"zone\\_Revizer_Backup\\epsilon\\Setting.txt", complete},
        {L"zone\\_divoze_backup\\zeta\\Setting.txt", complete},
    };
    for (const auto& file : files) WriteFileBytes(JoinPath(root, file.first), file.second);
}

}  // namespace qor::test
