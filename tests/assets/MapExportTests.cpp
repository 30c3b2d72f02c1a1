/*
 * Drives AssetCatalogue's map exports end to end and checks what they write. ExportFixture builds
 * an asset root and a map "Valley" from the ExportFixtures helpers. Each test loads a catalogue,
 * then runs one of three exports. ExportMap writes a new folder inside an existing target, cuts
 * broken placements from the copy and lists them as removed dependencies. ExportMapPackage writes
 * the given folder, keeps every placement and lists gaps as missing. ExportMapInto also appears.
 * Snapshots of the source before and after, and of the output, are compared with expected paths,
 * bytes, counts, report text and messages. Further tests cover names leading outside the root, NUL
 * and network names, shares, links, code pages and ExportNameForSource.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assets/AssetCatalogue.h"
#include "assets/ExportDependencyPass.h"
#include "assets/ExportFiles.h"
#include "assets/MapExport.h"
#include "assets/PropertyFileList.h"
#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/TextHelpers.h"
#include "core/UserFiles.h"
#include "runtimes/modelwriter/Gr2FileWriter.h"
#include "runtimes/modelwriter/SptFileWriter.h"
#include "tests/assets/ExportFixtures.h"
#include "tests/support/CodePageNames.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestShare.h"

namespace qor {
namespace {

using test::ReadFileBytes;
using test::SnapshotTree;
using test::TempFolder;
using test::TreePaths;
using Lines = std::vector<std::wstring>;

// Separates a property from its missing file in a removed-dependency line; in the UTF-8 report it
// appears as the bytes C2 B7 between spaces.
constexpr wchar_t kMiddleDot[] = L" \u00B7 ";

// Asset files and the report are byte strings, so wide paths are turned into UTF-8 before they are
// written into or compared with them.
std::string Narrow(const std::wstring& text) { return WideToUtf8(text); }

// Names written in asset files are resolved with '/' separators.
std::wstring Slashed(std::wstring path) {
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return path;
}

// When `text` is shorter than `prefix`, compare sees fewer characters and returns nonzero, so the
// result is false.
bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Uses the same std::wstring order that a TreeSnapshot's keys follow, so the result can be
// compared with TreePaths directly.
std::vector<std::wstring> Sorted(std::vector<std::wstring> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

// An asset root with a building (a GR2 naming a missing .tga with a .dds beside it and a
// texture outside the root), a broken building, a tree, an effect whose text names textures,
// a texture set, an environment and water textures; and a one-sector map "Valley" with its own
// TextureSet.txt, water, a backup folder and placements of known, broken and unknown ids. The map
// holds a rock.dds of its own too, which its texture set's "rock.dds" does not name: the loader
// reads that name below the asset root.
class ExportFixture {
public:
    // In a temporary folder, or in `base` (which the caller removes).
    explicit ExportFixture(std::wstring base = {}) : base_(base.empty() ? folder_.Path() : std::move(base)) {
        // The house model names wall.tga, which does not exist while wall.dds beside it does, and
        // a texture by its absolute path outside the root.
        Gr2FileContent house;
        house.textures = {"wall.tga", Narrow(Path(L"outside\\Roof.DDS"))};
        Asset(L"property\\building\\house.prb", test::PropertyText(101, "buildingfile", "object\\house\\house.gr2"));
        Asset(L"object\\house\\house.gr2", EncodeGr2File(house));
        // door.dds is named by no file, yet the export below copies it with the house.
        Asset(L"object\\house\\wall.dds", "wall");
        Asset(L"object\\house\\door.dds", "door");
        Gr2FileContent broken;
        // gone.dds exists nowhere, which makes property 102 broken.
        broken.textures = {"gone.dds"};
        Asset(L"property\\building\\broken.prb", test::PropertyText(102, "buildingfile", "object\\broken\\broken.gr2"));
        Asset(L"object\\broken\\broken.gr2", EncodeGr2File(broken));
        SptFileContent pine;
        // Like the house, the tree names a .tga, and only a .dds of that name lies beside it.
        pine.branchTexture = "pine_bark.tga";
        Asset(L"property\\tree\\pine.prt", test::PropertyText(201, "treefile", "tree\\pine.spt"));
        Asset(L"tree\\pine.spt", EncodeSptFile(pine));
        Asset(L"tree\\pine_bark.dds", "bark");
        Asset(L"property\\effect\\fire.pre", test::PropertyText(301, "effectfile", "effect\\fire.mse"));
        // The effect script names one texture directly, another by its .tga name with only
        // glow.dds present, and the house's wall.dds by a d:\vira work path that names the same
        // file below the root.
        Asset(L"effect\\fire.mse",
              "Texture \"flame.dds\"\r\nGlow \"glow.tga\"\r\nShared \"d:\\vira work\\object\\house\\wall.dds\"\r\n");
        Asset(L"effect\\flame.dds", "flame");
        Asset(L"effect\\glow.dds", "glow");
        Asset(L"textureset\\valley.txt", "TextureSet\r\n\r\nTextureCount 0\r\n");
        Asset(L"terrainmaps\\bigrock.dds", "bigrock");
        // The root's rock.dds: the texture set's plain "rock.dds" resolves to this file, not to
        // the map's own rock.dds.
        Asset(L"rock.dds", "root rock");
        Asset(L"environment\\day.msenv", "SkyBox \"skybox\\sky.dds\"\r\n");
        Asset(L"skybox\\sky.dds", "sky");
        // Exported only because the map has a water level; with none they stay out, see
        // AMapWithoutObjectsOrWaterExportsItsFolderAndSettingFiles.
        Asset(L"special\\water\\01.dds", "water 1");
        Asset(L"special\\water\\02.dds", "water 2");
        // Written beside "assets", not inside it, so the export has to import it under a new name.
        Write(L"outside\\Roof.DDS", "roof");

        Map(L"Setting.txt", test::OneSectorSetting("textureset\\valley.txt", "environment\\day.msenv"));
        Map(L"TextureSet.txt", textureSetText_);
        Map(L"rock.dds", "rock");
        // 999 is an id that no property has and 102 is the broken building; the other three ids
        // are complete.
        Map(L"000000\\AreaData.txt", test::AreaDataWithIds({101, 999, 201, 102, 301}));
        Map(L"000000\\water.wtr", test::WaterFileWithLevels(1));
        // A backup folder inside the map; nothing from it, such as id 555, appears in the expected
        // export listing.
        Map(L"_Revizer_Backup\\old\\000000\\AreaData.txt", test::AreaDataWithIds({555}));
    }

    std::wstring Root() const { return Path(L"assets"); }
    std::wstring MapFolder() const { return Path(L"maps\\Valley"); }
    // Joins with a single backslash, so Path(L"") is the base folder with a trailing backslash,
    // which the tests snapshot as the whole fixture.
    std::wstring Path(const std::wstring& relative) const { return base_ + L"\\" + relative; }
    AssetCatalogue Catalogue() const { return test::LoadTestCatalogue(Root(), Path(L"user")); }
    void Asset(const std::wstring& relative, const std::string& bytes) { Write(L"assets\\" + relative, bytes); }
    void Map(const std::wstring& relative, const std::string& bytes) { Write(L"maps\\Valley\\" + relative, bytes); }
    void Write(const std::wstring& relative, const std::string& bytes) {
        // ASSERT_TRUE in a void member returns from Write only; the failure is still recorded for
        // the running test.
        ASSERT_TRUE(test::WriteFileBytes(Path(relative), bytes));
    }

    // The map's own TextureSet.txt: "rock.dds" also stands inside the first name.
    static std::string TextureSetWith(const std::string& first, const std::string& second) {
        // Two texture slots, each followed by the same fixed line of numbers; TextureCount is
        // always 2.
        return "TextureSet\r\n\r\nTextureCount 2\r\n\r\nStart Texture000\r\n\t\"" + first +
               "\"\r\n\t4.0 4.0 0.0 0.0 0 0 0\r\nEnd Texture000\r\n\r\nStart Texture001\r\n\t\"" + second +
               "\"\r\n\t4.0 4.0 0.0 0.0 0 0 0\r\nEnd Texture001\r\n";
    }

private:
    // Declared before base_ so that it is constructed first: base_'s initializer may call
    // folder_.Path().
    TempFolder folder_;
    std::wstring base_;
    // Initialised before the constructor body runs, which writes it as the map's TextureSet.txt;
    // the first name contains "rock.dds" inside "bigrock.dds".
    std::string textureSetText_ = TextureSetWith("d:\\vira work\\terrainmaps\\bigrock.dds", "rock.dds");
};

TEST(MapExport, CopiesTheMapAndEveryAssetItUsesAndReportsIt) {
    ExportFixture fixture;
    const AssetCatalogue catalogue = fixture.Catalogue();
    ASSERT_TRUE(catalogue.loaded);
    // Writing a file creates the target folder, which ExportMap requires, and shows later that the
    // export leaves existing content alone.
    fixture.Write(L"exports\\keep.txt", "target folder content");
    const test::TreeSnapshot rootBefore = SnapshotTree(fixture.Root());
    const test::TreeSnapshot mapBefore = SnapshotTree(fixture.MapFolder());

    MapExportResult result;
    // The last argument false keeps names as they are;
    // LowercaseExportRenamesCopiesAndReportsCollidingNames passes true.
    catalogue.ExportMap(result, fixture.MapFolder(), fixture.Path(L"exports"), false);

    EXPECT_EQ(SnapshotTree(fixture.Root()), rootBefore);
    EXPECT_EQ(SnapshotTree(fixture.MapFolder()), mapBefore);
    const std::wstring out = result.outputFolder;
    ASSERT_TRUE(StartsWith(out, fixture.Path(L"exports\\Valley_export_"))) << out;
    EXPECT_EQ(out.size(), fixture.Path(L"exports\\Valley_export_").size() + 15);  // yyyymmdd-hhmmss
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.missing, Lines{});
    // ExportMap drops both bad placements from the copy and reports them here instead of in
    // `missing`: 102 with the absent texture it names, joined to the root with '/' separators, and
    // 999 as an unknown id.
    EXPECT_EQ(result.removedDependencies,
              (Lines{L"Property 102" + std::wstring(kMiddleDot) + fixture.Root() + L"\\object/broken/gone.dds",
                     L"Property-ID 999"}));

    // The name that the outside Roof.DDS gets below "vira work", computed with no overrides.
    const std::wstring roof =
        ExportNameForSource(fixture.Path(L"outside\\Roof.DDS"), fixture.Root(), ExportNameOverrides{});
    ASSERT_TRUE(StartsWith(roof, L"terrainmaps\\revizer_imported\\")) << roof;
    const test::TreeSnapshot exported = SnapshotTree(out);
    // Neither gone.dds nor broken.gr2 is copied, and nothing from the backup folder; both rock.dds
    // files are, the map's beside its settings and the root's below "vira work".
    EXPECT_EQ(TreePaths(exported), Sorted({
                                       L"export_report.txt",
                                       L"map\\Valley\\000000\\AreaData.txt",
                                       L"map\\Valley\\000000\\water.wtr",
                                       L"map\\Valley\\Setting.txt",
                                       L"map\\Valley\\TextureSet.txt",
                                       L"map\\Valley\\rock.dds",
                                       L"vira work\\effect\\fire.mse",
                                       L"vira work\\effect\\flame.dds",
                                       L"vira work\\effect\\glow.dds",
                                       L"vira work\\environment\\day.msenv",
                                       L"vira work\\object\\house\\door.dds",
                                       L"vira work\\object\\house\\house.gr2",
                                       L"vira work\\object\\house\\wall.dds",
                                       L"vira work\\property\\building\\house.prb",
                                       L"vira work\\property\\config.txt",
                                       L"vira work\\property\\effect\\fire.pre",
                                       L"vira work\\property\\tree\\pine.prt",
                                       L"vira work\\skybox\\sky.dds",
                                       L"vira work\\special\\water\\01.dds",
                                       L"vira work\\special\\water\\02.dds",
                                       L"vira work\\terrainmaps\\bigrock.dds",
                                       L"vira work\\" + roof,
                                       L"vira work\\rock.dds",
                                       L"vira work\\textureset\\valley.txt",
                                       L"vira work\\tree\\pine.spt",
                                       L"vira work\\tree\\pine_bark.dds",
                                   }));
    // Two fewer than the 26 paths listed above.
    EXPECT_EQ(result.filesCopied, 24);
    // 101, 201 and 301: the properties of the placements that stay.
    EXPECT_EQ(result.usedProperties, 3);
    // One for the unknown id 999 and one for the broken 102.
    EXPECT_EQ(result.removedPlacements, 2);

    // Broken and unknown placements leave the copy only, the rest numbered without gaps.
    EXPECT_EQ(exported.at(L"map\\Valley\\000000\\AreaData.txt"),
              "AreaDataFile\r\n\r\nObjectCount 3\r\n" + test::ObjectBlock(0, 1000, 101) +
                  test::ObjectBlock(1, 1200, 201) + test::ObjectBlock(2, 1400, 301));
    // The map's own texture set takes the place of the root's, naming the exported copies; the
    // second name is replaced where it stands, not inside "bigrock.dds", and names the root's rock,
    // as the map loader reads it.
    EXPECT_EQ(exported.at(L"vira work\\textureset\\valley.txt"),
              ExportFixture::TextureSetWith("d:\\vira work\\terrainmaps\\bigrock.dds", "d:\\vira work\\rock.dds"));
    // The texture set's "rock.dds" leads to the root's file, so its bytes are "root rock", not the
    // map's "rock".
    EXPECT_EQ(exported.at(L"vira work\\rock.dds"), "root rock");
    EXPECT_EQ(exported.at(L"vira work\\" + roof), "roof");
    // Paths use '/' and follow the placement order 101, 201, 301 rather than alphabetical order.
    EXPECT_EQ(exported.at(L"vira work\\property\\config.txt"),
              "List Files\r\n{\r\n\tproperty/building/house.prb\r\n\tproperty/tree/pine.prt\r\n"
              "\tproperty/effect/fire.pre\r\n}\r\n");
    // The middle dot of the dependency line is written as UTF-8 here, and the root path is
    // narrowed the same way.
    EXPECT_EQ(exported.at(L"export_report.txt"),
              "Divoze Map Editor export\r\nMap: Valley\r\nFiles: 24\r\nLowercase export filenames: disabled\r\n"
              "Used properties: 3\r\nRemoved placements (export copy only): 2\r\n"
              "Removed dependency: Property 102 \xC2\xB7 " +
                  Narrow(fixture.Root()) +
                  "\\object/broken/gone.dds\r\n"
                  "Removed dependency: Property-ID 999\r\n"
                  "DDS headers repaired (dwPitchOrLinearSize was 0 or wrong; pixels unchanged): 0\r\n"
                  "Missing: 0\r\n\r\n");
    EXPECT_EQ(result.message,
              L"24 Dateien exportiert, 2 defekte Platzierungen nur im Export entfernt. 0 Abhängigkeiten offen. "
              L"Ziel: " +
                  out);
    // The file that was already in the target is untouched, since the export wrote into its own
    // new subfolder.
    EXPECT_EQ(ReadFileBytes(fixture.Path(L"exports\\keep.txt")), "target folder content");
}

TEST(MapExport, PackageKeepsEveryPlacementAndListsWhatIsMissing) {
    ExportFixture fixture;
    const AssetCatalogue catalogue = fixture.Catalogue();
    MapExportResult result;
    // The empty callback never cancels; false keeps names as they are.
    catalogue.ExportMapPackage(result, fixture.MapFolder(), fixture.Path(L"package"), {}, false);

    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(StartsWith(result.message, L"Export nicht vollständig: ")) << result.message;
    // Unlike ExportMap, the package keeps the bad placements and lists them as missing, the
    // unknown id before the broken building's texture.
    EXPECT_EQ(result.missing, (Lines{L"Property-ID 999", fixture.Root() + L"\\object/broken/gone.dds"}));
    EXPECT_EQ(result.removedDependencies, Lines{});
    EXPECT_EQ(result.removedPlacements, 0);
    // Four: every placed id that has a property, 102 included; 999 has none.
    EXPECT_EQ(result.usedProperties, 4);
    // The map's placements are copied unchanged.
    EXPECT_EQ(ReadFileBytes(fixture.Path(L"package\\map\\Valley\\000000\\AreaData.txt")),
              test::AreaDataWithIds({101, 999, 201, 102, 301}));
    EXPECT_TRUE(IsRegularFile(fixture.Path(L"package\\vira work\\object\\broken\\broken.gr2")));
    const std::string report = ReadFileBytes(fixture.Path(L"package\\export_report.txt"));
    // The missing count ends the report's header, and each missing line follows after a blank
    // line.
    EXPECT_NE(
        report.find("Missing: 2\r\n\r\nProperty-ID 999\r\n" + Narrow(fixture.Root()) + "\\object/broken/gone.dds\r\n"),
        std::string::npos)
        << report;
}

TEST(MapExport, LowercaseExportRenamesCopiesAndReportsCollidingNames) {
    ExportFixture fixture;
    // A second file that the export would put where the map's own texture set goes.
    fixture.Asset(L"effect\\fire.mse", "Texture \"flame.dds\"\r\nSet \"d:\\vira work\\TextureSet\\Valley.txt\"\r\n");
    const AssetCatalogue catalogue = fixture.Catalogue();
    // Creates the exports folder that ExportMap needs.
    fixture.Write(L"exports\\keep.txt", "");
    MapExportResult result;
    catalogue.ExportMap(result, fixture.MapFolder(), fixture.Path(L"exports"), true);

    const std::wstring out = result.outputFolder;
    // The folder's own name. "valley_export_" takes 14 characters, so in the 15-character time the
    // date's '-' falls at 22 and the next '-' at 29.
    const std::wstring name = out.substr(fixture.Path(L"exports\\").size());
    EXPECT_TRUE(StartsWith(name, L"valley_export_")) << name;
    EXPECT_EQ(name.find(L'-', 23), 29u) << name;  // the tick count follows the time
    const std::wstring setTarget = out + L"\\vira work\\textureset\\valley.txt";
    // The second file meant for that target is not written; it is reported as a collision, which
    // makes the export incomplete.
    EXPECT_EQ(result.missing, Lines{L"Lowercase filename collision: " + setTarget});
    EXPECT_FALSE(result.ok);
    // The first file keeps the place: the map's own texture set, rewritten.
    EXPECT_NE(ReadFileBytes(setTarget).find("\"d:\\vira work\\rock.dds\""), std::string::npos);

    const std::vector<std::wstring> paths = TreePaths(SnapshotTree(out));
    // Every exported path, folder parts included, is entirely lowercase.
    for (const std::wstring& path : paths) EXPECT_EQ(path, ToLowerCase(path));
    const std::wstring roof =
        ToLowerCase(ExportNameForSource(fixture.Path(L"outside\\Roof.DDS"), fixture.Root(), ExportNameOverrides{}));
    // The imported roof's name is lowered too.
    EXPECT_NE(std::find(paths.begin(), paths.end(), L"vira work\\" + roof), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), L"map\\valley\\setting.txt"), paths.end());
    const std::string report = ReadFileBytes(out + L"\\export_report.txt");
    // The report states the mode and that only export copies are renamed, and it still counts
    // three used properties.
    EXPECT_NE(report.find("Lowercase export filenames: enabled\r\nOnly export copies are renamed."), std::string::npos);
    EXPECT_NE(report.find("before deployment.\r\nUsed properties: 3\r\n"), std::string::npos);
}

TEST(MapExport, TwoExportsInOneSecondGetTheirOwnFolders) {
    ExportFixture fixture;
    const AssetCatalogue catalogue = fixture.Catalogue();
    // ExportMap writes into a new folder inside an existing target, so the target is created
    // first.
    ASSERT_TRUE(CreateDirectoryW(fixture.Path(L"exports").c_str(), nullptr));
    for (const bool lowercase : {false, true}) {
        MapExportResult first;
        MapExportResult second;
        catalogue.ExportMap(first, fixture.MapFolder(), fixture.Path(L"exports"), lowercase);
        catalogue.ExportMap(second, fixture.MapFolder(), fixture.Path(L"exports"), lowercase);
        EXPECT_NE(first.outputFolder, second.outputFolder);
        // Only when the second name is two characters longer is it checked to be the first name
        // with "-2" appended; names that differ in another way are already distinct.
        if (second.outputFolder.size() == first.outputFolder.size() + 2) {
            EXPECT_EQ(second.outputFolder, first.outputFolder + L"-2");
        }
        EXPECT_TRUE(first.ok) << first.message;
        EXPECT_TRUE(second.ok) << second.message;
        // Both exports copy the same number of files.
        EXPECT_EQ(first.filesCopied, second.filesCopied);
    }
}

TEST(MapExport, RefusalsWriteNothing) {
    ExportFixture fixture;
    const AssetCatalogue catalogue = fixture.Catalogue();
    fixture.Write(L"out\\existing.txt", "old");
    // The whole fixture, source and targets alike, is compared before and after all refusals.
    const test::TreeSnapshot before = SnapshotTree(fixture.Path(L""));
    // Never loaded, so it stands for a catalogue that is not ready.
    AssetCatalogue unloaded;
    struct Case {
        const char* name;
        std::function<void(MapExportResult&)> run;
        std::wstring message;
    };
    // Each case names a run and the exact refusal message it must leave in the result.
    const std::vector<Case> cases = {
        {"target folder missing",
         [&](MapExportResult& r) { catalogue.ExportMap(r, fixture.MapFolder(), fixture.Path(L"nowhere"), false); },
         L"Zielordner ist ungültig."},
        {"catalogue not loaded",
         [&](MapExportResult& r) { unloaded.ExportMap(r, fixture.MapFolder(), fixture.Path(L"out"), false); },
         L"Asset-Katalog oder Karte ist ungültig."},
        {"map folder missing",
         [&](MapExportResult& r) { catalogue.ExportMap(r, fixture.Path(L"maps\\None"), fixture.Path(L"out"), false); },
         L"Asset-Katalog oder Karte ist ungültig."},
        {"package folder exists",
         [&](MapExportResult& r) {
             // With the last argument true, a package target that already exists is refused.
             catalogue.ExportMapPackage(r, fixture.MapFolder(), fixture.Path(L"out"), {}, true);
         },
         L"Batch output already exists."},
        {"lowercase into an existing folder",
         [&](MapExportResult& r) {
             // With the last argument true, ExportMapInto refuses a folder that already exists, as
             // its message says.
             catalogue.ExportMapInto(r, fixture.MapFolder(), fixture.Path(L"out"), false, {}, true);
         },
         L"Lowercase export requires a new output folder; existing files were not changed."},
    };
    for (const Case& c : cases) {
        MapExportResult result;
        result.filesCopied = 7;  // an earlier result is replaced
        c.run(result);
        EXPECT_EQ(result.message, c.message) << c.name;
        EXPECT_FALSE(result.ok) << c.name;
        // A refusal resets the result, so the 7 set before the run is back to 0.
        EXPECT_EQ(result.filesCopied, 0) << c.name;
        // Checking the file count after each case points at the case that wrote a file.
        EXPECT_EQ(SnapshotTree(fixture.Path(L"")).size(), before.size()) << c.name;
    }
    // After all cases the whole tree, bytes included, is as it was.
    EXPECT_EQ(SnapshotTree(fixture.Path(L"")), before);
}

TEST(MapExport, CancelDuringTheMapCopyLeavesNoReportButDuringThePassItDoes) {
    ExportFixture fixture;
    const AssetCatalogue catalogue = fixture.Catalogue();
    MapExportResult early;
    // A callback that always answers true cancels during the first step, the copy of the map.
    catalogue.ExportMapPackage(
        early, fixture.MapFolder(), fixture.Path(L"early"), [] { return true; }, false);
    EXPECT_TRUE(early.cancelled);
    EXPECT_FALSE(early.ok);
    // A cancel this early sets no message and writes neither the report nor the property index.
    EXPECT_EQ(early.message, L"");
    EXPECT_FALSE(test::FileExists(fixture.Path(L"early\\export_report.txt")));
    EXPECT_FALSE(test::FileExists(fixture.Path(L"early\\vira work\\property\\config.txt")));

    // The first file that only the dependency pass copies marks the pass as under way.
    const std::wstring passMark = fixture.Path(L"late\\vira work\\terrainmaps\\revizer_imported");
    MapExportResult late;
    catalogue.ExportMapPackage(
        late, fixture.MapFolder(), fixture.Path(L"late"), [&] { return IsDirectory(passMark); }, false);
    EXPECT_TRUE(late.cancelled);
    EXPECT_FALSE(late.ok);
    EXPECT_TRUE(StartsWith(late.message, L"Export nicht vollständig: ")) << late.message;
    // A cancel inside the pass still writes the report and the property index, while sky.dds, not
    // yet copied, is absent.
    EXPECT_TRUE(test::FileExists(fixture.Path(L"late\\export_report.txt")));
    EXPECT_TRUE(test::FileExists(fixture.Path(L"late\\vira work\\property\\config.txt")));
    EXPECT_FALSE(test::FileExists(fixture.Path(L"late\\vira work\\skybox\\sky.dds")));
}

TEST(MapExport, AMapWithoutObjectsOrWaterExportsItsFolderAndSettingFiles) {
    ExportFixture fixture;
    // No placements, and a water file with zero levels whose cells are all 0xff bytes.
    fixture.Map(L"000000\\AreaData.txt", "AreaDataFile\r\n\r\nObjectCount 0\r\n");
    fixture.Map(L"000000\\water.wtr", test::WaterFileWithLevels(0));
    const AssetCatalogue catalogue = fixture.Catalogue();
    MapExportResult result;
    catalogue.ExportMapPackage(result, fixture.MapFolder(), fixture.Path(L"out"), {}, false);
    EXPECT_TRUE(result.ok) << result.message;
    // With nothing placed, no property is used and the index is an empty list.
    EXPECT_EQ(result.usedProperties, 0);
    EXPECT_EQ(ReadFileBytes(fixture.Path(L"out\\vira work\\property\\config.txt")), "List Files\r\n{\r\n}\r\n");
    // With no water level the water textures under special are not exported.
    EXPECT_FALSE(test::FileExists(fixture.Path(L"out\\vira work\\special")));
    // The environment and texture set that Setting.txt names are exported all the same.
    EXPECT_TRUE(test::FileExists(fixture.Path(L"out\\vira work\\environment\\day.msenv")));
    EXPECT_TRUE(test::FileExists(fixture.Path(L"out\\vira work\\textureset\\valley.txt")));
}

// Names that lead out of the root to files that are not textures, or to other machines: none
// is written outside the export, none of the network names is opened, each is listed. Textures
// from outside are imported.
TEST(MapExport, NamesLeadingOutsideAreListedAndNothingIsWrittenThere) {
    ExportFixture fixture;
    // The outside folder's absolute path, narrowed so it can be written into the effect script.
    const std::string outside = Narrow(fixture.Path(L"outside"));
    fixture.Write(L"outside\\secret.dds", "secret");
    fixture.Write(L"outside\\notes.txt", "notes");
    fixture.Write(L"outside\\Far.dds", "far");
    // A climbs out of the root to a texture. B and C name outside files by absolute path, a text
    // file and a texture. D and E name files on another machine, with backslashes and with
    // slashes.
    fixture.Asset(L"effect\\fire.mse", "A \"..\\..\\outside\\secret.dds\"\r\nB \"" + outside + "\\notes.txt\"\r\nC \"" +
                                           outside +
                                           "\\Far.dds\"\r\nD \"\\\\server\\share\\remote.dds\"\r\n"
                                           "E \"//server/share/other.dds\"\r\n");
    Gr2FileContent house;
    // The house model names a texture on a network share as well.
    house.textures = {"\\\\server\\share\\gr2.dds"};
    fixture.Asset(L"object\\house\\house.gr2", EncodeGr2File(house));
    // Only the house and the fire effect are placed.
    fixture.Map(L"000000\\AreaData.txt", test::AreaDataWithIds({101, 301}));
    const AssetCatalogue catalogue = fixture.Catalogue();
    const test::TreeSnapshot before = SnapshotTree(fixture.Path(L""));

    MapExportResult result;
    catalogue.ExportMapPackage(result, fixture.MapFolder(), fixture.Path(L"exports\\pkg"), {}, false);

    test::TreeSnapshot after = SnapshotTree(fixture.Path(L""));
    // Drops everything the export wrote; all the rest must match the snapshot taken before the
    // export.
    for (auto it = after.begin(); it != after.end();) {
        it = StartsWith(it->first, L"exports\\pkg\\") ? after.erase(it) : std::next(it);
    }
    EXPECT_EQ(after, before);
    const std::wstring out = fixture.Path(L"exports\\pkg");
    // Only the non-texture and the network names are listed, backslashes turned into slashes: the
    // model's name first, then the script's in the order written.
    EXPECT_EQ(result.missing, (Lines{L"//server/share/gr2.dds", Slashed(fixture.Path(L"outside\\notes.txt")),
                                     L"//server/share/remote.dds", L"//server/share/other.dds"}));
    // Textures from outside, also those reached by climbing out of the root, are imported.
    const std::wstring farName = ExportNameForSource(fixture.Path(L"outside\\Far.dds"), fixture.Root(), {});
    EXPECT_EQ(ReadFileBytes(out + L"\\vira work\\" + farName), "far");
    // The climbing name imports the outside secret.dds as a texture, just as the absolute Far.dds
    // is imported.
    const std::wstring secretName =
        ExportNameForSource(fixture.Root() + L"\\effect\\..\\..\\outside\\secret.dds", fixture.Root(), {});
    EXPECT_TRUE(StartsWith(secretName, L"terrainmaps\\revizer_imported\\")) << secretName;
    EXPECT_EQ(ReadFileBytes(out + L"\\vira work\\" + secretName), "secret");
}

// A name that climbs from any folder of the test to `outsideFile`, holds a NUL, and climbs
// back to `insideFile`: read whole it is the inside file, the system would open the outside one.
std::string NameCutByNul(const std::wstring& outsideFile, const std::wstring& insideFile) {
    // substr(3) drops a drive prefix such as "C:\". For C:\t\outside\secret.dds and
    // C:\t\assets\x.dds the result is forty "..\", t\outside\secret.dds, a NUL, "\", forty "..\"
    // again and t\assets\x.dds: up to the NUL it leads outside, and read whole it climbs back to
    // the asset.
    std::string climb;
    for (int i = 0; i < 40; ++i) climb += "..\\";
    // Without their drives: the climb ends at the drive's root.
    return climb + Narrow(outsideFile).substr(3) + std::string(1, '\0') + "\\" + climb + Narrow(insideFile).substr(3);
}

// How the rows below write a name that names no file: in place of `imitated` (a real asset
// below the root, relative to it) a name that leads to `outside` (relative to the folder of
// files that say "OUTSIDE"). A listed line holds the file name of `outside` followed by `after`.
struct NoFileWay {
    const char* what;
    std::wstring outsideFolder;  // empty: the fixture's own folder
    // Builds the name to write from the fixture, the outside file relative to the outside folder,
    // and the imitated asset relative to the root.
    std::function<std::string(const ExportFixture&, const std::wstring& outside, const std::wstring& imitated)> name;
    // For a NUL name this is the NUL itself, so the listed line holds "secret.dds" followed by it.
    std::wstring after;
    // Selects the rows that run: a model's or tree's texture only for network names, device names
    // only for the NUL way.
    bool network;
};

// A name cut by a NUL: checked whole it is the asset, opened it would be the outside file.
NoFileWay NulWay() {
    // The outside files lie in the fixture's own folder.
    return {"a NUL", L"",
            [](const ExportFixture& f, const std::wstring& outside, const std::wstring& imitated) {
                return NameCutByNul(f.Path(outside), f.Root() + L"\\" + imitated);
            },
            std::wstring(1, L'\0'), false};
}

// The network forms of the outside file on a share.
std::vector<NoFileWay> NetworkWays(const test::TestShare& share) {
    std::vector<NoFileWay> ways;
    // The forms are made for a placeholder only to count them; each way asks again, by index, for
    // its form of the real outside path.
    const std::vector<std::string> forms = test::NetworkForms(share, "x");
    for (std::size_t form = 0; form < forms.size(); ++form) {
        ways.push_back({"a network form", share.Local(),
                        [&share, form](const ExportFixture&, const std::wstring& outside, const std::wstring&) {
                            return test::NetworkForms(share, Narrow(outside))[form];
                        },
                        L"", true});
    }
    return ways;
}

// A name that names no file, written in each kind of file that names others: it is listed in
// every mode, nothing is read from it, and the real asset it imitates is still exported where
// the map names that asset too.
void ExpectNamesThatNameNoFileAreListed(const NoFileWay& way) {
    SCOPED_TRACE(way.what);
    enum class Ways { kEvery, kNulOnly, kNetworkOnly };
    struct Case {
        const char* what;
        std::function<void(ExportFixture&)> write;
        const wchar_t* listedName;          // the outside file's name, followed by way.after
        Lines reported = {};                // each is part of a listed line
        const wchar_t* imitated = nullptr;  // named by the map too, so a package holds it
        bool cached = false;  // the catalogue is loaded again from its cache, whose fire.mse names the outside
        // A model's texture names end at a NUL, and a device stays a device in every way.
        Ways ways = Ways::kEvery;
    };
    const auto bad = [&](const ExportFixture& f, const wchar_t* outside, const wchar_t* imitated) {
        return way.name(f, outside, imitated);
    };
    // Without the map's own TextureSet.txt, the export reads the texture set that Setting.txt
    // names below the root.
    const auto removeOwnTextureSet = [](ExportFixture& f) {
        ASSERT_TRUE(DeleteFileW((f.MapFolder() + L"\\TextureSet.txt").c_str()));
    };
    // Names the real bigrock.dds first, then the name that imitates it.
    const auto imitatingBigRock = [&](ExportFixture& f) {
        return ExportFixture::TextureSetWith("d:\\vira work\\terrainmaps\\bigrock.dds",
                                             bad(f, L"outside\\secret.dds", L"terrainmaps\\bigrock.dds"));
    };
    // The property file names, in place of its model, a name imitating it that leads to `outside`.
    const auto property = [&](const wchar_t* file, std::uint32_t id, const char* key, const wchar_t* outside,
                              const wchar_t* model) {
        // Captures by value, because the writer runs after this lambda's call has returned.
        return [=](ExportFixture& f) {
            f.Asset(std::wstring(L"property\\") + file, test::PropertyText(id, key, bad(f, outside, model)));
        };
    };
    // Each row writes the name into one kind of file; listedName or reported gives what a listed
    // line must contain.
    const Case cases[] = {
        {"the map's texture set",
         [&](ExportFixture& f) { f.Map(L"TextureSet.txt", imitatingBigRock(f)); },
         L"secret.dds",
         {},
         L"terrainmaps\\bigrock.dds"},
        {"the root's texture set",
         [&](ExportFixture& f) {
             removeOwnTextureSet(f);
             f.Asset(L"textureset\\valley.txt", imitatingBigRock(f));
         },
         L"secret.dds",
         {},
         L"terrainmaps\\bigrock.dds"},
        {"Setting.txt's texture set",
         [&](ExportFixture& f) {
             removeOwnTextureSet(f);
             f.Map(L"Setting.txt", test::OneSectorSetting(bad(f, L"outside\\secret.txt", L"textureset\\valley.txt"),
                                                          "environment\\day.msenv"));
         },
         L"secret.txt"},
        {"Setting.txt's environment",
         [&](ExportFixture& f) {
             f.Map(L"Setting.txt", test::OneSectorSetting("textureset\\valley.txt",
                                                          bad(f, L"outside\\secret.msenv", L"environment\\day.msenv")));
         },
         L"secret.msenv"},
        {"a property's building file",
         property(L"building\\house.prb", 101, "buildingfile", L"outside\\secret.gr2", L"object\\house\\house.gr2"),
         nullptr,
         {L"Property-ID 101"}},
        {"a property's effect file",
         property(L"effect\\fire.pre", 301, "effectfile", L"outside\\secret.mse", L"effect\\fire.mse"),
         nullptr,
         {L"Property-ID 301"}},
        {"a property's tree file",
         property(L"tree\\pine.prt", 201, "treefile", L"outside\\secret.spt", L"tree\\pine.spt"),
         nullptr,
         {L"Property-ID 201"}},
        {"a model's texture",
         [&](ExportFixture& f) {
             Gr2FileContent house;
             house.textures = {"wall.tga", bad(f, L"outside\\secret.dds", L"object\\house\\wall.dds")};
             f.Asset(L"object\\house\\house.gr2", EncodeGr2File(house));
         },
         L"secret.dds",
         {},
         nullptr,
         false,
         Ways::kNetworkOnly},
        {"a tree's texture",
         [&](ExportFixture& f) {
             SptFileContent pine;
             pine.branchTexture = bad(f, L"outside\\secret.dds", L"tree\\pine_bark.dds");
             f.Asset(L"tree\\pine.spt", EncodeSptFile(pine));
         },
         L"secret.dds",
         {},
         nullptr,
         false,
         Ways::kNetworkOnly},
        {"an effect script",
         [&](ExportFixture& f) {
             f.Asset(L"effect\\fire.mse", "Texture \"flame.dds\"\r\nGlow \"" +
                                              bad(f, L"outside\\secret.dds", L"effect\\flame.dds") + "\"\r\n");
         },
         L"secret.dds",
         {},
         L"effect\\flame.dds"},
        {"an environment's sky",
         [&](ExportFixture& f) {
             f.Asset(L"environment\\day.msenv",
                     "SkyBox \"" + bad(f, L"outside\\secret.dds", L"skybox\\sky.dds") + "\"\r\n");
         },
         L"secret.dds"},
        {"the catalogue cache", [](ExportFixture&) {}, L"secret.mse", {}, nullptr, true},
        {"a device as the texture set's export name",
         [](ExportFixture& f) {
             f.Map(L"Setting.txt",
                   test::OneSectorSetting(std::string("textureset\\nul") + '\0' + "x.txt", "environment\\day.msenv"));
         },
         nullptr,
         {L"/nul" + std::wstring(1, L'\0') + L"x.txt"},
         nullptr,
         false,
         Ways::kNulOnly},
        {"device names",
         [](ExportFixture& f) {
             f.Asset(L"effect\\fire.mse", "A \"com1.dds\"\r\nB \"x\\..\\aux.mse\"\r\n");
             f.Map(L"Setting.txt", test::OneSectorSetting("textureset\\valley.txt", "environment\\con.msenv"));
         },
         nullptr,
         {L"com1.dds", L"aux.mse", L"con.msenv"},
         nullptr,
         false,
         Ways::kNulOnly},
    };
    for (const Case& c : cases) {
        // A kNulOnly row is skipped for network ways, and a kNetworkOnly row for the NUL way.
        if (c.ways == (way.network ? Ways::kNulOnly : Ways::kNetworkOnly)) continue;
        SCOPED_TRACE(c.what);
        ExportFixture fixture;
        // Every file outside the root says so, so that any trace of one in an export shows.
        const std::wstring outside =
            JoinPath(way.outsideFolder.empty() ? fixture.Path(L"") : way.outsideFolder, L"outside\\");
        const auto writeOutside = [&](const wchar_t* name, const std::string& bytes) {
            ASSERT_TRUE(test::WriteFileBytes(outside + name, bytes));
        };
        // Each outside file holds "OUTSIDE", and those that name files name plain.dds, so reading
        // any of them would carry that word into the export.
        writeOutside(L"secret.dds", "OUTSIDE secret");
        writeOutside(L"plain.dds", "OUTSIDE plain");
        const std::string plain = Narrow(outside + L"plain.dds");
        writeOutside(L"secret.txt", "OUTSIDE\r\n" + ExportFixture::TextureSetWith(plain, plain));
        writeOutside(L"secret.mse", "OUTSIDE\r\nTexture \"" + plain + "\"\r\n");
        writeOutside(L"secret.msenv", "OUTSIDE\r\nSkyBox \"" + plain + "\"\r\n");
        writeOutside(L"secret.spt", "OUTSIDE tree");
        writeOutside(L"secret.gr2", "OUTSIDE model");
        // The row's name is written before the catalogue is loaded, so the catalogue sees it.
        c.write(fixture);
        // The first load writes the cache into the user folder when that exists.
        if (c.cached) {
            ASSERT_TRUE(CreateDirectoryW(fixture.Path(L"user").c_str(), nullptr));
        }
        AssetCatalogue catalogue = fixture.Catalogue();
        if (c.cached) {
            const std::wstring cache = UserFilePath(fixture.Path(L"user"), UserFileKind::kAssetCache);
            std::string text = ReadFileBytes(cache);
            // The cache lists the effect's model as this line; it is swapped for the bad name and
            // the file written back.
            const std::string model = "\teffect/fire.mse\r\n";
            const std::size_t at = text.find(model);
            ASSERT_NE(at, std::string::npos) << text;
            text.replace(at, model.size(), "\t" + bad(fixture, L"outside\\secret.mse", L"effect\\fire.mse") + "\r\n");
            fixture.Write(L"user\\DivozeAssetCache.tsv", text);
            std::wstring status;
            // Loading again with the last argument false is answered from the edited cache, which
            // the status's mention of the cache confirms.
            ASSERT_TRUE(catalogue.Load(fixture.Root(), fixture.Path(L"user\\DivozeFavorites.txt"), status, false));
            ASSERT_NE(status.find(L"Cache"), std::wstring::npos) << Narrow(status);
        }

        // Each row runs as a package and as a single-map export, into separate folders.
        for (const bool package : {true, false}) {
            SCOPED_TRACE(package ? "package" : "single map");
            const std::wstring target = fixture.Path(package ? L"out-package" : L"out-single");
            MapExportResult result;
            if (package) {
                catalogue.ExportMapPackage(result, fixture.MapFolder(), target, {}, false);
            } else {
                // ExportMap needs an existing target; the package creates its own.
                ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
                catalogue.ExportMap(result, fixture.MapFolder(), target, false);
            }
            // A single-map export leaves broken properties out and lists them apart.
            Lines listed = result.missing;
            if (!package)
                listed.insert(listed.end(), result.removedDependencies.begin(), result.removedDependencies.end());
            Lines reported = c.reported;
            // The expected parts: the row's fixed lines and, when set, the outside file's name
            // followed by way.after.
            if (c.listedName != nullptr) reported.push_back(c.listedName + way.after);
            for (const std::wstring& part : reported) {
                // A part only has to occur inside some listed line, not to be the whole line.
                EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const std::wstring& line) {
                    return line.find(part) != std::wstring::npos;
                })) << Narrow(part);
            }
            if (package) {
                // A package with a listed name is never complete.
                EXPECT_FALSE(result.ok);
            }
            const test::TreeSnapshot exported = SnapshotTree(result.outputFolder);
            // No exported file holds the outside marker, so nothing was read from an outside file.
            for (const auto& [path, bytes] : exported)
                EXPECT_EQ(bytes.find("OUTSIDE"), std::string::npos) << Narrow(path);
            // A single-map export leaves out the effect whose script holds the name.
            if (package && c.imitated != nullptr) {
                // The imitated asset, which the map names as well, is in the package under its own
                // path.
                EXPECT_EQ(exported.count(L"vira work\\" + std::wstring(c.imitated)), 1u);
            }
        }
    }
}

// Runs the rows with names cut by a NUL.
TEST(MapExport, NamesThatNameNoFileAreListedAndNothingIsTakenFromThem) { ExpectNamesThatNameNoFileAreListed(NulWay()); }

TEST(MapExportOnAShare, NetworkNamesAreListedAndNothingIsTakenFromThem) {
    const std::optional<test::TestShare> share = test::TestShare::Open();
    // Skips when no test share can be opened.
    if (!share) GTEST_SKIP();
    // Runs the rows once for each network form of the share's outside folder.
    for (const NoFileWay& way : NetworkWays(*share)) ExpectNamesThatNameNoFileAreListed(way);
}

// What the object library holds of each entry: id, type, model below the root, present.
std::vector<std::wstring> CatalogueSummary(const AssetCatalogue& catalogue) {
    // One line per entry in catalogue order, so two summaries compare equal only with the same
    // entries in the same order.
    std::vector<std::wstring> summary;
    for (const AssetEntry& entry : catalogue.entries) {
        summary.push_back(std::to_wstring(entry.id) + L" " + entry.type + L" " + entry.modelRelativePath +
                          (entry.modelPresent ? L" present" : L" hidden"));
    }
    return summary;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a `to` that contains `from` is not replaced
    // again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The exported files with the text of `base` made neutral.
test::TreeSnapshot ExportedWithoutBase(const std::wstring& folder, const std::wstring& base) {
    test::TreeSnapshot snapshot = SnapshotTree(folder);
    // Only the report's text is rewritten; every other file is compared as it is.
    ReplaceAll(snapshot[L"export_report.txt"], Narrow(base), "<base>");
    return snapshot;
}

// The same asset root and map, reached through a share and under a drive letter, give the same
// object library (scanned and from its cache) and the same package and single-map exports.
TEST(MapExportOnAShare, ARootOnAShareWorksAsUnderADriveLetter) {
    const std::optional<test::TestShare> share = test::TestShare::Open();
    if (!share) GTEST_SKIP();
    // Written through the share's local path; the same files are reached by the network path
    // below.
    const ExportFixture fixture(share->Local());
    TempFolder out;
    struct Seen {
        std::vector<std::wstring> scanned, cached;
        test::TreeSnapshot package, single;
    };
    std::vector<Seen> seen;
    // The first pass goes through the local path, the second through the network path.
    for (const std::wstring& base : {share->Local(), share->Network()}) {
        SCOPED_TRACE(Narrow(base));
        const std::wstring root = base + L"\\assets";
        // A separate user folder per pass keeps the second pass from reading the first pass's
        // cache; the folder exists, so the first load writes a cache.
        const std::wstring user = out / (L"user" + std::to_wstring(seen.size()));
        ASSERT_TRUE(CreateDirectoryW(user.c_str(), nullptr));
        Seen now;
        // The first load scans the root; the second, with the last argument false, must answer
        // from the cache.
        AssetCatalogue catalogue = test::LoadTestCatalogue(root, user);
        now.scanned = CatalogueSummary(catalogue);
        std::wstring status;
        ASSERT_TRUE(catalogue.Load(root, JoinPath(user, L"DivozeFavorites.txt"), status, false));
        ASSERT_NE(status.find(L"Cache"), std::wstring::npos) << Narrow(status);
        now.cached = CatalogueSummary(catalogue);

        const std::wstring mapFolder = base + L"\\maps\\Valley";
        MapExportResult result;
        catalogue.ExportMapPackage(result, mapFolder, out / (L"package" + std::to_wstring(seen.size())), {}, false);
        // The base path in the report becomes <base>; every other file must match byte for byte.
        now.package = ExportedWithoutBase(result.outputFolder, base);
        const std::wstring single = out / (L"single" + std::to_wstring(seen.size()));
        ASSERT_TRUE(CreateDirectoryW(single.c_str(), nullptr));
        // The same result object is reused; the export replaces what the package left in it.
        catalogue.ExportMap(result, mapFolder, single, false);
        EXPECT_TRUE(result.ok) << Narrow(result.message);
        now.single = ExportedWithoutBase(result.outputFolder, base);
        seen.push_back(std::move(now));
    }
    const Seen& local = seen[0];
    const Seen& network = seen[1];
    EXPECT_EQ(local.scanned.size(), 4u);  // the broken building is catalogued; its texture is what it lacks
    EXPECT_EQ(network.scanned, local.scanned);
    EXPECT_EQ(local.cached.size(), 4u);
    EXPECT_EQ(network.cached, local.cached);
    // More than 15 files, so the comparisons below are of real packages.
    EXPECT_GT(local.package.size(), 15u);
    EXPECT_EQ(TreePaths(network.package), TreePaths(local.package));
    EXPECT_EQ(network.package, local.package);
    EXPECT_EQ(TreePaths(network.single), TreePaths(local.single));
    EXPECT_EQ(network.single, local.single);
}

// Properties whose own file or model lies outside the asset root, reached by climbing, by an
// absolute path and with mixed separators. In every mode only the textures from outside reach
// the package, under their imported names; anything else is listed once in `missing` and is
// nowhere in the package.
TEST(MapExport, PropertiesTakeNothingFromOutsideTheRootButTextures) {
    TempFolder folder;
    const std::wstring root = folder / L"assets";
    const auto write = [&](const std::wstring& relative, const std::string& bytes) {
        ASSERT_TRUE(test::WriteFileBytes(folder / relative, bytes));
    };
    const std::string outside = Narrow(folder / L"outside");
    // Property 406 names an effect inside the root, but its own file lies outside and is reached
    // only through the root's property index.
    const std::string farProperty = test::PropertyText(406, "effectfile", "effect\\far.mse");
    using Texts = std::vector<std::string>;
    write(L"outside\\secret.txt", "secret");
    write(L"outside\\plans.mse", "plans");
    write(L"outside\\mixed.txt", "mixed");
    write(L"outside\\Stone.dds", "stone");
    write(L"outside\\Wood.DDS", "wood");
    write(L"outside\\far.prb", farProperty);
    // 401 climbs to a text file, 402 names one by absolute path, 403 starts with the root's text
    // and then climbs out, 404 climbs to a texture, and 405 names a texture by an absolute path
    // with slashes.
    const std::vector<std::pair<std::uint32_t, std::string>> models = {
        {401, "../outside/secret.txt"},
        {402, outside + "\\plans.mse"},
        {403, Narrow(root) + "/..\\outside/mixed.txt"},  // begins with the root's own text
        {404, "..\\outside/Stone.dds"},
        {405, Narrow(Slashed(folder / L"outside\\Wood.DDS"))},
    };
    for (const auto& [id, model] : models) {
        write(L"assets\\property\\x\\p" + std::to_wstring(id) + L".prb", test::PropertyText(id, "buildingfile", model));
    }
    // The root's index lists the outside far.prb by a climbing name.
    write(L"assets\\property\\config.txt", "List Files\r\n{\r\n\t../outside/far.prb\r\n}\r\n");
    write(L"assets\\effect\\far.mse", "far effect");
    write(L"assets\\textureset\\valley.txt", "TextureSet\r\n\r\nTextureCount 0\r\n");
    write(L"assets\\environment\\day.msenv", "day");
    write(L"maps\\Valley\\Setting.txt", test::OneSectorSetting("textureset\\valley.txt", "environment\\day.msenv"));
    write(L"maps\\Valley\\000000\\AreaData.txt", test::AreaDataWithIds({401, 402, 403, 404, 405, 406}));
    const AssetCatalogue catalogue = test::LoadTestCatalogue(root, folder / L"user");
    // All six properties are catalogued, 406 included.
    ASSERT_EQ(catalogue.entries.size(), 6u);

    // Names as written, joined to the root where relative: 401's keeps the root's backslashes
    // before the name, 402's and 403's come out with slashes, and 406 shows its property path. 404
    // and 405 are textures and are imported instead.
    const Lines missing = {root + L"\\../outside/secret.txt", Slashed(folder / L"outside\\plans.mse"),
                           Slashed(root) + L"/../outside/mixed.txt", catalogue.FindById(406)->propertyPath};
    std::string missingText = "Missing: 4\r\n\r\n";
    for (const std::wstring& line : missing) missingText += Narrow(line) + "\r\n";
    // Returns the package path of an imported texture, checking that it lies in the imported
    // folder.
    const auto imported = [&](std::uint32_t id) {
        const std::wstring name = ExportNameForSource(catalogue.FindById(id)->modelPath, root, {});
        EXPECT_TRUE(StartsWith(name, L"terrainmaps\\revizer_imported\\")) << name;
        return L"vira work\\" + name;
    };
    const std::wstring stone = imported(404);
    // Files inside the root are exported even for refused properties: five property files and
    // far.mse, but not far.prb, which lies outside.
    const std::vector<std::wstring> assetFiles = {L"vira work\\effect\\far.mse",
                                                  L"vira work\\environment\\day.msenv",
                                                  L"vira work\\property\\config.txt",
                                                  L"vira work\\property\\x\\p401.prb",
                                                  L"vira work\\property\\x\\p402.prb",
                                                  L"vira work\\property\\x\\p403.prb",
                                                  L"vira work\\property\\x\\p404.prb",
                                                  L"vira work\\property\\x\\p405.prb",
                                                  L"vira work\\textureset\\valley.txt",
                                                  stone,
                                                  imported(405)};

    const struct {
        const char* mode;
        bool package;
        bool lowercase;
    } modes[] = {{"package", true, false}, {"single", false, false}, {"lowercase", false, true}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.mode);
        // Each mode writes to out-0, out-1 or out-2, from its index in `modes`.
        const std::wstring target = folder / (L"out-" + std::to_wstring(&mode - modes));
        MapExportResult result;
        if (mode.package) {
            catalogue.ExportMapPackage(result, folder / L"maps\\Valley", target, {}, mode.lowercase);
        } else {
            ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
            catalogue.ExportMap(result, folder / L"maps\\Valley", target, mode.lowercase);
        }
        // The same four lines in the same order in every mode; the single-map modes list them as
        // missing, not as removed dependencies.
        EXPECT_EQ(result.missing, missing);
        EXPECT_FALSE(result.ok);
        // All six placements count as used, the refused ones included.
        EXPECT_EQ(result.usedProperties, 6);

        const test::TreeSnapshot package = SnapshotTree(result.outputFolder);
        std::vector<std::wstring> exported;
        for (const auto& [path, bytes] : package) {
            // Nothing listed as missing is anywhere in the package, under any name.
            for (const std::string& refused : Texts{"secret", "plans", "mixed", farProperty}) {
                EXPECT_NE(bytes, refused) << path;
            }
            // Compared lowercased so that the lowercase mode's "vira work" matches too.
            if (StartsWith(ToLowerCase(path), L"vira work\\")) exported.push_back(path);
        }
        std::vector<std::wstring> expected = assetFiles;
        if (mode.lowercase) {
            for (std::wstring& path : expected) path = ToLowerCase(path);
        }
        EXPECT_EQ(exported, Sorted(expected));
        // `stone` keeps its case; in lowercase mode the lookup relies on the file system ignoring
        // case.
        EXPECT_EQ(ReadFileBytes(result.outputFolder + L"\\" + stone), "stone");
        // The index lists only the five properties inside the root, not far.prb.
        const std::string config =
            "List Files\r\n{\r\n\tproperty/x/p401.prb\r\n\tproperty/x/p402.prb\r\n"
            "\tproperty/x/p403.prb\r\n\tproperty/x/p404.prb\r\n\tproperty/x/p405.prb\r\n}\r\n";
        EXPECT_EQ(package.at(L"vira work\\property\\config.txt"), config);
        const std::string report = package.at(L"export_report.txt");
        EXPECT_NE(report.find(missingText), std::string::npos) << report;
    }
}

// What the game reads a reference of the exported package as: the file below its "vira work".
std::string ReadReferencedFile(const std::wstring& outputFolder, const std::string& exportedText) {
    // Takes the text between the first and the last double quote; without two quotes there is no
    // name.
    const std::size_t first = exportedText.find('"');
    const std::size_t last = exportedText.rfind('"');
    if (first == std::string::npos || last <= first) return "<no reference>";
    // The name is read back as the ANSI code page reads the exported bytes.
    const std::wstring name = AnsiToWideWithFallback(exportedText.substr(first + 1, last - first - 1));
    const std::wstring prefix = L"d:\\vira work\\";
    if (!StartsWith(name, prefix)) return "<not rewritten>";
    // For example, "d:\vira work\environment\x.dds" reads outputFolder\vira
    // work\environment\x.dds.
    return ReadFileBytes(outputFolder + L"\\vira work\\" + name.substr(prefix.size()));
}

// A map folder below the root and a property file, each named from the table: every rewritten
// reference and every index line reads back, in the code page, as the exported file. A name that
// has no text there is left as written and listed as missing: never a best-fit look-alike that
// names "maps\\demo\\valley" or climbs out of the package. (A texture set slot cannot name a file in
// such a folder to begin with: it is read below the asset root.)
TEST(MapExport, NamesInTheRewrittenFilesAndTheIndexReadBackAsTheExportedFiles) {
    // Each entry has a wide name and its ANSI bytes, or nullptr when the ANSI code page has no
    // text for it.
    for (const test::CodePageName& c : test::kCodePageNames) {
        SCOPED_TRACE(WideToUtf8(c.name));
        TempFolder folder;
        const std::wstring root = folder / L"assets";
        // The map folder lies below the asset root, under the table's name.
        const std::wstring map = L"maps\\" + std::wstring(c.name);
        const std::wstring property = L"property\\" + std::wstring(c.name) + L".prb";
        const auto write = [&](const std::wstring& relative, const std::string& bytes) {
            ASSERT_TRUE(test::WriteFileBytes(JoinPath(root, relative), bytes));
        };
        // The exported path of the map folder, as the ANSI text that files can name.
        const std::string written = c.narrow == nullptr ? "" : "d:\\vira work\\maps\\" + std::string(c.narrow);
        // The first slot names the map's grass_local.dds by its exported path and the second is
        // empty; with no ANSI text both slots are empty.
        const std::string textureSet =
            ExportFixture::TextureSetWith(c.narrow == nullptr ? "" : written + "\\grass_local.dds", "");
        // The sky face is named relative, and only the map folder holds sky_top.dds.
        const std::string environment = "Group SkyBox\r\n{\r\n    topfacefilename \"sky_top.dds\"\r\n}\r\n";
        write(property, test::PropertyText(7, "effectfile", "fx\\a.mse"));
        write(L"fx\\a.mse", "Light 1\r\n");
        write(map + L"\\Setting.txt", test::OneSectorSetting("textureset\\t.txt", "environment\\e.msenv"));
        write(map + L"\\000000\\AreaData.txt", test::AreaDataWithIds({7}));
        write(map + L"\\TextureSet.txt", textureSet);
        // The map's own environment file, which the export writes as environment\e.msenv.
        write(map + L"\\Environment.msenv", environment);
        write(map + L"\\grass_local.dds", "grass");
        write(map + L"\\sky_top.dds", "sky");
        const AssetCatalogue catalogue = test::LoadTestCatalogue(root, folder / L"user");
        ASSERT_NE(catalogue.FindById(7), nullptr);

        MapExportResult result;
        catalogue.ExportMapPackage(result, JoinPath(root, map), folder / L"out", {}, false);
        const std::wstring out = folder / L"out";
        const std::string exportedSet = ReadFileBytes(out + L"\\vira work\\textureset\\t.txt");
        const std::string exportedEnvironment = ReadFileBytes(out + L"\\vira work\\environment\\e.msenv");
        const std::string index = ReadFileBytes(out + L"\\vira work\\property\\config.txt");
        // The property file is copied under its wide name even when the index cannot list it.
        EXPECT_EQ(ReadFileBytes(out + L"\\vira work\\" + property).substr(0, 4), "YPRT");
        if (c.narrow == nullptr) {
            const std::wstring cannot = L"Cannot write reference in the ANSI code page: ";
            // Without ANSI text the index line and the environment's sky reference cannot be
            // written and are listed; the texture set, whose slots are empty, and the environment
            // stay as written.
            const Lines missing = {
                L"Cannot list property file in the ANSI code page: " + property,
                cannot + L"environment\\e.msenv" + kMiddleDot + map + L"\\sky_top.dds",
            };
            EXPECT_EQ(result.missing, missing);
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(exportedSet, textureSet);
            EXPECT_EQ(exportedEnvironment, environment);
            EXPECT_EQ(index, "List Files\r\n{\r\n}\r\n");
            std::string missingText = "Missing: 2\r\n\r\n";
            for (const std::wstring& line : missing) missingText += WideToUtf8(line) + "\r\n";
            const std::string report = ReadFileBytes(out + L"\\export_report.txt");
            EXPECT_NE(report.find(missingText), std::string::npos) << report;
            continue;
        }
        EXPECT_EQ(result.missing, Lines{});
        EXPECT_TRUE(result.ok) << WideToUtf8(result.message);
        EXPECT_EQ(ReadFileBytes(out + L"\\vira work\\" + map + L"\\grass_local.dds"), "grass");
        // The texture set already names the exported path, so it is left as it is.
        EXPECT_EQ(exportedSet, textureSet);
        // Only the first slot is passed, so the first and last quotes enclose one name; the second
        // slot's empty quotes would widen the span.
        EXPECT_EQ(ReadReferencedFile(out, exportedSet.substr(0, exportedSet.find("End Texture000"))), "grass");
        EXPECT_EQ(ReadReferencedFile(out, exportedEnvironment), "sky");
        // The index line is the name's ANSI bytes after property/.
        EXPECT_EQ(index, "List Files\r\n{\r\n\tproperty/" + std::string(c.narrow) + ".prb\r\n}\r\n");
        // The catalogue's own reader takes the index line first, as the exported file.
        const std::vector<WrittenPath> listed = ListPropertyFiles(out + L"\\vira work");
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(listed[0].Shown(), out + L"\\vira work\\" + property);
    }
}

// The map's environment is read as the editor reads it, which is how its faces are saved: a face
// named by its full path in another client folder packs that folder's file, not the root's file
// of the same name.
TEST(MapExport, EnvironmentFacesPackTheFilesTheEditorShows) {
    ExportFixture fixture;
    // A file of the same relative name in another client folder, named by its full path, with
    // bytes unlike the root's.
    const std::wstring other = fixture.Path(L"other\\vira work\\environment\\demo_sky_top.dds");
    fixture.Write(L"other\\vira work\\environment\\demo_sky_top.dds", "other pixels");
    fixture.Asset(L"environment\\demo_sky_top.dds", "root pixels");
    // The map's Environment.msenv names the top face by that full path and the front face by a
    // d:\vira work path below the root.
    fixture.Map(L"Environment.msenv", "Group SkyBox\r\n{\r\n    topfacefilename \"" + Narrow(other) +
                                          "\"\r\n    frontfacefilename \"d:\\vira work\\skybox\\sky.dds\"\r\n}\r\n");
    const AssetCatalogue catalogue = fixture.Catalogue();
    MapExportResult result;
    catalogue.ExportMapPackage(result, fixture.MapFolder(), fixture.Path(L"out"), {}, false);
    // Exported under the name that Setting.txt gives, environment\day.msenv, though read from the
    // map's Environment.msenv.
    const std::string exported = ReadFileBytes(result.outputFolder + L"\\vira work\\environment\\day.msenv");
    const std::size_t top = exported.find("topfacefilename");
    const std::size_t front = exported.find("frontfacefilename");
    ASSERT_TRUE(top != std::string::npos && front != std::string::npos) << exported;
    // Passes the line from topfacefilename up to its LF, so the quotes found are that face's.
    EXPECT_EQ(ReadReferencedFile(result.outputFolder, exported.substr(top, exported.find('\n', top) - top)),
              "other pixels");
    EXPECT_EQ(ReadReferencedFile(result.outputFolder, exported.substr(front, exported.find('\n', front) - front)),
              "sky");
}

// Effects that name each other, a tree whose folder holds a .dds for the texture it names, and
// two properties sharing one model: every file is read and copied once, and the pass ends.
TEST(MapExport, EachFileIsExportedOnceThroughCyclesAndSharedNames) {
    TempFolder folder;
    const auto write = [&](const std::wstring& relative, const std::string& bytes) {
        ASSERT_TRUE(test::WriteFileBytes(folder / relative, bytes));
    };
    SptFileContent oak;
    // The oak names textures\bark.tga while tree\bark.dds lies beside it; only the latter ends up
    // in the package.
    oak.branchTexture = "d:\\vira work\\textures\\bark.tga";
    Gr2FileContent shared;
    shared.textures = {"d:\\vira work\\fx\\shared.dds"};
    write(L"assets\\property\\a.prb", test::PropertyText(1, "effectfile", "fx\\a.mse"));
    write(L"assets\\property\\t.prt", test::PropertyText(2, "treefile", "tree\\oak.spt"));
    write(L"assets\\property\\g.prb", test::PropertyText(3, "buildingfile", "obj\\shared.gr2"));
    write(L"assets\\property\\h.prb", test::PropertyText(4, "buildingfile", "obj\\shared.gr2"));
    // a.mse and b.mse name each other, and both name shared.dds.
    write(L"assets\\fx\\a.mse", "Next \"b.mse\"\r\nTexture \"shared.dds\"\r\n");
    write(L"assets\\fx\\b.mse", "Back \"a.mse\"\r\nTexture \"shared.dds\"\r\n");
    write(L"assets\\fx\\shared.dds", "shared");
    write(L"assets\\tree\\oak.spt", EncodeSptFile(oak));
    write(L"assets\\tree\\bark.dds", "bark beside");
    write(L"assets\\textures\\bark.tga", "bark named");
    write(L"assets\\obj\\shared.gr2", EncodeGr2File(shared));
    write(L"assets\\textureset\\t.txt", "TextureSet\r\n");
    write(L"assets\\environment\\e.msenv", "Light 1\r\n");
    write(L"map\\Hill\\Setting.txt", test::OneSectorSetting("textureset\\t.txt", "environment\\e.msenv"));
    // Property 3 is placed twice and shares its model with 4.
    write(L"map\\Hill\\000000\\AreaData.txt", test::AreaDataWithIds({1, 2, 3, 4, 3}));
    const AssetCatalogue catalogue = test::LoadTestCatalogue(folder / L"assets", folder / L"user");

    MapExportResult result;
    catalogue.ExportMapPackage(result, folder / L"map\\Hill", folder / L"out", {}, false);

    EXPECT_TRUE(result.ok) << result.message;
    // Two fewer than the 16 paths below, with each file once.
    EXPECT_EQ(result.filesCopied, 14);
    EXPECT_EQ(TreePaths(SnapshotTree(folder / L"out")), Sorted({
                                                            L"export_report.txt",
                                                            L"map\\Hill\\000000\\AreaData.txt",
                                                            L"map\\Hill\\Setting.txt",
                                                            L"vira work\\environment\\e.msenv",
                                                            L"vira work\\fx\\a.mse",
                                                            L"vira work\\fx\\b.mse",
                                                            L"vira work\\fx\\shared.dds",
                                                            L"vira work\\obj\\shared.gr2",
                                                            L"vira work\\property\\a.prb",
                                                            L"vira work\\property\\config.txt",
                                                            L"vira work\\property\\g.prb",
                                                            L"vira work\\property\\h.prb",
                                                            L"vira work\\property\\t.prt",
                                                            L"vira work\\textureset\\t.txt",
                                                            L"vira work\\tree\\bark.dds",
                                                            L"vira work\\tree\\oak.spt",
                                                        }));
}

// A broken placement next to a block that cannot be cut out: the export stops before it
// writes the property index and the report, and the source map stays as it was.
TEST(MapExport, AnUnusableObjectBlockStopsTheExport) {
    ExportFixture fixture;
    // Two complete blocks, the first with the unknown id 999, then a third block with no End
    // Object line; ObjectCount still says 2.
    fixture.Map(L"000000\\AreaData.txt",
                test::AreaDataWithIds({999, 101}) + "Start Object002\r\n\t1 1 0\r\n\t101\r\n\t0#0#0\r\n");
    const AssetCatalogue catalogue = fixture.Catalogue();
    const test::TreeSnapshot mapBefore = SnapshotTree(fixture.MapFolder());
    MapExportResult result;
    catalogue.ExportMapPackage(result, fixture.MapFolder(), fixture.Path(L"unused"), {},
                               false);  // package: no clean-up
    EXPECT_TRUE(test::FileExists(fixture.Path(L"unused\\export_report.txt")));
    // Removing 999 from this copy means cutting blocks, which the unfinished block prevents; the
    // result object is replaced.
    catalogue.ExportMapInto(result, fixture.MapFolder(), fixture.Path(L"out"), false, {}, false);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, L"Exportbereinigung: ungültiger Objektblock. Originalmap unverändert.");
    EXPECT_FALSE(test::FileExists(fixture.Path(L"out\\export_report.txt")));
    EXPECT_FALSE(test::FileExists(fixture.Path(L"out\\vira work\\property\\config.txt")));
    // The source map is as it was.
    EXPECT_EQ(SnapshotTree(fixture.MapFolder()), mapBefore);
}

// Host links made by the CTest fixture map_export_link_fixture: assets\\object\\linked and
// maps\\Valley\\out lead to the folder outside, maps\\Valley\\back to maps (a loop), and the
// existing output folder's "vira work" to outside as well.
TEST(MapExportLinks, LinksInTheMapAreNotFollowedAndNothingGoesThroughThemOutOfTheExport) {
    const char* fixture = std::getenv("DIVOZE_MAP_EXPORT_LINK_FIXTURE");
    // Runs only when the CTest fixture has set the variable to its folder.
    if (fixture == nullptr || *fixture == '\0') GTEST_SKIP() << "runs as the CTest test map_export_link_walk";
    // Widened one char per wchar_t; its slashes then become backslashes.
    std::wstring base(fixture, fixture + std::char_traits<char>::length(fixture));
    std::replace(base.begin(), base.end(), L'/', L'\\');
    const auto path = [&](const std::wstring& relative) { return JoinPath(base, relative); };
    const auto write = [&](const std::wstring& relative, const std::string& bytes) {
        ASSERT_TRUE(test::WriteFileBytes(path(relative), bytes));
    };
    // The fixture's loop link must exist, so the test cannot pass on a tree without links.
    ASSERT_NE(GetFileAttributesW(path(L"maps\\Valley\\back").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    // The property names its model through the root's linked folder, which leads outside.
    write(L"assets\\property\\fx.pre", test::PropertyText(501, "effectfile", "object\\linked\\fx.mse"));
    write(L"assets\\textureset\\t.txt", "TextureSet\r\n");
    write(L"assets\\environment\\e.msenv", "Light 1\r\n");
    write(L"outside\\fx.mse", "Texture \"fx.dds\"\r\n");
    write(L"outside\\fx.dds", "fx");
    write(L"maps\\Valley\\Setting.txt", test::OneSectorSetting("textureset\\t.txt", "environment\\e.msenv"));
    write(L"maps\\Valley\\000000\\AreaData.txt", test::AreaDataWithIds({501}));
    const AssetCatalogue catalogue = test::LoadTestCatalogue(path(L"assets"), path(L"user"));
    const test::TreeSnapshot outsideBefore = SnapshotTree(path(L"outside"));

    MapExportResult result;
    catalogue.ExportMapPackage(result, path(L"maps\\Valley"), path(L"pkg"), {}, false);
    EXPECT_TRUE(result.ok) << result.message;
    // Files reached through the root's link are exported under the link's path; nothing reached
    // through the map's links "out" and "back" is.
    EXPECT_EQ(TreePaths(SnapshotTree(path(L"pkg"))), Sorted({
                                                         L"export_report.txt",
                                                         L"map\\Valley\\000000\\AreaData.txt",
                                                         L"map\\Valley\\Setting.txt",
                                                         L"vira work\\environment\\e.msenv",
                                                         L"vira work\\object\\linked\\fx.dds",
                                                         L"vira work\\object\\linked\\fx.mse",
                                                         L"vira work\\property\\config.txt",
                                                         L"vira work\\property\\fx.pre",
                                                         L"vira work\\textureset\\t.txt",
                                                     }));

    // Into an existing folder whose asset folder is a link: every asset copy and the property
    // index are refused rather than written outside.
    catalogue.ExportMapInto(result, path(L"maps\\Valley"), path(L"existing"), false, {}, false);
    EXPECT_EQ(result.message, L"Property-Index des Exports konnte nicht geschrieben werden.");
    // Five refused copies: as many as the package above has asset files besides the index.
    EXPECT_EQ(result.missing.size(), 5u);
    for (const std::wstring& line : result.missing) {
        EXPECT_TRUE(StartsWith(line, L"Unsafe destination: ")) << line;
    }
    // Nothing was written into the outside folder through the link.
    EXPECT_EQ(SnapshotTree(path(L"outside")), outsideBefore);
    EXPECT_FALSE(test::FileExists(path(L"outside\\property")));
    // The map's own files are still written, beside the linked folder.
    EXPECT_TRUE(IsRegularFile(path(L"existing\\map\\Valley\\Setting.txt")));
}

TEST(ExportNameForSource, NamesBelowTheRootImportedTexturesAndOverrides) {
    // The override's key is a lowercase full path; the first case's source differs from it in case
    // and still takes it.
    const ExportNameOverrides overrides = {{L"c:\\maps\\valley\\textureset.txt", L"textureset\\valley.txt"}};
    struct Case {
        std::wstring source;
        std::wstring root;
        std::wstring name;
    };
    // A trailing backslash on the root changes nothing. A texture outside the root gets a numbered
    // name in the imported folder with its own case kept, and any other file outside, reached by
    // climbing or not, gets an empty name.
    const std::vector<Case> cases = {
        {L"C:\\Maps\\Valley\\TextureSet.txt", L"C:\\assets", L"textureset\\valley.txt"},
        {L"C:\\assets\\object\\house.gr2", L"C:\\assets", L"object\\house.gr2"},
        {L"C:\\assets\\object\\house.gr2", L"C:\\assets\\", L"object\\house.gr2"},
        {L"C:\\Textures\\Grass.DDS", L"C:\\assets", L"terrainmaps\\revizer_imported\\1464213413_Grass.DDS"},
        {L"C:\\assets\\..\\notes.txt", L"C:\\assets", L""},  // climbs out of the root
        {L"C:\\Effects\\fire.mse", L"C:\\assets", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(ExportNameForSource(c.source, c.root, overrides), c.name) << c.source;
    // The same file name from another folder gets another number.
    EXPECT_NE(ExportNameForSource(L"D:\\Other\\Grass.DDS", L"C:\\assets", {}),
              ExportNameForSource(L"C:\\Textures\\Grass.DDS", L"C:\\assets", {}));
}

}  // namespace
}  // namespace qor
