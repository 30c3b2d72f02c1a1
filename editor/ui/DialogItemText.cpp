/*
 * Reads tool-window controls into plain values: a control's text through a fixed 32768-character
 * buffer, the current selection of a drop-down list, and the number at the start of a text through
 * wcstof. When the window, control, selection or number is missing, each returns an empty text, -1
 * or false instead of failing.
 */
#include "editor/ui/DialogItemText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace qor {

std::wstring GetDialogItemText(HWND dialog, int controlId) {
    std::vector<wchar_t> buffer(32768, L'\0');
    if (dialog == nullptr) return {};
    // GetDlgItemTextW returns the count it copied, without the terminator. The cap keeps the
    // string inside the buffer even if that count were the full size.
    const UINT length = GetDlgItemTextW(dialog, controlId, buffer.data(), static_cast<int>(buffer.size()));
    return std::wstring(buffer.data(), length < buffer.size() ? length : buffer.size() - 1);
}

int GetComboSelection(HWND dialog, int controlId) {
    const HWND list = dialog != nullptr ? GetDlgItem(dialog, controlId) : nullptr;
    if (list == nullptr) return -1;
    const LRESULT selection = SendMessageW(list, CB_GETCURSEL, 0, 0);
    return selection < 0 ? -1 : static_cast<int>(selection);
}

bool ParseLeadingFloat(const std::wstring& text, float& value) {
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    // errno is reset first so that an ERANGE seen below comes from this wcstof call and not from
    // an earlier one.
    errno = 0;
    const float parsed = std::wcstof(begin, &end);
    if (end == begin) return false;
    // A result too small for a float still reads (as 0 or a tiny value); only an overflow fails.
    if (errno == ERANGE && std::isinf(parsed)) return false;
    value = parsed;
    return true;
}

}  // namespace qor
