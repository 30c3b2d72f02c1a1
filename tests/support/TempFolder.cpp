/*
 * Gives each test its own folder under the temporary folder, and reads and writes whole files
 * there. The constructor picks an unused name and creates the folder; the destructor clears
 * attributes and deletes the whole tree. The file helpers open files through std::filesystem
 * paths. The UTF-16 readers strip the byte order mark, and ReadProfileFileText converts the text
 * to UTF-8.
 */
#include "tests/support/TempFolder.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace qor::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    // Shared by every TempFolder in the process, and it moves on with each attempt, so a retry
    // after a name clash tries another name.
    static std::atomic<unsigned> counter{0};
    wchar_t base[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, base);
    for (;;) {
        std::wstring candidate = std::wstring(base) + L"divoze-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(counter++);
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            path_ = candidate;
            return;
        }
    }
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // Read-only files left by a test must not keep the folder alive.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // Errors go to ec and are ignored, so cleanup in the destructor never throws.
    fs::remove_all(path_, ec);
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    std::error_code ec;
    // A failure here shows up as the stream failing to open, so the function then returns false.
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string ReadFileBytes(const std::wstring& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    // Empty when the file cannot be opened.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring ReadUtf16FileText(const std::wstring& path) {
    const std::string bytes = ReadFileBytes(path);
    if (bytes.compare(0, 2, "\xFF\xFE") != 0) return {};
    // An odd trailing byte is dropped: 7 bytes give (7 - 2) / 2 = 2 characters.
    std::wstring text((bytes.size() - 2) / sizeof(wchar_t), L'\0');
    if (!text.empty()) std::memcpy(&text[0], bytes.data() + 2, text.size() * sizeof(wchar_t));
    return text;
}

std::string ReadProfileFileText(const std::wstring& path) {
    const std::wstring text = ReadUtf16FileText(path);
    // A file holding only the mark also lands here and comes back as its two raw bytes.
    if (text.empty()) return ReadFileBytes(path);
    const int size = static_cast<int>(text.size());
    // The first call measures the UTF-8 length and the second converts into a string of that size.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), size, &utf8[0], length, nullptr, nullptr);
    return utf8;
}

}  // namespace qor::test
