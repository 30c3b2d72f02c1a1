#pragma once
// Runs of the console program inside the test process, and the small asset roots, editor
// folders and maps that the command tests write for themselves.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qor::cli::test {

struct CliRun {
    std::int32_t exitCode = 0;
    std::string output;
};

// DispatchCommand of the words, with "--compact" added.
CliRun RunCompact(std::vector<std::wstring> words);

// The text as a quoted JSON string (UTF-8, escaped as the program writes it).
std::string JsonString(const std::wstring& text);

// Sets or removes an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const wchar_t* name, const std::optional<std::wstring>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::wstring name_;
    std::optional<std::wstring> previous_;
};

// Makes `folder` the current folder for the life of the object.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::wstring& folder);
    ~ScopedCurrentFolder();
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    std::wstring previous_;
};

// An empty DivozeMapEditor.exe in `folder`, so that the folder becomes the run's editor folder
// (the object library's list files then go there, not next to the test program). Returns its path.
std::wstring WriteFakeEditor(const std::wstring& folder);

// A Setting.txt with exactly this text (no sector files).
void WriteSettingFile(const std::wstring& mapFolder, const std::string& text, const wchar_t* name = L"Setting.txt");

// A property file of the object library and the model file it names (relative to the root,
// with "/" separators).
void WritePropertyFile(const std::wstring& assetRoot, const std::wstring& relativePath, std::uint32_t id,
                       const std::string& name, const std::string& type, const std::string& modelKey,
                       const std::string& modelPath);

}  // namespace qor::cli::test
