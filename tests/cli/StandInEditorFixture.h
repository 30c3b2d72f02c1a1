#pragma once
// The job tests' editor: a copy of the stand-in program in a folder of its own (with blanks in
// its path), steered and read through the files beside it, and a temporary folder of its own
// for the console program's job files.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "cli/CliText.h"
#include "core/FileIo.h"
#include "tests/cli/CliFixtures.h"
#include "tests/support/ConsoleRun.h"
#include "tests/support/TempFolder.h"

namespace qor::cli::test {

// The build path of the stand-in as a Windows path (Unix paths are on drive Z: under Wine).
inline std::wstring StandInProgramPath() { return qor::test::WindowsBuildPath(DIVOZE_STAND_IN_EDITOR_EXE); }

// The lines of a job file without their CR LF; an unended last line is kept as it is.
inline std::vector<std::string> JobLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

struct StandInEditor {
    qor::test::TempFolder temp;
    std::wstring folder = temp / L"editor folder";
    std::wstring exe = folder + L"\\DivozeMapEditor.exe";
    // The console program's temporary folder, not made yet.
    std::wstring tempFolder = temp / L"temp files";
    std::wstring jobFolder = tempFolder + L"\\DivozeCli";
    ScopedEnvironment tmp{L"TMP", tempFolder};

    StandInEditor() {
        CreateDirectoryW(folder.c_str(), nullptr);
        EXPECT_TRUE(CopyFileW(StandInProgramPath().c_str(), exe.c_str(), FALSE)) << GetLastError();
    }

    void Control(int exitCode, int sleepMilliseconds = 0) const {
        WriteInEditorFolder(L"stand-in.txt", "exit=" + std::to_string(exitCode) +
                                                 "\r\nsleep=" + std::to_string(sleepMilliseconds) + "\r\n");
    }
    void Result(const std::string& bytes) const { WriteInEditorFolder(L"stand-in-result.txt", bytes); }

    bool Started() const { return qor::test::FileExists(folder + L"\\received-command-line.txt"); }
    std::string Received(const wchar_t* name) const { return qor::test::ReadFileBytes(folder + L"\\" + name); }
    std::vector<std::string> ReceivedJobLines() const { return JobLines(Received(L"received-job.txt")); }

    // Whatever the console program left in its job folder.
    bool JobFolderIsEmpty() const {
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW((jobFolder + L"\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return false;
        bool empty = true;
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") empty = false;
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return empty;
    }

private:
    void WriteInEditorFolder(const wchar_t* name, const std::string& bytes) const {
        EXPECT_TRUE(qor::test::WriteFileBytes(folder + L"\\" + name, bytes));
    }
};

}  // namespace qor::cli::test
