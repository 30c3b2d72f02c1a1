#include "editor/ui/ThemedControls.h"

namespace qor {

HWND CreateThemedControl(HWND, const wchar_t*, const wchar_t*, int, int, int, int, int, DWORD) { return nullptr; }
HBRUSH ThemedDialogBrush() { return nullptr; }
bool HandleThemedDialogMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) { return false; }

}  // namespace qor
