#pragma once
// The small progress window of "Extract all maps": the current map, a progress bar and a
// Cancel button, which sets the run's cancel flag and leaves the window open until the run ends.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace qor {

constexpr int kBatchProgressText = 1301;
constexpr int kBatchProgressBar = 1302;
constexpr int kBatchCancelButton = 2;  // IDCANCEL, so that Escape presses it too
constexpr const wchar_t* kBatchProgressWindowClass = L"DivozeBatchExtraction";

// Registers the class and makes the window with its controls, hidden, at (x, y) owned by
// `owner`; the cancel flag must outlive the window. Null when it cannot be made.
HWND CreateBatchProgressWindow(HWND owner, HINSTANCE instance, int x, int y, std::atomic<bool>* cancel);

// The text "<done> / <total>  <map name>" and the bar's range and position.
void ShowBatchProgress(HWND window, std::int32_t done, std::int32_t total, const std::wstring& mapName);

}  // namespace qor
