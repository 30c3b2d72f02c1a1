/*
 * Implements the CLI test helpers: running a command through the dispatcher, quoting text as JSON,
 * temporarily changing an environment variable or the current folder, and writing the files the
 * fixtures read. The scoped types save the old state in their constructor and restore it in their
 * destructor, so their lifetime bounds the change.
 */
#include "tests/cli/CliFixtures.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "cli/CliText.h"
#include "cli/Dispatch.h"
#include "core/Json.h"
#include "tests/support/TempFolder.h"

namespace qor::cli::test {

namespace {

std::optional<std::wstring> EnvironmentValue(const std::wstring& name) {
    std::vector<wchar_t> buffer(32768, L'\0');
    // Cleared first so that a zero length with ERROR_ENVVAR_NOT_FOUND tells an absent variable
    // from an empty one.
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    // If the value did not fit, length is the size needed rather than the count copied, so it is
    // capped at the buffer.
    return std::wstring(buffer.data(), std::min<std::size_t>(length, buffer.size()));
}

void SetEnvironmentValue(const std::wstring& name, const std::optional<std::wstring>& value) {
    // A null value deletes the variable.
    SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
}

}  // namespace

CliRun RunCompact(std::vector<std::wstring> words) {
    // Every run gets --compact after the caller's words.
    words.push_back(L"--compact");
    CliRun run;
    run.exitCode = DispatchCommand(words, run.output);
    return run;
}

std::string JsonString(const std::wstring& text) {
    std::string quoted;
    AppendJsonString(quoted, Utf8FromWide(text));
    return quoted;
}

ScopedEnvironment::ScopedEnvironment(const wchar_t* name, const std::optional<std::wstring>& value)
    : name_(name), previous_(EnvironmentValue(name)) {
    SetEnvironmentValue(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() { SetEnvironmentValue(name_, previous_); }

ScopedCurrentFolder::ScopedCurrentFolder(const std::wstring& folder) {
    wchar_t buffer[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH, buffer);
    previous_ = buffer;
    EXPECT_TRUE(SetCurrentDirectoryW(folder.c_str()));
}

ScopedCurrentFolder::~ScopedCurrentFolder() { SetCurrentDirectoryW(previous_.c_str()); }

std::wstring WriteFakeEditor(const std::wstring& folder) {
    const std::wstring path = folder + L"\\DivozeMapEditor.exe";
    // Only the two-byte MZ header is written; the file just has to exist.
    EXPECT_TRUE(qor::test::WriteFileBytes(path, "MZ"));
    return path;
}

void WriteSettingFile(const std::wstring& mapFolder, const std::string& text, const wchar_t* name) {
    EXPECT_TRUE(qor::test::WriteFileBytes(mapFolder + L"\\" + name, text));
}

void WritePropertyFile(const std::wstring& assetRoot, const std::wstring& relativePath, std::uint32_t id,
                       const std::string& name, const std::string& type, const std::string& modelKey,
                       const std::string& modelPath) {
    // Each part ends with CRLF: a header line, the id, the quoted name, the type, and the model
    // key with its path.
    const std::string text = "YPRT\r\n" + std::to_string(id) + "\r\npropertyname \"" + name + "\"\r\npropertytype " +
                             type + "\r\n" + modelKey + " " + modelPath + "\r\n";
    std::wstring file = assetRoot + L"\\" + relativePath;
    std::replace(file.begin(), file.end(), L'/', L'\\');
    EXPECT_TRUE(qor::test::WriteFileBytes(file, text));
    // A small model file is written too, so the entry's model exists unless a test deletes it.
    std::wstring model = assetRoot + L"\\" + WideFromUtf8(modelPath);
    std::replace(model.begin(), model.end(), L'/', L'\\');
    EXPECT_TRUE(qor::test::WriteFileBytes(model, "model"));
}

}  // namespace qor::cli::test
