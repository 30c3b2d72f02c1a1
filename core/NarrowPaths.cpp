/*
 * Gives wide paths a narrow ANSI form that reaches the same file. NarrowPathReaching tries the
 * path's exact conversion and then NarrowShortPath's short form; NarrowNameForFile tries the given
 * spellings before falling back to it. ExactAnsi is the test every result passes, and an empty
 * string means no form. Short forms come from g_shortPathSource, which SetShortPathSource can
 * swap.
 */
#include "core/NarrowPaths.h"

#include <windows.h>

#include "core/DevicePaths.h"
#include "core/TextHelpers.h"

namespace qor {

namespace {

std::wstring SystemShortPath(const std::wstring& path) {
    // The first call gives the buffer size including the terminator. If the second result is not
    // below that size, the buffer no longer fits, so an empty text is returned instead of a cut
    // path.
    const DWORD needed = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (needed == 0) return {};
    std::wstring shortPath(needed, L'\0');
    const DWORD written = GetShortPathNameW(path.c_str(), shortPath.data(), needed);
    if (written == 0 || written >= needed) return {};
    shortPath.resize(written);
    return shortPath;
}

ShortPathSource g_shortPathSource = &SystemShortPath;

// The exact ANSI form; empty when there is none.
std::string ExactAnsi(std::wstring_view text) {
    std::string narrow;
    if (text.empty() || !WideToAnsiExact(text, narrow)) return {};
    return narrow;
}

}  // namespace

std::string NarrowPathReaching(const std::wstring& path) {
    if (path.empty() || NamesNoFile(path)) return {};
    std::string narrow = ExactAnsi(path);
    if (!narrow.empty()) return narrow;
    return NarrowShortPath(path);
}

std::string NarrowShortPath(const std::wstring& path) {
    if (path.empty() || NamesNoFile(path)) return {};
    return ExactAnsi(g_shortPathSource(path));
}

std::string NarrowNameForFile(std::initializer_list<std::wstring> forms, const std::wstring& file) {
    for (const std::wstring& form : forms) {
        std::string narrow = ExactAnsi(form);
        if (!narrow.empty()) return narrow;
    }
    return file.empty() ? std::string() : NarrowPathReaching(file);
}

ShortPathSource SetShortPathSource(ShortPathSource source) {
    const ShortPathSource previous = g_shortPathSource;
    g_shortPathSource = source != nullptr ? source : &SystemShortPath;
    return previous;
}

}  // namespace qor
