/*
 * Runs the project's console programs from tests and collects their standard output and exit code.
 * WindowsBuildPath turns a UTF-8 build path from CMake into a wide Windows path. RunConsoleProgram
 * quotes each word into a command line and sends standard output to a fresh numbered file in the
 * folder. It waits for the child to end, then reads that file back.
 */
#include "tests/support/ConsoleRun.h"

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

namespace qor::test {

std::wstring WindowsBuildPath(const char* path) {
    // With length -1 the count includes the terminating NUL, so pop_back removes it. A failed
    // conversion gives 0 and an empty result.
    std::wstring result(MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0), L'\0');
    if (!result.empty()) {
        MultiByteToWideChar(CP_UTF8, 0, path, -1, result.data(), static_cast<int>(result.size()));
        result.pop_back();
    }
    for (wchar_t& c : result) {
        if (c == L'/') c = L'\\';
    }
    // A Unix path such as "/home/b/x" becomes "\home\b\x" and then "Z:\home\b\x".
    if (!result.empty() && result[0] == L'\\') result = L"Z:" + result;
    return result;
}

ConsoleRun RunConsoleProgram(const std::wstring& program, const std::vector<std::wstring>& words,
                             const std::wstring& folder) {
    std::wstring line = L"\"" + program + L"\"";
    for (const std::wstring& word : words) line += L" \"" + word + L"\"";

    // Numbers the files for the whole process, so each run writes a file no earlier run has used.
    static int runNumber = 0;
    const std::wstring outputFile = folder + L"\\stdout-" + std::to_wstring(++runNumber) + L".txt";
    // The handles must be inheritable, and CreateProcessW below passes TRUE to inherit them, so
    // the child receives output and NUL.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    ConsoleRun run;
    HANDLE output = CreateFileW(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot create the output file";
        return run;
    }
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = output;
    startup.hStdError = nul;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process);
    // The child holds its own copies once started, so the parent's handles are closed whether or
    // not the start succeeded.
    CloseHandle(output);
    CloseHandle(nul);
    if (!started) {
        // The wide name is narrowed one character at a time, which is only readable for ASCII
        // names.
        ADD_FAILURE() << "cannot start " << std::string(program.begin(), program.end()) << ", error " << GetLastError();
        return run;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    // On the failure paths above the exit code stays at the struct's 99.
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    run.output = ReadFileBytes(outputFile);
    return run;
}

}  // namespace qor::test
