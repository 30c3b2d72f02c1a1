// The dialog helpers of the tool windows: chrome, number fields, check boxes and the two
// layout steps (column widths of the map tools panel, the environment window's shift).

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <dwmapi.h>
// clang-format on

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "editor/app/ToolWindows.h"
#include "editor/ui/ThemedControls.h"

namespace qor {

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE, missing from older SDK headers.
constexpr DWORD kDarkTitleBarAttribute = 20;
// ReadDialogText reads at most this many characters; longer text is cut off.
constexpr int kMaxDialogText = 32767;

}  // namespace

// Every tool window class gets ToolWindowProc and the themed dialog brush. The registration result
// is ignored, so repeated calls for one class name are harmless.
void RegisterToolWindowClass(HINSTANCE instance, const wchar_t* className) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ToolWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = ThemedDialogBrush();
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);  // fails harmlessly when the class exists
}

void CreateToolControls(HWND window, const ToolControlRow* rows, std::size_t count) {
    for (std::size_t index = 0; index < count; ++index) {
        const ToolControlRow& row = rows[index];
        CreateThemedControl(window, row.className, row.text, row.id, row.x, row.y, row.width, row.height, row.style);
    }
}

// A null window is ignored. The icon is loaded with LR_SHARED, so the system owns it. A failed
// dark title bar request leaves the default frame.
void ApplyToolWindowChrome(HWND window) {
    if (window == nullptr) return;
    const HICON smallIcon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101), IMAGE_ICON,
                                                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                          LR_SHARED));
    if (smallIcon != nullptr) SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    const BOOL dark = TRUE;
    DwmSetWindowAttribute(window, kDarkTitleBarAttribute, &dark, sizeof dark);
}

// Two decimals, for example 1.5f becomes "1.50", using the decimal point of the current C locale.
std::wstring FormatFixed2(float value) {
    wchar_t text[64] = {};
    std::swprintf(text, 64, L"%.2f", static_cast<double>(value));
    return text;
}

std::wstring ReadDialogText(HWND window, int controlId) {
    const HWND control = GetDlgItem(window, controlId);
    if (control == nullptr) return {};
    // The buffer is zero-filled and one character larger than the limit, so the result is
    // terminated even when GetWindowTextW copies nothing. A missing control gives an empty string.
    std::vector<wchar_t> text(kMaxDialogText + 1, L'\0');
    GetWindowTextW(control, text.data(), kMaxDialogText + 1);
    return text.data();
}

float ReadDialogFloat(HWND window, int controlId, float fallback) {
    std::wstring text = ReadDialogText(window, controlId);
    // A comma is taken as the decimal separator, so "1,25" reads as 1.25.
    std::replace(text.begin(), text.end(), L',', L'.');
    if (text.empty()) return fallback;
    wchar_t* end = nullptr;
    errno = 0;
    const float value = std::wcstof(text.c_str(), &end);
    // The fallback is returned for an empty field, text with no number, trailing characters
    // ("1.5x"), an out-of-range value, or "inf"/"nan", which wcstof parses but isfinite rejects.
    if (end == text.c_str() || *end != L'\0' || errno == ERANGE || !std::isfinite(value)) return fallback;
    return value;
}

bool IsDialogButtonChecked(HWND window, int controlId) {
    return IsDlgButtonChecked(window, controlId) == BST_CHECKED;
}

std::vector<HWND> DirectChildren(HWND window) {
    std::vector<HWND> children;
    // Only direct children are collected, in sibling order; their own children are not included.
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

void ShiftToolWindowChildren(HWND window, int dy) {
    // Collected first and moved in one deferred step: a walk of the sibling chain while its
    // windows move can come back to one it has moved already, and never end.
    const std::vector<HWND> children = DirectChildren(window);
    // If BeginDeferWindowPos fails, or a DeferWindowPos returns null partway, the remaining
    // children are moved one by one with SetWindowPos.
    HDWP positions = BeginDeferWindowPos(static_cast<int>(children.size()));
    for (HWND child : children) {
        RECT rect{};
        GetWindowRect(child, &rect);
        // Screen coordinates become the parent's client coordinates, so a positive dy moves
        // children down; dy = -24 lifts each by 24 px.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        constexpr UINT kFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
        if (positions != nullptr) {
            positions = DeferWindowPos(positions, child, nullptr, rect.left, rect.top + dy, 0, 0, kFlags);
        } else {
            SetWindowPos(child, nullptr, rect.left, rect.top + dy, 0, 0, kFlags);
        }
    }
    if (positions != nullptr) EndDeferWindowPos(positions);
}

void LayoutMapToolsColumns(HWND child, int clientWidth) {
    // The full width leaves 6 px on each side, with a minimum of 40, and the halves split it
    // around a 6 px gap. For client width 312: full 300, half 147, right column at x 159.
    const int full = std::max(clientWidth - 12, 40);
    const int half = (full - 6) / 2;
    int x = 6;
    int width = full;
    switch (GetDlgCtrlID(child)) {
        case 601:
        case 610:
        case 612:
        case 614:
            width = half;
            break;
        case 602:
        case 611:
        case 613:
        case 615:
            x = half + 12;
            width = half;
            break;
        default:
            break;
    }
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    // Only x and width change. The current top and height are kept, so the scroll offset survives
    // the column layout.
    SetWindowPos(child, nullptr, x, rect.top, width, rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace qor
