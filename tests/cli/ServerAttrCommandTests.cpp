/*
 * Tests the server-attr command, which builds the map's server attribute file. It writes the file
 * either as server_attr in the map folder, after copying any old one into an "output-" folder
 * under _revizer_backup, or to the path given by --out without a backup. Every write must leave no
 * .qor.tmp file behind, and every failure must leave the old file as it was. ExpectedBytes reloads
 * the saved map and calls ExportServerAttr itself, so the command's output is compared with what
 * the core builds.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/MapLoading.h"
#include "core/ServerAttr.h"
#include "tests/cli/MapQueryFixtures.h"
#include "tests/support/HeldFile.h"

namespace qor::cli {
namespace {

using qor::test::FileExists;
using qor::test::ReadFileBytes;
using qor::test::WriteFileBytes;
using test::JsonString;
using test::MapQueryFixture;

// "Valley": one sector with a few attribute bits, a second map "Broken" to take apart.
struct ServerAttrFixture : MapQueryFixture {
    // The folder that Valley is saved to; server_attr and the backup folder are looked for inside
    // it.
    std::wstring valley = root + L"\\Valley";

    ServerAttrFixture() {
        SaveMap(L"Valley", 1, 1, [](MapDocument& document) {
            Sector& sector = test::Changed(*document.SectorAt(0, 0));
            sector.attributeGrid[0] = 0x80 | kAttributeBlock;
            sector.attributeGrid[300] = kAttributeWater;
        });
    }

    // What the map core builds for the map as it is on disk.
    std::string ExpectedBytes() const {
        MapDocument document;
        std::wstring message;
        EXPECT_TRUE(LoadMap(document, valley, message)) << message;
        // EXPECT is used rather than ASSERT, because gtest's ASSERT cannot be used in a function
        // that returns a value. On failure an empty string comes back and the comparisons in the
        // tests fail.
        const std::string bytes = ExportServerAttr(document, message);
        EXPECT_FALSE(bytes.empty()) << message;
        return bytes;
    }

    // The command reports the file it wrote and the size of its bytes as one JSON line.
    std::string Success(const std::wstring& file, const std::string& bytes) const {
        return "{\"ok\":true,\"file\":" + JsonString(file) + ",\"bytes\":" + std::to_string(bytes.size()) + "}\n";
    }
};

std::string ErrorJson(const std::wstring& message) { return "{\"ok\":false,\"error\":" + JsonString(message) + "}\n"; }

TEST(ServerAttrCommand, WritesIntoTheMapFolderWithABackup) {
    const ServerAttrFixture fixture;
    const std::wstring file = fixture.valley + L"\\server_attr";
    ASSERT_TRUE(WriteFileBytes(file, "old"));
    const std::string expected = fixture.ExpectedBytes();

    const test::CliRun run = fixture.Run({L"server-attr", L"Valley"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, fixture.Success(file, expected));
    EXPECT_EQ(ReadFileBytes(file), expected);
    EXPECT_FALSE(FileExists(file + L".qor.tmp"));

    // The backup goes into a folder whose name starts with output-, and the first match must hold
    // the file's old content.
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((fixture.valley + L"\\_revizer_backup\\output-*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_EQ(ReadFileBytes(fixture.valley + L"\\_revizer_backup\\" + found.cFileName + L"\\server_attr"), "old");
}

TEST(ServerAttrCommand, OutNamesAFileOrAFolder) {
    const ServerAttrFixture fixture;
    const std::wstring& base = fixture.temp.Path();
    ASSERT_TRUE(CreateDirectoryW((base + L"\\existing").c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(base + L"\\named.bin", "old"));
    const std::string expected = fixture.ExpectedBytes();
    // --out is treated as a folder when it exists as one or ends in a separator of either kind,
    // and the file is then server_attr inside it. Otherwise it names the file itself. The reported
    // path uses backslashes.
    const struct {
        std::wstring value;
        std::wstring file;
    } cases[] = {
        {base + L"\\existing", base + L"\\existing\\server_attr"},
        {base + L"\\fresh\\", base + L"\\fresh\\server_attr"},  // created, as the separator says folder
        {base + L"/forward/", base + L"\\forward\\server_attr"},
        {base + L"\\named.bin", base + L"\\named.bin"},  // replaced, without a backup
    };
    for (const auto& c : cases) {
        const test::CliRun run = fixture.Run({L"server-attr", L"Valley", L"--out", c.value});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output, fixture.Success(c.file, expected));
        EXPECT_EQ(ReadFileBytes(c.file), expected);
        EXPECT_FALSE(FileExists(c.file + L".qor.tmp"));
    }
    // Writing elsewhere makes no backup and leaves the map folder without a server_attr.
    EXPECT_FALSE(FileExists(base + L"\\_revizer_backup"));
    EXPECT_FALSE(FileExists(fixture.valley + L"\\server_attr"));
}

TEST(ServerAttrCommand, Failures) {
    ServerAttrFixture fixture;
    const std::wstring held = fixture.temp / L"held.bin";
    ASSERT_TRUE(WriteFileBytes(held, "old"));
    {
        // A failed write keeps the old file whole and leaves no temporary file.
        const qor::test::HeldFile holder(held, FILE_SHARE_READ);
        // The holder shares only reading, so the command cannot replace the file and exits with 2.
        ASSERT_TRUE(holder.Held());
        const test::CliRun run = fixture.Run({L"server-attr", L"Valley", L"--out", held});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, ErrorJson(L"cannot write " + held));
    }
    EXPECT_EQ(ReadFileBytes(held), "old");
    EXPECT_FALSE(FileExists(held + L".qor.tmp"));

    // The map folder's backup cannot be made: the old file stays.
    ASSERT_TRUE(WriteFileBytes(fixture.valley + L"\\server_attr", "old"));
    // Saving the map already made the backup folder, and a plain file in its place makes the
    // backup impossible.
    std::filesystem::remove_all(fixture.valley + L"\\_revizer_backup");  // the map save's
    ASSERT_TRUE(WriteFileBytes(fixture.valley + L"\\_revizer_backup", "a file, not a folder"));
    test::CliRun run = fixture.Run({L"server-attr", L"Valley"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, ErrorJson(L"Backup failed; output was not overwritten."));
    EXPECT_EQ(ReadFileBytes(fixture.valley + L"\\server_attr"), "old");

    // Refusals of the export: translated, the sector folder kept as it is.
    fixture.SaveMap(L"Gap", 2, 1, [](MapDocument&) {});
    // Gap loses the heights of its second sector and NoAttr loses the attr.atr of sector 000001.
    // Each export is refused with the core's message and exit code 2.
    fixture.RemoveSectorHeights(L"Gap", 1, 0);
    fixture.SaveMap(L"NoAttr", 1, 2, [](MapDocument&) {});
    const std::wstring sector = fixture.root + L"\\NoAttr\\000001";
    ASSERT_TRUE(DeleteFileW((sector + L"\\attr.atr").c_str()));
    run = fixture.Run({L"server-attr", L"Gap"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, ErrorJson(L"ServerAttr: missing sectors. Export cancelled."));
    run = fixture.Run({L"server-attr", L"NoAttr", L"--out", fixture.temp / L"never"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, ErrorJson(L"ServerAttr: attr.atr is missing or invalid: " + sector));
    // A refused export creates nothing at the --out path.
    EXPECT_FALSE(FileExists(fixture.temp / L"never"));
}

}  // namespace
}  // namespace qor::cli
