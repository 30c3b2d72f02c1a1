/*
 * Tests the validate command. It loads a map and checks its sector files, texture set, environment
 * file, placed property ids against the object library, and the DDS headers under the map folder.
 * It then prints errors and warnings in one JSON line whose "valid" is true only when there are no
 * errors. The command exits with 0 even for an invalid map, and with 2 when the map cannot be
 * found or loaded. ValidateFixture writes the demo asset root, and Result with TextList builds the
 * expected line.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliText.h"
#include "core/DdsHeader.h"
#include "core/Json.h"
#include "core/MapFolderFiles.h"
#include "core/TextHelpers.h"
#include "demo/DemoAssetRoot.h"
#include "tests/cli/CliFixtures.h"
#include "tests/cli/MapQueryFixtures.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestShare.h"

namespace qor::cli {
namespace {

using qor::cli::test::ExpectFailures;
using qor::cli::test::JsonString;
using qor::cli::test::Place;
using qor::test::ReadFileBytes;
using qor::test::WriteFileBytes;

// The warning given in place of the id check when the asset root has no property folder; tests
// look for it next to its neighbours in the output.
constexpr char kNoLibrary[] = "object library not checked (asset root without property folder)";

// A DXT1 header without its linear size: the game shows such a texture black.
std::string DamagedDds() {
    // 128 zero bytes with a handful of little-endian 32-bit fields set through put.
    // WriteDamagedDds asserts that CheckDdsFile rates the result HeaderDamaged.
    std::string bytes(128, '\0');
    const auto put = [&](std::size_t offset, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes.replace(0, 4, "DDS ");
    put(4, 124);
    put(8, 0x1 | 0x2 | 0x4 | 0x1000);
    put(12, 64);
    put(16, 64);
    put(76, 32);
    put(80, 0x4);
    bytes.replace(84, 4, "DXT1");
    put(108, 0x1000);
    return bytes;
}

// The demo asset root, so that a new map's texture set, environment and objects all resolve.
struct ValidateFixture : qor::cli::test::MapQueryFixture {
    ValidateFixture() {
        std::wstring message;
        EXPECT_TRUE(WriteDemoAssetRoot(root, message)) << message;
    }

    std::wstring Folder(const std::wstring& map) const { return root + L"\\" + map; }

    // Reads Setting.txt, replaces the value of one key through ReplaceSettingValue and writes the
    // file back.
    void SetSetting(const std::wstring& map, const char* key, const char* value) const {
        const std::wstring file = Folder(map) + L"\\Setting.txt";
        ASSERT_TRUE(WriteFileBytes(file, ReplaceSettingValue(ReadFileBytes(file), key, value)));
    }

    void WriteTextureSet(const std::wstring& map, const std::vector<std::wstring>& files) const {
        std::vector<std::string> texts;
        // Paths are converted with WideToAnsi before TextureSetText formats them, so the file
        // holds narrow text.
        for (const std::wstring& file : files) texts.push_back(WideToAnsi(file));
        const std::string text = qor::test::TextureSetText(texts);
        ASSERT_TRUE(WriteFileBytes(Folder(map) + L"\\TextureSet.txt", text));
    }

    void WriteDamagedDds(const std::wstring& path) const {
        ASSERT_TRUE(WriteFileBytes(path, DamagedDds()));
        // Stops a test early if the checker would not call the header damaged, since the expected
        // lines would then be wrong.
        ASSERT_EQ(CheckDdsFile(path, true), DdsFileStatus::HeaderDamaged);
    }
};

std::string TextList(const std::vector<std::string>& texts) {
    std::string list = "[";
    for (const std::string& text : texts) {
        // The list starts as "[", so a comma goes before every entry but the first.
        if (list.size() > 1) list += ",";
        AppendJsonString(list, text);
    }
    return list + "]";
}

std::string Result(const std::string& map, const std::vector<std::string>& errors,
                   const std::vector<std::string>& warnings) {
    return "{\"ok\":true,\"map\":\"" + map + "\",\"valid\":" + (errors.empty() ? "true" : "false") +
           ",\"errors\":" + TextList(errors) + ",\"warnings\":" + TextList(warnings) + "}\n";
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search resumes one character after each match, so overlapping matches are counted too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(ValidateCommand, DemoMapsAreValid) {
    ValidateFixture fixture;
    // Both demo maps must pass with no errors and no warnings.
    for (const wchar_t* map : {kDemoValleyMap, kDemoIslandMap}) {
        const auto run = fixture.Run({L"validate", map});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, Result(Utf8FromWide(map), {}, {}));
    }
}

TEST(ValidateCommand, ReportsEveryKindOfProblemInCheckOrder) {
    ValidateFixture fixture;
    // Errors come in check order: sector heights, texture slots, unknown ids in ascending order
    // with their placement counts, then damaged DDS files by path relative to the map folder. The
    // missing file is the third slot, so it is reported as texture 3. The environment warning
    // comes before the repair hint, which quotes the map folder.
    fixture.SaveMap(L"m1", 2, 1, [](MapDocument& document) {
        // Unknown ids 123 (twice) and 45 (once) around one that the library knows.
        for (const std::uint32_t id : {123u, kDemoHouseId, 45u, 123u}) Place(document, id, 10, 10);
    });
    fixture.RemoveSectorHeights(L"m1", 1, 0);
    const std::wstring gone = fixture.root + L"\\terrain\\gone.dds";
    fixture.WriteTextureSet(
        L"m1", {fixture.root + L"\\terrain\\demo_grass.dds", fixture.root + L"\\terrain\\demo_dirt.dds", gone});
    fixture.SetSetting(L"m1", "Environment", "environment\\nowhere.msenv");
    // The load report's own DDS summary gives way to the per-file lines.
    fixture.WriteDamagedDds(fixture.Folder(L"m1") + L"\\000000\\shadowmap.dds");

    const auto run = fixture.Run({L"validate", L"m1"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output,
              Result("m1",
                     {"Sector 001000: height.raw is missing or has the wrong size.",
                      "texture 3 missing: " + Utf8FromWide(gone),
                      "unknown property id 45 (1 placements): not in the object library, the game cannot show it",
                      "unknown property id 123 (2 placements): not in the object library, the game cannot show it",
                      "damaged DDS header (black/empty in the game): 000000\\shadowmap.dds"},
                     {"environment file not found: environment\\nowhere.msenv",
                      "repair DDS headers with: DivozeCli dds fix \"" + Utf8FromWide(fixture.Folder(L"m1")) +
                          "\" (or export the map)"}));

    // Without the library the ids go unchecked, and say so.
    const auto unchecked = fixture.Run({L"validate", L"m1", L"--no-catalog"});
    // --no-catalog drops the id lines and puts kNoLibrary right before the repair hint among the
    // warnings.
    EXPECT_EQ(unchecked.output.find("unknown property id"), std::string::npos);
    EXPECT_NE(unchecked.output.find(std::string("\"") + kNoLibrary + "\",\"repair DDS"), std::string::npos);
}

TEST(ValidateCommand, TextureSetThatDoesNotLoad) {
    ValidateFixture fixture;
    fixture.SaveMap(L"m1", 1, 1, [](MapDocument&) {});
    fixture.SetSetting(L"m1", "TextureSet", "textureset\\nothing.txt");

    // A TextureSet that cannot be read is an error rather than a warning, and the message names
    // the asset root.
    const auto run = fixture.Run({L"validate", L"m1"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, Result("m1",
                                 {"TextureSet could not be loaded: textureset\\nothing.txt (asset root " +
                                  Utf8FromWide(fixture.root) + ")"},
                                 {}));
}

TEST(ValidateCommand, EnvironmentLookup) {
    ValidateFixture fixture;
    fixture.SaveMap(L"m1", 1, 1, [](MapDocument&) {});
    const std::wstring folder = fixture.Folder(L"m1");
    // Each case sets the Environment value and creates its file or folder, then expects a warning
    // only when no file is found. Names resolve under the asset root, beside the map, or in the
    // root's environment folder.
    const struct {
        const char* value;
        std::wstring file;  // written before the run, removed after it
        bool found;
    } cases[] = {
        {"environment\\_2nd.msenv", L"", true},
        {"D:\\vira work\\environment\\_2nd.msenv", L"", true},  // under the asset root
        {"local.msenv", folder + L"\\local.msenv", true},       // beside the map
        {"shared.msenv", fixture.root + L"\\environment\\shared.msenv", true},
        {"environment\\nowhere.msenv", L"", false},
        // The map's own environment file wins over what Setting.txt names.
        {"environment\\nowhere.msenv", folder + L"\\Environment.msenv", true},
        {"environment\\nowhere.msenv", folder + L"\\Environment.msenv\\", false},  // a folder of that name
    };
    for (const auto& c : cases) {
        fixture.SetSetting(L"m1", "Environment", c.value);
        // A trailing backslash marks a case that needs a folder rather than a file.
        const bool isFolder = !c.file.empty() && c.file.back() == L'\\';
        if (isFolder) {
            ASSERT_TRUE(CreateDirectoryW(c.file.c_str(), nullptr));
        } else if (!c.file.empty()) {
            ASSERT_TRUE(WriteFileBytes(c.file, "environment"));
        }
        const auto run = fixture.Run({L"validate", L"m1"});
        EXPECT_EQ(run.output,
                  Result("m1", {},
                         c.found ? std::vector<std::string>{}
                                 : std::vector<std::string>{std::string("environment file not found: ") + c.value}))
            << c.value;
        if (isFolder) {
            RemoveDirectoryW(c.file.c_str());
        } else if (!c.file.empty()) {
            DeleteFileW(c.file.c_str());
        }
    }

    // No Environment line: the load report says so, and the lookup is skipped.
    const std::wstring setting = folder + L"\\Setting.txt";
    std::string text = ReadFileBytes(setting);
    // Everything from the Environment line to the end of the file is cut, so any later lines go
    // too.
    text.erase(text.find("Environment\t"));
    ASSERT_TRUE(WriteFileBytes(setting, text));
    EXPECT_EQ(fixture.Run({L"validate", L"m1"}).output, Result("m1", {}, {"Environment is missing from setting.txt."}));
}

// Files that really lie on the share, named in each network form: a texture slot, Setting.txt's
// TextureSet (a set naming a texture under the root) and its Environment are all missing.
TEST(ValidateCommandOnAShare, NetworkTextsInTheMapAreMissing) {
    std::optional<qor::test::TestShare> share = qor::test::TestShare::Open();
    // Skipped where no test share is set up.
    if (!share) GTEST_SKIP() << "no test share";
    ValidateFixture fixture;
    ASSERT_TRUE(
        WriteFileBytes(share->Local() + L"\\marker.dds", ReadFileBytes(fixture.root + L"\\terrain\\demo_grass.dds")));
    ASSERT_TRUE(WriteFileBytes(share->Local() + L"\\set.txt", "\"d:\\vira work\\terrain\\demo_grass.dds\"\r\n"));
    ASSERT_TRUE(WriteFileBytes(share->Local() + L"\\day.msenv", "share marker"));
    fixture.SaveMap(L"m", 1, 1, [](MapDocument&) {});
    // The three lists are indexed together, so form i of each file is tested in the same round.
    const std::vector<std::string> textures = qor::test::NetworkForms(*share, "marker.dds");
    const std::vector<std::string> sets = qor::test::NetworkForms(*share, "set.txt");
    const std::vector<std::string> environments = qor::test::NetworkForms(*share, "day.msenv");
    for (std::size_t i = 0; i < textures.size(); ++i) {
        SCOPED_TRACE(textures[i]);
        std::wstring slot(textures[i].begin(), textures[i].end());
        fixture.WriteTextureSet(L"m", {fixture.root + L"\\terrain\\demo_grass.dds", slot});
        // Network paths count as missing texture slots, and the report shows the slot with forward
        // slashes turned into backslashes.
        std::replace(slot.begin(), slot.end(), L'/', L'\\');
        EXPECT_EQ(fixture.Run({L"validate", L"m"}).output,
                  Result("m", {"texture 2 missing: " + Utf8FromWide(slot)}, {}));

        // Without the map's own TextureSet.txt, the check reports on the set named in Setting.txt,
        // which fails to load.
        ASSERT_TRUE(DeleteFileW((fixture.Folder(L"m") + L"\\TextureSet.txt").c_str()));
        fixture.SetSetting(L"m", "TextureSet", sets[i].c_str());
        fixture.SetSetting(L"m", "Environment", environments[i].c_str());
        const std::string notLoaded =
            "TextureSet could not be loaded: " + sets[i] + " (asset root " + Utf8FromWide(fixture.root) + ")";
        EXPECT_EQ(fixture.Run({L"validate", L"m"}).output,
                  Result("m", {notLoaded}, {"environment file not found: " + environments[i]}));
        // Restores the demo set and environment so that the next form starts from a valid map.
        fixture.SetSetting(L"m", "TextureSet", "textureset\\metin2_A1.txt");
        fixture.SetSetting(L"m", "Environment", "environment\\_2nd.msenv");
    }
}

TEST(ValidateCommand, ManyDamagedDdsFilesAreCapped) {
    ValidateFixture fixture;
    fixture.SaveMap(L"m1", 1, 1, [](MapDocument&) {});
    const std::wstring folder = fixture.Folder(L"m1");
    // Odd i go into extra\deep and i divisible by 3 use the upper-case extension, so the test
    // covers both nesting and extension case.
    for (int i = 0; i < 53; ++i) {
        fixture.WriteDamagedDds(folder + (i % 2 ? L"\\extra\\deep\\" : L"\\") + std::to_wstring(i) +
                                (i % 3 ? L".dds" : L".DDS"));
    }
    // Backups are never looked at, however deep.
    fixture.WriteDamagedDds(folder + L"\\_revizer_backup\\20240101-000000\\old.dds");
    // Backup folders are skipped whatever the letter case of their name.
    fixture.WriteDamagedDds(folder + L"\\extra\\_Revizer_Backup\\old.dds");

    const auto run = fixture.Run({L"validate", L"m1"});
    EXPECT_EQ(run.exitCode, 0);
    // Only 50 damaged files get a line of their own, and the remaining 3 are summed up in one
    // closing error.
    EXPECT_EQ(Occurrences(run.output, "\"damaged DDS header (black/empty in the game): "), 50u);
    EXPECT_EQ(Occurrences(run.output, "old.dds"), 0u);
    const std::string end =
        "\"... 3 more damaged DDS headers\"],\"warnings\":[" +
        JsonString(L"repair DDS headers with: DivozeCli dds fix \"" + folder + L"\" (or export the map)") + "]}\n";
    // std::min keeps substr in range if the output is shorter than the expected tail.
    EXPECT_EQ(run.output.substr(run.output.size() - std::min(run.output.size(), end.size())), end);
}

TEST(ValidateCommand, WithoutLibrary) {
    // Without the demo root the texture set cannot load and id 7 goes unchecked, so kNoLibrary
    // ends the warnings.
    qor::cli::test::MapQueryFixture fixture;  // no property folder
    fixture.SaveMap(L"m1", 1, 1, [](MapDocument& document) { Place(document, 7, 10, 10); });
    const auto run = fixture.Run({L"validate", L"m1"});
    EXPECT_EQ(run.exitCode, 0);
    const std::string start =
        "{\"ok\":true,\"map\":\"m1\",\"valid\":false,\"errors\":[\"TextureSet could not be loaded";
    EXPECT_EQ(run.output.compare(0, start.size(), start), 0) << run.output;
    EXPECT_NE(run.output.find(std::string("\"") + kNoLibrary + "\"]}"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("unknown property id"), std::string::npos);
}

TEST(ValidateCommand, Failures) {
    ValidateFixture fixture;
    // MapSize 65 is rejected while loading, which exits with 2 just as a missing map does.
    qor::cli::test::WriteSettingFile(fixture.root + L"\\broken", "MapSize 65 1\r\n");
    ExpectFailures(
        fixture,
        {
            {{L"validate"}, 1, "missing <map> (see DivozeCli help)"},
            {{L"validate", L"m", L"--type", L"x"}, 1, "unknown option --type for this command (see DivozeCli help)"},
            {{L"validate", L"nowhere"},
             2,
             "map not found: nowhere (give the map folder or a name listed by 'DivozeCli maps')"},
            {{L"validate", L"broken"}, 2, "Map could not be loaded: MapSize in setting.txt is invalid or unsupported."},
        });
}

}  // namespace
}  // namespace qor::cli
