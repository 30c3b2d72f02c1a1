/*
 * Checks the JSON list that the maps command prints: which folders count as maps, how the sector
 * count is read from the setting file, the order of the entries, and how the projects folder adds
 * to the root. Entry builds one expected entry and leaves out "sectors" when no usable size is
 * given.
 */
#include <gtest/gtest.h>

#include "tests/cli/CliFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor::cli {
namespace {

using qor::cli::test::JsonString;
using qor::cli::test::RunCompact;
using qor::cli::test::WriteSettingFile;
using qor::test::TempFolder;

std::string Entry(const std::wstring& name, const std::string& sectors, bool project, const std::wstring& path) {
    return "{\"name\":" + JsonString(name) + (sectors.empty() ? "" : ",\"sectors\":\"" + sectors + "\"") +
           ",\"project\":" + (project ? "true" : "false") + ",\"path\":" + JsonString(path) + "}";
}

TEST(MapsCommand, ListsRootMapsWithTheirSectors) {
    TempFolder temp;
    const std::wstring root = temp / L"vira work";
    const std::wstring editor = qor::cli::test::WriteFakeEditor(temp / L"editor");
    // The size keyword is read in any case and with tabs or runs of spaces, and the first MapSize
    // line wins: b_map is listed as 4x4, not 9x9.
    WriteSettingFile(root + L"\\b_map", "ScriptType MapSetting\r\n\r\n  MAPSIZE\t4  4\r\nMapSize 9 9\r\n");
    // A zero side gives no sectors field, and so does a setting with no MapSize at all (C_map).
    WriteSettingFile(root + L"\\a_map", "MapSize 0 4\r\n");
    WriteSettingFile(root + L"\\C_map", "CellScale 200\n");
    WriteSettingFile(root + L"\\d_map", "mapsize 2 3", L"setting.txt");
    // group\deep lies two levels down and the backup copy lies inside a map, so neither is listed
    // and the count is 4.
    WriteSettingFile(root + L"\\group\\deep", "MapSize 1 1\r\n");
    ASSERT_TRUE(qor::test::WriteFileBytes(root + L"\\b_map\\_revizer_backup\\x\\Setting.txt", "MapSize 1 1\r\n"));

    const auto run = RunCompact({L"maps", L"--assets", root, L"--editor", editor});
    EXPECT_EQ(run.exitCode, 0);
    // Entries are sorted by name without regard to case: a, b, C, d.
    EXPECT_EQ(run.output, "{\"ok\":true,\"asset_root\":" + JsonString(root) + ",\"count\":4,\"maps\":[" +
                              Entry(L"a_map", "", false, root + L"\\a_map") + "," +
                              Entry(L"b_map", "4x4", false, root + L"\\b_map") + "," +
                              Entry(L"C_map", "", false, root + L"\\C_map") + "," +
                              Entry(L"d_map", "2x3", false, root + L"\\d_map") + "]}\n");
}

TEST(MapsCommand, ListsProjectsAfterTheRootAndAFolderFoundTwiceTwice) {
    TempFolder temp;
    // The editor sits in temp, so temp\projects is both the asset root and the projects folder.
    // "shared" appears once as a root map and again as a project, with root entries first.
    const std::wstring editor = qor::cli::test::WriteFakeEditor(temp.Path());
    const std::wstring projects = temp / L"projects";
    // A project map at p1\map\p1 and a map directly under projects are both listed as projects.
    WriteSettingFile(projects + L"\\p1\\map\\p1", "MapSize 1 2\r\n");
    WriteSettingFile(projects + L"\\shared", "MapSize 3 3\r\n");

    const auto run = RunCompact({L"maps", L"--assets", projects, L"--editor", editor});
    EXPECT_EQ(run.output, "{\"ok\":true,\"asset_root\":" + JsonString(projects) + ",\"count\":3,\"maps\":[" +
                              Entry(L"shared", "3x3", false, projects + L"\\shared") + "," +
                              Entry(L"p1", "1x2", true, projects + L"\\p1\\map\\p1") + "," +
                              Entry(L"shared", "3x3", true, projects + L"\\shared") + "]}\n");

    // A root that is no folder and no projects folder: nothing, and no error.
    const std::wstring empty = qor::cli::test::WriteFakeEditor(temp / L"empty");
    const auto none = RunCompact({L"maps", L"--assets", temp / L"missing", L"--editor", empty});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.output,
              "{\"ok\":true,\"asset_root\":" + JsonString(temp / L"missing") + ",\"count\":0,\"maps\":[]}\n");
}

}  // namespace
}  // namespace qor::cli
