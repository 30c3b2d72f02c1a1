#include "core/ProfileFiles.h"

#include <windows.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "core/FileIo.h"
#include "core/OutputFiles.h"
#include "core/TextHelpers.h"
#include "core/UserFiles.h"

namespace qor {

namespace {

bool BeginsWithMark(const std::string& bytes, const char* mark, std::size_t size) {
    return bytes.size() >= size && std::memcmp(bytes.data(), mark, size) == 0;
}

std::wstring DecodedProfileBytes(UINT codePage, const std::string& bytes, std::size_t from) {
    if (bytes.size() <= from) return {};
    const char* data = bytes.data() + from;
    const int size = static_cast<int>(bytes.size() - from);
    const int length = MultiByteToWideChar(codePage, 0, data, size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, data, size, &text[0], length);
    return text;
}

// The file's text as the profile functions take it: by its byte order mark (UTF-8 or UTF-16
// big-endian), else the whole file in the ANSI code page.
std::wstring ProfileFileText(const std::string& bytes) {
    if (BeginsWithMark(bytes, "\xEF\xBB\xBF", 3)) return DecodedProfileBytes(CP_UTF8, bytes, 3);
    if (!BeginsWithMark(bytes, "\xFE\xFF", 2)) return DecodedProfileBytes(CP_ACP, bytes, 0);
    std::wstring text;
    for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
        text += static_cast<wchar_t>((static_cast<unsigned char>(bytes[at]) << 8) |
                                     static_cast<unsigned char>(bytes[at + 1]));
    }
    return text;
}

// A key as it reads now: its text, or missing. Two reads with different fallbacks tell a
// missing key from one that holds the fallback.
struct KeyAsRead {
    bool present = false;
    std::wstring text;
};

KeyAsRead ReadKeyAsRead(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    KeyAsRead read;
    read.text = ReadProfileText(file, section, key, L"\x1");
    read.present = read.text != L"\x1" || ReadProfileText(file, section, key, L"\x2") != L"\x2";
    return read;
}

void PutBack(const std::wstring& file, const wchar_t* section, const wchar_t* key, const KeyAsRead& before) {
    WritePrivateProfileStringW(section, key, before.present ? before.text.c_str() : nullptr, file.c_str());
}

}  // namespace

bool IsUnicodeProfileFile(const std::wstring& file) {
    unsigned char mark[2] = {};
    return ReadFileRange(file, 0, mark, sizeof mark) && mark[0] == 0xFF && mark[1] == 0xFE;
}

bool EnsureUnicodeProfileFile(const std::wstring& file) {
    if (IsUnicodeProfileFile(file)) return true;
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
        CreateUnicodeProfileFile(file);
        return IsUnicodeProfileFile(file);
    }
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) return false;
    const std::wstring text = ProfileFileText(bytes);
    std::string unicode = "\xFF\xFE";
    unicode.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    return ReplaceFileThroughTemporary(file, unicode);
}

bool WriteProfileTextExactly(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                             const std::wstring& value) {
    // A line break would start another line of the file, which putting the key back would not
    // remove; and a look-alike is never written, not even until it is put back.
    if (value.find_first_of(L"\r\n") != std::wstring::npos) return false;
    if (!IsUnicodeProfileFile(file)) {
        // The section's and the key's names are written in the code page too.
        std::string narrow;
        for (const std::wstring_view text :
             {std::wstring_view(section), std::wstring_view(key), std::wstring_view(value)}) {
            if (!WideToAnsiExact(text, narrow)) return false;
        }
    }
    const KeyAsRead before = ReadKeyAsRead(file, section, key);
    if (!WritePrivateProfileStringW(section, key, value.c_str(), file.c_str())) return false;
    const KeyAsRead after = ReadKeyAsRead(file, section, key);
    if (after.present && after.text == value) return true;
    PutBack(file, section, key, before);
    return false;
}

std::size_t WriteProfileTextsExactly(const std::wstring& file, const std::vector<ProfileText>& texts) {
    std::vector<KeyAsRead> before;
    for (const ProfileText& text : texts) before.push_back(ReadKeyAsRead(file, text.section, text.key));
    for (std::size_t failed = 0; failed < texts.size(); ++failed) {
        const ProfileText& text = texts[failed];
        if (WriteProfileTextExactly(file, text.section, text.key, text.value)) continue;
        for (std::size_t index = failed; index-- > 0;) {
            PutBack(file, texts[index].section, texts[index].key, before[index]);
        }
        return failed;
    }
    return texts.size();
}

std::wstring ReadProfileText(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                             const wchar_t* fallback, std::size_t capacity) {
    std::vector<wchar_t> buffer(capacity, L'\0');
    const DWORD length = GetPrivateProfileStringW(section, key, fallback, buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), file.c_str());
    return std::wstring(buffer.data(), length < buffer.size() ? length : buffer.size() - 1);
}

}  // namespace qor
