// The objects, probe and grid commands run as the real DivozeCli.exe on the demo root.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "demo/DemoAssetRoot.h"
#include "tests/cli/CliFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor::cli {
namespace {

struct ProgramRun {
    DWORD exitCode = 0;
    std::string output;
};

// Runs the program with its standard output in a file of its own, which is then read back (a
// finished program's handle to a reused file may linger for a moment under Wine).
ProgramRun RunProgram(const qor::test::TempFolder& temp, const std::vector<std::wstring>& words) {
    std::wstring program;
    for (const char* p = DIVOZE_CLI_EXE; *p; ++p) program += static_cast<wchar_t>(*p == '/' ? '\\' : *p);
    if (!program.empty() && program[0] == L'\\') program = L"Z:" + program;
    std::wstring line = L"\"" + program + L"\"";
    for (const std::wstring& word : words) line += L" \"" + word + L"\"";

    static int runNumber = 0;
    const std::wstring outputFile = temp / (L"stdout-" + std::to_wstring(++runNumber) + L".txt");
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE output = CreateFileW(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ProgramRun run;
    if (output == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot create the output file";
        return run;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(output);
    if (!started) {
        ADD_FAILURE() << "cannot start the program, error " << GetLastError();
        return run;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    run.output = qor::test::ReadFileBytes(outputFile);
    return run;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

TEST(MapQueryProgram, LooksAtTheDemoValley) {
    const qor::test::TempFolder temp;
    const std::wstring root = temp / L"vira work";
    std::wstring message;
    ASSERT_TRUE(WriteDemoAssetRoot(root, message)) << message;
    const std::wstring editor = test::WriteFakeEditor(temp / L"editor");
    auto words = [&](std::vector<std::wstring> command) {
        command.insert(command.end(), {L"--assets", root, L"--editor", editor, L"--compact"});
        return command;
    };

    const ProgramRun objects = RunProgram(temp, words({L"objects", L"demo_valley", L"--limit", L"2"}));
    EXPECT_EQ(objects.exitCode, 0u);
    EXPECT_TRUE(StartsWith(objects.output, "{\"ok\":true,\"map\":\"demo_valley\",\"total\":")) << objects.output;
    EXPECT_NE(objects.output.find(",\"shown\":2,\"next_offset\":2,\"objects\":[{\"i\":0,"), std::string::npos)
        << objects.output;
    EXPECT_NE(objects.output.find("\"name\":"), std::string::npos) << objects.output;
    EXPECT_EQ(objects.output.find("\"unknown\""), std::string::npos) << objects.output;

    const ProgramRun probe = RunProgram(temp, words({L"probe", L"demo_valley", L"10,10", L"-1", L"5"}));
    EXPECT_EQ(probe.exitCode, 0u);
    EXPECT_TRUE(StartsWith(probe.output,
                           "{\"ok\":true,\"map\":\"demo_valley\",\"points\":[{\"x\":10,\"y\":10,"
                           "\"ground\":"))
        << probe.output;
    EXPECT_NE(probe.output.find("\"sector\":\"000000\""), std::string::npos) << probe.output;
    EXPECT_NE(probe.output.find("{\"x\":-1,\"y\":5,\"inside\":false}]}\r\n"), std::string::npos) << probe.output;

    const ProgramRun grid = RunProgram(temp, words({L"grid", L"demo_valley", L"--layer", L"water"}));
    EXPECT_EQ(grid.exitCode, 0u);
    EXPECT_TRUE(StartsWith(grid.output, "{\"ok\":true,\"map\":\"demo_valley\",\"layer\":\"water\",\"step_m\":8,"))
        << grid.output.substr(0, 200);
    const std::string data = grid.output.substr(grid.output.find("\"data\":"));
    EXPECT_NE(data.find('~'), std::string::npos) << data;  // the lake
    EXPECT_EQ(data.find('#'), std::string::npos) << data;  // every sector is there

    const ProgramRun lone = RunProgram(temp, words({L"probe", L"demo_valley", L"5"}));
    EXPECT_EQ(lone.exitCode, 1u);
    EXPECT_EQ(lone.output, "{\"ok\":false,\"error\":\"probe needs points as X,Y\"}\r\n");
}

}  // namespace
}  // namespace qor::cli
