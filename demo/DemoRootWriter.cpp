/*
 * Turns '/'-separated relative names into paths under the root and writes each as a new file,
 * making its folders first. Only the first failure's message is kept; once it is set, every later
 * Write returns false at once.
 */
#include "demo/DemoRootWriter.h"

#include <filesystem>
#include <system_error>

#include "core/CheckedFiles.h"
#include "core/FileIo.h"

namespace qor {

std::wstring DemoRootWriter::WideRelative(std::string_view relative) {
    std::wstring path;
    // Bytes are widened through unsigned char, so values above 127 become U+0080 to U+00FF, not
    // negative characters.
    for (char c : relative) path.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return path;
}

std::wstring DemoRootWriter::PathOf(std::string_view relative) const { return JoinPath(root_, WideRelative(relative)); }

bool DemoRootWriter::Write(std::string_view relative, std::string_view bytes) {
    if (Failed()) return false;
    const std::wstring path = PathOf(relative);
    std::error_code folderError;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), folderError);
    unsigned long error = 0;
    // A folder error is reported in preference to the write's own error code.
    if (folderError || !WriteWholeFile(path, bytes, WriteMode::kCreateNew, error)) {
        return Fail(
            L"Could not write " + path + L": " +
            ErrorText(folderError ? folderError : std::error_code(static_cast<int>(error), std::system_category())));
    }
    return true;
}

bool DemoRootWriter::Fail(std::wstring message) {
    // Keeps the first message; later failures only return false.
    if (!Failed()) message_ = std::move(message);
    return false;
}

}  // namespace qor
