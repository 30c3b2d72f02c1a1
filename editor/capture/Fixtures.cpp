#include "editor/capture/Fixtures.h"

#include <windows.h>

#include <cwctype>
#include <filesystem>
#include <system_error>

namespace qor {

namespace fs = std::filesystem;

std::wstring FixtureName(const wchar_t* prefix, std::uint64_t tick) {
    return prefix + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(tick);
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    if (a.empty() || b.empty()) return a == b;
    std::wstring x = fs::path(a).lexically_normal().wstring(), y = fs::path(b).lexically_normal().wstring();
    for (std::wstring* text : {&x, &y}) {
        while (text->size() > 1 && (text->back() == L'\\' || text->back() == L'/')) text->pop_back();
        for (wchar_t& c : *text) c = c == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(c));
    }
    return x == y;
}

bool IsOwnedFixture(const std::wstring& folder, const std::wstring& parent, const wchar_t* prefix) {
    const fs::path path(folder);
    return !folder.empty() && SamePath(path.parent_path().wstring(), parent) &&
           path.filename().wstring().rfind(prefix, 0) == 0;
}

bool RemoveFixtureFolder(const std::wstring& folder) {
    // A file another process holds open for a moment (a map-list scan, a virus scanner) makes
    // the removal fail with a sharing violation; a few short retries outlast it.
    constexpr int kTries = 10;
    std::error_code error;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (attempt > 0) Sleep(50);
        error.clear();
        fs::remove_all(fs::path(folder), error);
        if (!error) return true;
    }
    return false;
}

}  // namespace qor
