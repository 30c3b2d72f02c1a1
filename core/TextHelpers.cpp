/*
 * Implements the narrow-text helpers: ASCII-only trimming and lower-casing, conversion between the
 * ANSI code page and UTF-16, LF line splitting that keeps each line's end, and fixed six-decimal
 * formatting. Each conversion first asks the Windows call for the length with a null buffer and
 * then fills a buffer of exactly that size. WideToAnsiExact adds a third conversion back to wide
 * and compares the result with its input.
 */
#include "core/TextHelpers.h"

#include <windows.h>

#include <cstdio>
#include <utility>

namespace qor {

namespace {
bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

std::string TrimWhitespace(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsTrimmed(text[first])) ++first;
    while (last > first && IsTrimmed(text[last - 1])) --last;
    return std::string(text.substr(first, last - first));
}

std::string ToLowerNarrow(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // Bytes above 0x7F are left as they are, whatever the code page.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::wstring AnsiToWideWithFallback(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // A result of 0 means the conversion failed, and the byte-by-byte fallback below is used.
    const int needed = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    if (needed > 0) {
        std::wstring wide(static_cast<std::size_t>(needed), L'\0');
        if (MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), needed) == needed) return wide;
    }
    std::wstring wide;
    wide.reserve(text.size());
    // The cast through unsigned char keeps a byte such as 0xE4 as U+00E4 instead of sign-extending
    // it.
    for (char c : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return wide;
}

std::string WideToAnsi(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int needed = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    // Any failure returns empty, which a caller cannot tell apart from empty input.
    if (needed <= 0) return {};
    std::string narrow(static_cast<std::size_t>(needed), '\0');
    if (WideCharToMultiByte(CP_ACP, 0, text.data(), size, narrow.data(), needed, nullptr, nullptr) != needed) return {};
    return narrow;
}

bool WideToAnsiExact(std::wstring_view text, std::string& narrow) {
    narrow.clear();
    if (text.empty()) return true;
    const int size = static_cast<int>(text.size());
    // A UTF-8 code page takes no default-character query; it fails on unpaired surrogates instead.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
    const int needed = WideCharToMultiByte(CP_ACP, flags, text.data(), size, nullptr, 0, nullptr, usedDefaultOut);
    // usedDefault is set when some character had no form in the code page.
    if (needed <= 0 || usedDefault) return false;
    std::string converted(static_cast<std::size_t>(needed), '\0');
    if (WideCharToMultiByte(CP_ACP, flags, text.data(), size, converted.data(), needed, nullptr, usedDefaultOut) !=
            needed ||
        usedDefault) {
        return false;
    }
    // The flags are the system's promise; reading the bytes back is the proof that no look-alike
    // ('\\' for a fullwidth backslash) slipped through.
    const int back = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, converted.data(), needed, nullptr, 0);
    // A different character count means the bytes do not decode to the same text.
    if (back != size) return false;
    std::wstring wide(static_cast<std::size_t>(back), L'\0');
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, converted.data(), needed, wide.data(), back) != back ||
        wide != text) {
        return false;
    }
    // narrow is assigned only on success; every failure path leaves it as cleared above.
    narrow = std::move(converted);
    return true;
}

std::vector<TextLine> SplitLinesKeepingEnds(std::string_view text) {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        // The last line without an LF ends at the text's end. Example: "a\nb" gives "a\n" at 0..2
        // and "b" at 2..3; empty text gives no lines.
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
        lines.push_back({start, end, text.substr(start, end - start)});
        start = end;
    }
    return lines;
}

std::string_view LineEnding(std::string_view line) {
    // CRLF is tested first, so such a line is not reported as ending in a bare "\n".
    if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n") return "\r\n";
    if (!line.empty() && line.back() == '\n') return "\n";
    return {};
}

std::string FormatFixed6(double value) {
    char buffer[64];
    // snprintf returns the length without the terminator. Example: 1.5 gives "1.500000" with n 8,
    // which fits.
    const int n = std::snprintf(buffer, sizeof buffer, "%.6f", value);
    if (n > 0 && n < static_cast<int>(sizeof buffer)) return std::string(buffer, static_cast<std::size_t>(n));
    // Values beyond 1e50 do not fit the buffer; fall back to a growing one.
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), "%.6f", value);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

}  // namespace qor
