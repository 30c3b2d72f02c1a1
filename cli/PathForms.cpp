#include "cli/PathForms.h"

#include <windows.h>

#include <vector>

#include "cli/CliErrors.h"
#include "cli/CliText.h"
#include "core/DevicePaths.h"
#include "core/LexicalPath.h"

namespace qor::cli {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Length of the "\\server" part of a network path; 0 for any other path.
std::size_t NetworkServerLength(const std::wstring& path) {
    if (path.size() < 3 || !IsSeparator(path[0]) || !IsSeparator(path[1]) || IsSeparator(path[2])) return 0;
    std::size_t end = 2;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    return end;
}

}  // namespace

std::wstring LexicallyNormalPath(const std::wstring& path) {
    // The standard library takes "\\server\share" for a path rooted on the current drive and
    // would drop one of the leading separators. Core's form keeps a path with a NUL as it
    // stands, so that it is never shown as the file its ".." parts lead back to.
    const std::size_t server = NetworkServerLength(path);
    if (server == 0) return qor::LexicallyNormalPath(path);
    std::wstring normal = L"\\\\" + path.substr(2, server - 2);
    if (server < path.size()) normal += qor::LexicallyNormalPath(path.substr(server));
    return normal;
}

std::wstring AbsoluteNormalPath(const std::wstring& path) {
    if (path.empty() || HoldsNul(path)) return path;
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::vector<wchar_t> buffer(needed + 1, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0 || length >= buffer.size()) return path;
    return LexicallyNormalPath(std::wstring(buffer.data(), length));
}

void RefuseDeviceOutput(const std::wstring& typed, const std::wstring& path) {
    if (NamesWindowsDevice(typed) || NamesWindowsDevice(path)) {
        ThrowCliError("cannot write " + Utf8FromWide(path), kExitFailed);
    }
}

}  // namespace qor::cli
