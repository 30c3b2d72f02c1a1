#include "core/DevicePaths.h"

#include <array>

namespace qor {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool EqualsIgnoringAsciiCase(std::wstring_view text, std::wstring_view upper) {
    if (text.size() != upper.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (AsciiUpper(text[i]) != upper[i]) return false;
    }
    return true;
}

// `prefix` at the start ('\\' in it matching either separator), ending the path or followed by a
// separator.
bool HasPrefix(std::wstring_view path, std::wstring_view prefix) {
    if (path.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (prefix[i] == L'\\' ? !IsSeparator(path[i]) : path[i] != prefix[i]) return false;
    }
    return path.size() == prefix.size() || IsSeparator(path[prefix.size()]);
}

// After "\\?\" only a drive ("C:\") or a network share ("UNC\") names a file.
bool IsLongFilePath(std::wstring_view rest) {
    if (rest.size() >= 3 && IsAsciiLetter(rest[0]) && rest[1] == L':' && IsSeparator(rest[2])) return true;
    return rest.size() >= 4 && EqualsIgnoringAsciiCase(rest.substr(0, 3), L"UNC") && IsSeparator(rest[3]);
}

bool IsDeviceNamespace(std::wstring_view path) {
    if (HasPrefix(path, L"\\\\.") || HasPrefix(path, L"\\??")) return true;
    return HasPrefix(path, L"\\\\?") && !IsLongFilePath(path.substr(path.size() > 4 ? 4 : path.size()));
}

// The system takes a component for a device by the part before its extension (or a colon),
// with trailing blanks dropped.
bool IsReservedName(std::wstring_view component) {
    const std::size_t end = component.find_first_of(L".:");
    std::wstring_view stem = component.substr(0, end);
    while (!stem.empty() && stem.back() == L' ') stem.remove_suffix(1);
    static constexpr std::array<std::wstring_view, 6> kNames = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const std::wstring_view name : kNames) {
        if (EqualsIgnoringAsciiCase(stem, name)) return true;
    }
    if (stem.size() != 4) return false;
    const std::wstring_view port = stem.substr(0, 3);
    if (!EqualsIgnoringAsciiCase(port, L"COM") && !EqualsIgnoringAsciiCase(port, L"LPT")) return false;
    const wchar_t digit = stem[3];
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

}  // namespace

bool NamesDeviceNamespace(std::wstring_view path) { return IsDeviceNamespace(path); }

bool NamesWindowsDevice(std::wstring_view path) {
    if (IsDeviceNamespace(path)) return true;
    // "C:NUL" names the device as well as "NUL" does, and the system reads any character but a
    // separator before the colon as a drive: "1:con" is the console too.
    if (path.size() >= 2 && !IsSeparator(path[0]) && path[1] == L':') path.remove_prefix(2);
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        if (end > start && IsReservedName(path.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

bool HoldsNul(std::wstring_view path) { return path.find(L'\0') != std::wstring_view::npos; }

bool NamesNoFile(std::wstring_view path) { return HoldsNul(path) || NamesWindowsDevice(path); }

}  // namespace qor
