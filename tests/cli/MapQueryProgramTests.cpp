// The objects, probe and grid commands run as the real DivozeCli.exe on the demo root.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "demo/DemoAssetRoot.h"
#include "tests/cli/CliFixtures.h"
#include "tests/support/ConsoleRun.h"
#include "tests/support/TempFolder.h"

namespace qor::cli {
namespace {

using ProgramRun = qor::test::ConsoleRun;

// Runs the program named by DIVOZE_CLI_EXE in its own process, with the temp folder as its working
// folder, so exit codes and output come from the real executable.
ProgramRun RunProgram(const qor::test::TempFolder& temp, const std::vector<std::wstring>& words) {
    return qor::test::RunConsoleProgram(qor::test::WindowsBuildPath(DIVOZE_CLI_EXE), words, temp.Path());
}

// compare returns 0 only when the text begins with start; a text shorter than start gives
// non-zero.
bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

TEST(MapQueryProgram, LooksAtTheDemoValley) {
    const qor::test::TempFolder temp;
    const std::wstring root = temp / L"vira work";
    std::wstring message;
    ASSERT_TRUE(WriteDemoAssetRoot(root, message)) << message;
    const std::wstring editor = test::WriteFakeEditor(temp / L"editor");
    // Every run gets the demo root, the fake editor and --compact.
    auto words = [&](std::vector<std::wstring> command) {
        command.insert(command.end(), {L"--assets", root, L"--editor", editor, L"--compact"});
        return command;
    };

    const ProgramRun objects = RunProgram(temp, words({L"objects", L"demo_valley", L"--limit", L"2"}));
    EXPECT_EQ(objects.exitCode, 0u);
    EXPECT_TRUE(StartsWith(objects.output, "{\"ok\":true,\"map\":\"demo_valley\",\"total\":")) << objects.output;
    // --limit 2 shows two objects, and the next page starts at offset 2.
    EXPECT_NE(objects.output.find(",\"shown\":2,\"next_offset\":2,\"objects\":[{\"i\":0,"), std::string::npos)
        << objects.output;
    EXPECT_NE(objects.output.find("\"name\":"), std::string::npos) << objects.output;
    EXPECT_EQ(objects.output.find("\"unknown\""), std::string::npos) << objects.output;

    // Points are read from words: "10,10" is one point, and "-1" "5" form a second one, which lies
    // off the map and is reported only with inside false.
    const ProgramRun probe = RunProgram(temp, words({L"probe", L"demo_valley", L"10,10", L"-1", L"5"}));
    EXPECT_EQ(probe.exitCode, 0u);
    EXPECT_TRUE(StartsWith(probe.output,
                           "{\"ok\":true,\"map\":\"demo_valley\",\"points\":[{\"x\":10,\"y\":10,"
                           "\"ground\":"))
        << probe.output;
    EXPECT_NE(probe.output.find("\"sector\":\"000000\""), std::string::npos) << probe.output;
    // The program's output ends in \r\n, whereas the RunCompact results in the other test files
    // end in \n.
    EXPECT_NE(probe.output.find("{\"x\":-1,\"y\":5,\"inside\":false}]}\r\n"), std::string::npos) << probe.output;

    const ProgramRun grid = RunProgram(temp, words({L"grid", L"demo_valley", L"--layer", L"water"}));
    EXPECT_EQ(grid.exitCode, 0u);
    EXPECT_TRUE(StartsWith(grid.output, "{\"ok\":true,\"map\":\"demo_valley\",\"layer\":\"water\",\"step_m\":8,"))
        << grid.output.substr(0, 200);
    const std::string data = grid.output.substr(grid.output.find("\"data\":"));
    EXPECT_NE(data.find('~'), std::string::npos) << data;  // the lake
    EXPECT_EQ(data.find('#'), std::string::npos) << data;  // every sector is there

    // A lone number does not make a point, so the run is refused with exit 1.
    const ProgramRun lone = RunProgram(temp, words({L"probe", L"demo_valley", L"5"}));
    EXPECT_EQ(lone.exitCode, 1u);
    EXPECT_EQ(lone.output, "{\"ok\":false,\"error\":\"probe needs points as X,Y\"}\r\n");
}

}  // namespace
}  // namespace qor::cli
