#pragma once
// A fresh folder under the temporary folder for one test, removed with everything in it.

#include <string>

namespace qor::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return path_; }
    // Path joined with a relative name ("a\\b.txt").
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

// Whole-file helpers for fixtures; they create missing parent folders when writing.
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);
// The text of a file that begins with the UTF-16 byte order mark, as the editor keeps its
// settings and presets files; empty for any other file.
std::wstring ReadUtf16FileText(const std::wstring& path);
// A settings or presets file's text in UTF-8: decoded from UTF-16 when it begins with the mark,
// else its bytes as they are.
std::string ReadProfileFileText(const std::wstring& path);

}  // namespace qor::test
