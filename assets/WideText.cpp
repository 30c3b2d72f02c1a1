/*
 * Wide and narrow text helpers: ASCII-only case folding through FoldAscii and the extension, path
 * and ordering comparisons built on it. Code-page conversions use the two-pass Windows calls, with
 * UTF-8 decoding falling back to the ANSI helper. TrimQuotedValue removes surrounding blanks and
 * one pair of quotes.
 */
#include "assets/WideText.h"

#include <windows.h>

#include <climits>
#include <cstdint>

#include "core/AsciiCase.h"
#include "core/LexicalPath.h"
#include "core/TextHelpers.h"

namespace qor {

std::wstring ToLowerCase(std::wstring_view text) { return FoldAscii(std::wstring(text)); }

bool SameTexturePath(const std::wstring& a, const std::wstring& b) {
    const auto normal = [](const std::wstring& path) { return ToLowerCase(LexicallyNormalPath(path)); };
    return normal(a) == normal(b);
}

// Unlike ExtensionOf, a leading dot counts: ".hidden" gives ".hidden"; "a.b\\c" gives empty
// because its last dot comes before the last separator.
std::wstring LowerExtension(const std::wstring& path) {
    const std::size_t dot = path.find_last_of(L'.');
    const std::size_t slash = path.find_last_of(L"\\/");
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return std::wstring();
    return ToLowerCase(path.substr(dot));
}

std::wstring DecodeCodePage(unsigned codePage, std::string_view bytes) {
    // The Windows call takes an int length, so empty input and input over INT_MAX give an empty
    // result.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return {};
    const int size = static_cast<int>(bytes.size());
    // The first call with no buffer returns the needed length, and the second fills the buffer; a
    // different count from the second call gives empty.
    const int needed = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (needed <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    if (MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), needed) != needed) return {};
    return wide;
}

std::wstring Utf8ToWide(std::string_view bytes) {
    if (bytes.empty()) return {};
    std::wstring wide = DecodeCodePage(CP_UTF8, bytes);
    // An empty UTF-8 result means decoding failed, so the ANSI fallback is tried.
    if (!wide.empty()) return wide;
    return AnsiToWideWithFallback(bytes);
}

std::string WideToUtf8(std::wstring_view text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
    const int size = static_cast<int>(text.size());
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string utf8(static_cast<std::size_t>(needed), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), needed, nullptr, nullptr) != needed) return {};
    return utf8;
}

std::string TrimQuotedValue(std::string_view bytes) {
    std::string value = TrimWhitespace(bytes);
    // Only one outer pair goes, e.g. ""a"" gives "a" with its quotes; a lone quote of size 1
    // stays.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

int CompareIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        // Each folded code unit is compared as an unsigned 16-bit value.
        const auto ca = static_cast<unsigned>(static_cast<std::uint16_t>(FoldAscii(a[i])));
        const auto cb = static_cast<unsigned>(static_cast<std::uint16_t>(FoldAscii(b[i])));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first, e.g. "ab" before "abc".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace qor
