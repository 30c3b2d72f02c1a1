#pragma once
// The language picker's pieces that need no editor: the flag pictures painted in code, the
// upper-case codes of the language button, and the owner-drawn items of the language menu.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/TranslationTable.h"

namespace qor {

constexpr int kLanguageFlagWidth = 32;
constexpr int kLanguageFlagHeight = 20;
// Menu item ids: the first plus the language index.
constexpr UINT kLanguageMenuFirstId = 15000;

// The language's own name, in the order of LanguageCodes.
extern const wchar_t* const LanguageNativeNames[kLanguageCount];

// 32 × 20 ARGB pixels, rows top to bottom; all zero (transparent) for an index outside 0..7.
std::vector<std::uint32_t> PaintLanguageFlag(int languageIndex);

// "EN" .. "FR"; empty for an index outside 0..7.
std::wstring LanguageCodeUpper(int languageIndex);

// A popup menu of the eight owner-drawn language items on the menu background; the caller
// destroys it.
HMENU CreateLanguageMenu();

// Measures (WM_MEASUREITEM) and draws (WM_DRAWITEM) the items of the language menu; false,
// with `result` untouched, for every other message, control or item id.
bool HandleLanguageMenuItemDraw(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

}  // namespace qor
