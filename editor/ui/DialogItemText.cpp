#include "editor/ui/DialogItemText.h"

#include <vector>

namespace qor {

std::wstring GetDialogItemText(HWND dialog, int controlId) {
    std::vector<wchar_t> buffer(32768, L'\0');
    if (dialog == nullptr) return {};
    const UINT length = GetDlgItemTextW(dialog, controlId, buffer.data(), static_cast<int>(buffer.size()));
    return std::wstring(buffer.data(), length < buffer.size() ? length : buffer.size() - 1);
}

}  // namespace qor
