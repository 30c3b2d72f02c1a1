/*
 * Runs the version command through the compact CLI runner and compares its single JSON line
 * exactly. The line holds the version, the editor and asset paths as passed with a flag for
 * whether each exists, and the user-files and projects folders. Those folders sit beside the fake
 * editor in the first run and under ExecutableFolder() in the second, where the editor is missing.
 */
#include <gtest/gtest.h>

#include "core/UserFiles.h"
#include "tests/cli/CliFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor::cli {
namespace {

using qor::cli::test::JsonString;
using qor::cli::test::RunCompact;
using qor::test::TempFolder;

TEST(VersionCommand, ReportsThePathsAndWhatIsThere) {
    TempFolder temp;
    const std::wstring editor = qor::cli::test::WriteFakeEditor(temp / L"editor");
    // An empty file under property is what makes this asset root count as found; temp itself has
    // no property folder, so the second run reports it missing.
    ASSERT_TRUE(qor::test::WriteFileBytes(temp / L"vira work\\property\\x.prb", ""));

    const auto found = RunCompact({L"version", L"--assets", temp / L"vira work", L"--editor", editor});
    EXPECT_EQ(found.exitCode, 0);
    EXPECT_EQ(found.output, "{\"ok\":true,\"version\":\"0.5.19\",\"editor\":" + JsonString(editor) +
                                ",\"editor_found\":true,\"asset_root\":" + JsonString(temp / L"vira work") +
                                ",\"asset_root_found\":true,\"user_files\":" + JsonString(temp / L"editor") +
                                ",\"projects\":" + JsonString(temp / L"editor\\projects") + "}\n");

    // Neither the editor nor the property folder: only the flags say so.
    const std::wstring noEditor = temp / L"none\\DivozeMapEditor.exe";
    // The command name also matches in upper case, and missing paths still exit with 0.
    const auto missing = RunCompact({L"VERSION", L"--assets", temp.Path(), L"--editor", noEditor});
    EXPECT_EQ(missing.exitCode, 0);
    EXPECT_EQ(missing.output, "{\"ok\":true,\"version\":\"0.5.19\",\"editor\":" + JsonString(noEditor) +
                                  ",\"editor_found\":false,\"asset_root\":" + JsonString(temp.Path()) +
                                  ",\"asset_root_found\":false,\"user_files\":" + JsonString(ExecutableFolder()) +
                                  ",\"projects\":" + JsonString(ExecutableFolder() + L"\\projects") + "}\n");
}

}  // namespace
}  // namespace qor::cli
