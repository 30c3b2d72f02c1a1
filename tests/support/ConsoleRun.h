#pragma once
// Runs of the project's own console programs from a test: what a script sees, the bytes on
// standard output and the exit code.

#include <windows.h>

#include <string>
#include <vector>

namespace qor::test {

// A build path handed over by CMake as a Windows path (Unix paths are on drive Z: under Wine).
std::wstring WindowsBuildPath(const char* path);

struct ConsoleRun {
    DWORD exitCode = 99;  // 99 when the program could not be started
    std::string output;
};

// Runs `program` with each word quoted (none of them may end in a backslash or hold a quote)
// and waits for it. Standard output goes to a new file in `folder` and is read back: a
// finished program's handle to a reused file may linger for a moment under Wine. Standard
// input and error are NUL.
ConsoleRun RunConsoleProgram(const std::wstring& program, const std::vector<std::wstring>& words,
                             const std::wstring& folder);

}  // namespace qor::test
