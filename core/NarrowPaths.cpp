#include "core/NarrowPaths.h"

#include <windows.h>

#include "core/DevicePaths.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

std::wstring SystemShortPath(const std::wstring& path) {
    const DWORD needed = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (needed == 0) return {};
    std::wstring shortPath(needed, L'\0');
    const DWORD written = GetShortPathNameW(path.c_str(), shortPath.data(), needed);
    if (written == 0 || written >= needed) return {};
    shortPath.resize(written);
    return shortPath;
}

ShortPathSource g_shortPathSource = &SystemShortPath;

// The ANSI form when converting it back gives exactly the path; empty otherwise.
std::string RoundTripAnsi(const std::wstring& path) {
    std::string narrow;
    if (path.empty() || !WideToAnsiExact(path, narrow)) return {};
    const int size = static_cast<int>(narrow.size());
    const int needed = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, narrow.data(), size, nullptr, 0);
    if (needed <= 0) return {};
    std::wstring back(static_cast<std::size_t>(needed), L'\0');
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, narrow.data(), size, back.data(), needed) != needed ||
        back != path) {
        return {};
    }
    return narrow;
}

}  // namespace

std::string NarrowPathReaching(const std::wstring& path) {
    if (path.empty() || NamesNoFile(path)) return {};
    std::string narrow = RoundTripAnsi(path);
    if (!narrow.empty()) return narrow;
    return RoundTripAnsi(g_shortPathSource(path));
}

ShortPathSource SetShortPathSource(ShortPathSource source) {
    const ShortPathSource previous = g_shortPathSource;
    g_shortPathSource = source != nullptr ? source : &SystemShortPath;
    return previous;
}

}  // namespace qor
