#pragma once
// What the edit command tests compare: the whole content of a map folder, and the error
// object that a failed run prints.

#include <filesystem>
#include <map>
#include <string>

#include "tests/cli/CliFixtures.h"
#include "tests/support/TempFolder.h"

namespace qor::cli::test {

// Every file and folder under `folder` by its relative path, with the bytes of each file
// (folders map to "<folder>"), so that a new backup folder shows as well as a changed byte.
inline std::map<std::wstring, std::string> FolderContents(const std::wstring& folder) {
    std::map<std::wstring, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::wstring relative = entry.path().lexically_relative(folder).wstring();
        contents[relative] = entry.is_directory() ? "<folder>" : qor::test::ReadFileBytes(entry.path().wstring());
    }
    return contents;
}

// The compact error object of a failed run, ended by `lineEnd`.
inline std::string EditErrorOutput(const std::wstring& message, const std::string& lineEnd) {
    return "{\"ok\":false,\"error\":" + JsonString(message) + "}" + lineEnd;
}

}  // namespace qor::cli::test
