/*
 * Reads start-up input: the process's command-line words, the --job path among them, environment
 * values into a buffer of a given size, and a strictly decimal 32-bit id.
 */
#include "editor/app/CommandLine.h"

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "core/AsciiCase.h"

namespace qor {

std::wstring JobPathFromArguments(const std::vector<std::wstring>& words) {
    std::wstring jobPath;
    // At least three words are needed: the program, "--job" and its path.
    if (words.size() < 3) return jobPath;
    // The last word is never taken as a flag, since it would have no value after it. A later
    // "--job" overrides an earlier one: {"exe", "--JOB", "a", "--job", "b"} gives "b".
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
        if (FoldAscii(words[i]) == L"--job") jobPath = words[i + 1];
    }
    return jobPath;
}

std::vector<std::wstring> ProcessCommandLineWords() {
    std::vector<std::wstring> words;
    int count = 0;
    LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (list == nullptr) return words;
    for (int i = 0; i < count; ++i) words.emplace_back(list[i]);
    // CommandLineToArgvW allocates the list as one block, which LocalFree releases.
    LocalFree(list);
    return words;
}

bool ReadEnvironmentValue(const wchar_t* name, std::size_t capacity, std::wstring& value) {
    std::vector<wchar_t> buffer(capacity, L'\0');
    // A variable that is set but empty also returns 0; only the cleared error tells the two apart.
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
    // When the buffer is too small, the call returns the size it needs, terminator included. So a
    // 70-character value with a capacity of 64 returns 71 and is refused.
    if (length >= buffer.size()) return false;
    value.assign(buffer.data(), length);
    return true;
}

bool ReadEnvironmentBuffer(const wchar_t* name, std::size_t capacity, std::wstring& value) {
    std::vector<wchar_t> buffer(capacity, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    // Unset and empty both give false here. A value too long for the buffer gives true with an
    // empty text.
    if (length == 0) return false;
    value.assign(buffer.data(), length < buffer.size() ? length : 0);
    return true;
}

std::uint32_t ParseDecimalId(const std::wstring& text) {
    // Ten digits at most, so the 64-bit sum cannot overflow. "4294967296" passes this test but is
    // above the 32-bit range and gives 0.
    if (text.empty() || text.size() > 10) return 0;
    std::uint64_t value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - L'0');
    }
    return value > 0xFFFFFFFFull ? 0 : static_cast<std::uint32_t>(value);
}

}  // namespace qor
