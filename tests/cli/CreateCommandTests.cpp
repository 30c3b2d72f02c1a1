/*
 * Runs the create command through MapQueryFixture and checks its JSON answer, the sector folders
 * it writes and the cases it refuses. A new map answers with its name, folder and size in metres
 * at 256 m per sector, plus a fixed ground height, texture set and environment. A refused run must
 * leave no parent folder behind. An existing map folder is refused with exit code 2, and its
 * contents stay as they were.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/MapFolderFiles.h"
#include "tests/cli/CliFixtures.h"
#include "tests/cli/MapQueryFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor::cli {
namespace {

using qor::cli::test::JsonString;
using qor::cli::test::MapQueryFixture;
using qor::test::FileExists;

// Builds the exact compact answer of a successful create; the name and path go through JsonString,
// so their backslashes are escaped as the program escapes them.
std::string CreatedOutput(const std::wstring& name, const std::wstring& folder, const std::string& sizeMetres) {
    return "{\"ok\":true,\"map\":" + JsonString(name) + ",\"path\":" + JsonString(folder) +
           ",\"size_m\":" + sizeMetres +
           ",\"ground_m\":50,\"texture_set\":\"textureset\\\\metin2_A1.txt\","
           "\"environment\":\"environment\\\\_2nd.msenv\"}\n";
}

TEST(CreateCommand, SizeFormsMakeTheirSectors) {
    MapQueryFixture fixture;
    const std::wstring parent = fixture.temp / L"maps";
    // A single number makes a square map, and width and height may be split by X or x; 4 sectors
    // of 256 m give 1024 m.
    const struct {
        const wchar_t* name;
        const wchar_t* size;
        int sectorsX;
        int sectorsY;
        std::string sizeMetres;
    } cases[] = {
        {L"square", L"4", 4, 4, "{\"x\":1024,\"y\":1024}"},
        {L"upper", L"4X2", 4, 2, "{\"x\":1024,\"y\":512}"},
        {L"lower", L"4x2", 4, 2, "{\"x\":1024,\"y\":512}"},
    };
    for (const auto& c : cases) {
        const auto run = fixture.Run({L"create", c.name, L"--size", c.size, L"--in", parent});
        const std::wstring folder = parent + L"\\" + c.name;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output, CreatedOutput(c.name, folder, c.sizeMetres));
        // Sector folders are numbered from 0, so the last one of a 4x2 map is (3, 1), and the
        // first ones past the edge, (4, 0) and (0, 2), must be missing.
        EXPECT_TRUE(FileExists(folder + L"\\" + SectorFolderName(c.sectorsX - 1, c.sectorsY - 1) + L"\\height.raw"));
        EXPECT_FALSE(FileExists(folder + L"\\" + SectorFolderName(c.sectorsX, 0)));
        EXPECT_FALSE(FileExists(folder + L"\\" + SectorFolderName(0, c.sectorsY)));
    }
}

TEST(CreateCommand, DefaultsToTheEditorsProjectsFolder) {
    MapQueryFixture fixture;
    const auto run = fixture.Run({L"create", L"neu", L"--size", L"1"});
    // Without --in, the map goes to projects\<name>\map\<name> inside the editor folder that the
    // fixture sets up.
    const std::wstring folder = fixture.temp / L"editor\\projects\\neu\\map\\neu";
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, CreatedOutput(L"neu", folder, "{\"x\":256,\"y\":256}"));
    EXPECT_TRUE(FileExists(folder + L"\\Setting.txt"));
}

TEST(CreateCommand, RefusalsCreateNothing) {
    MapQueryFixture fixture;
    const std::wstring parent = fixture.temp / L"maps";
    const std::string sizeMessage = "Map size must be between 1 and 16 sectors on each axis.";
    // Every refusal exits with 1 and its message. The cases are a missing --size or name, a sector
    // count outside 1..16 on either axis, an empty number after the x, a fraction, a name with a
    // trailing dot or a separator, and an option create does not take.
    qor::cli::test::ExpectFailures(
        fixture, {
                     {{L"create", L"m", L"--in", parent},
                      1,
                      "create needs --size WxH (sectors, 1..16 each; one sector = 256 m)"},
                     {{L"create", L"--size", L"2"}, 1, "missing <name> (see DivozeCli help)"},
                     {{L"create", L"m", L"--size", L"17x1", L"--in", parent}, 1, sizeMessage},
                     {{L"create", L"m", L"--size", L"0x3", L"--in", parent}, 1, sizeMessage},
                     // Would wrap to 1 as an unsigned 32-bit count.
                     {{L"create", L"m", L"--size", L"-4294967295", L"--in", parent}, 1, sizeMessage},
                     {{L"create", L"m", L"--size", L"2x", L"--in", parent}, 1, "--size: '' is not a number"},
                     {{L"create", L"m", L"--size", L"2.5", L"--in", parent}, 1, "--size must be a whole number"},
                     {{L"create", L"m.", L"--size", L"2", L"--in", parent},
                      1,
                      "Enter a map name (1\xE2\x80\x93"
                      "96 characters), without path separators or leading/trailing spaces."},
                     {{L"create", L"..\\m", L"--size", L"2", L"--in", parent},
                      1,
                      "Enter a map name (1\xE2\x80\x93"
                      "96 characters), without path separators or leading/trailing spaces."},
                     {{L"create", L"m", L"--size", L"2", L"--in", parent, L"--dry-run"},
                      1,
                      "unknown option --dry-run for this command (see DivozeCli help)"},
                 });
    // Not even the parent folder given with --in was made by any of the refused runs.
    EXPECT_FALSE(FileExists(parent));
}

TEST(CreateCommand, ExistingFolderIsRefused) {
    MapQueryFixture fixture;
    const std::wstring parent = fixture.temp / L"maps";
    ASSERT_TRUE(qor::test::WriteFileBytes(parent + L"\\taken\\keep.txt", "mine"));
    qor::cli::test::ExpectFailures(
        fixture,
        {{{L"create", L"taken", L"--size", L"2", L"--in", parent}, 2, "A map with this name already exists."}});
    // The file that was already there is unchanged and no Setting.txt was added, so the refusal
    // comes before anything is written into the folder.
    EXPECT_EQ(qor::test::ReadFileBytes(parent + L"\\taken\\keep.txt"), "mine");
    EXPECT_FALSE(FileExists(parent + L"\\taken\\Setting.txt"));
}

}  // namespace
}  // namespace qor::cli
