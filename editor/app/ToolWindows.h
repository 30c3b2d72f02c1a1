#pragma once
// The Win32 tool windows of the shell (map tools panel, environment window, new-map dialog,
// help window): their one window procedure and the small helpers their commands use.

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qor {

// Window classes of the tool windows.
inline constexpr wchar_t kMapToolsClass[] = L"RevizerMapTools";
inline constexpr wchar_t kEnvironmentClass[] = L"RevizerEnvironment";
inline constexpr wchar_t kNewMapClass[] = L"RevizerMapSize";
inline constexpr wchar_t kHelpClass[] = L"RevizerHelp";
inline constexpr wchar_t kSettingsClass[] = L"RevizerSettings";

// The map tools panel's content height; it scrolls when its client area is lower.
inline constexpr int kMapToolsContentHeight = 1040;

// One control of a tool window as the kit creates it; id -1 for a label without an id.
struct ToolControlRow {
    const wchar_t* className;
    int id;
    const wchar_t* text;
    int x, y, width, height;
    DWORD style;  // the kit's kind in the low bits for buttons, else extra style bits
};

// Creates the rows' controls in order.
void CreateToolControls(HWND window, const ToolControlRow* rows, std::size_t count);
template <std::size_t N>
void CreateToolControls(HWND window, const ToolControlRow (&rows)[N]) {
    CreateToolControls(window, rows, N);
}

// The window procedure of every tool window class; the EditorApp is the creation parameter.
LRESULT CALLBACK ToolWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the class on ToolWindowProc with the arrow cursor and the themed background;
// registering it again is harmless.
void RegisterToolWindowClass(HINSTANCE instance, const wchar_t* className);

// The program's small icon and a dark title bar.
void ApplyToolWindowChrome(HWND window);
// Fixed notation with exactly two decimals.
std::wstring FormatFixed2(float value);
// The control's text, at most 32,767 characters; empty when there is no such control.
std::wstring ReadDialogText(HWND window, int controlId);
// The control's text as a float, commas read as points; `fallback` when the whole text is
// not one finite number in range.
float ReadDialogFloat(HWND window, int controlId, float fallback);
bool IsDialogButtonChecked(HWND window, int controlId);
// The direct children of the window, in their order, collected before any of them moves.
std::vector<HWND> DirectChildren(HWND window);
// Moves every direct child of the window down by `dy` pixels.
void ShiftToolWindowChildren(HWND window, int dy);
// Places the map tools panel's child in its column for the given client width: the pairs
// side by side at half width, the rest across the whole width.
void LayoutMapToolsColumns(HWND child, int clientWidth);

}  // namespace qor
