// The one way the editor opens web addresses: only https, through a seam a test can answer.

#include <windows.h>
#include <winhttp.h>

#include "editor/app/EditorApp.h"

namespace qor {

bool IsHttpsAddress(const std::wstring& address) {
    // Blanks, quotes and control characters could make the shell read more than one address.
    for (wchar_t c : address) {
        if (c <= L' ' || c == 0x7F || c == L'"') return false;
    }
    if (address.size() < 8 || _wcsnicmp(address.c_str(), L"https://", 8) != 0) return false;
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUserNameLength = static_cast<DWORD>(-1);
    parts.dwPasswordLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(address.c_str(), static_cast<DWORD>(address.size()), 0, &parts)) return false;
    return parts.nScheme == INTERNET_SCHEME_HTTPS && parts.dwHostNameLength > 0 && parts.dwUserNameLength == 0 &&
           parts.dwPasswordLength == 0;
}

bool EditorApp::OpenHttpsLink(const std::wstring& address) {
    if (!IsHttpsAddress(address)) return false;
    if (ShellOpenSeam) return ShellOpenSeam(address);
    const HINSTANCE result = ShellExecuteW(MainWindow, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace qor
