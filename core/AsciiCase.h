#pragma once
// Case folding of wide text as the map core compares paths and names: only A to Z fold;
// every other character compares by its code unit.

#include <string>

namespace qor {

inline wchar_t FoldAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

inline std::wstring FoldAscii(std::wstring text) {
    for (wchar_t& c : text) c = FoldAscii(c);
    return text;
}

}  // namespace qor
