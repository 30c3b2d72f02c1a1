#pragma once
// Win32 calls that show text, translating it on the way. Windows labelled through these keep
// their untranslated text in the property "DivozeSourceLabel", so that a change of language can
// translate them again with RetranslateWindow. EDIT controls hold user input and are never
// translated.

#include <windows.h>

#include <string>
#include <vector>

namespace qor {

// Name of the window property holding the untranslated text (a heap std::wstring owned by the
// window and freed when it is destroyed).
extern const wchar_t* const kSourceLabelProperty;

HWND CreateWindowTranslated(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL SetWindowTextTranslated(HWND window, LPCWSTR text);
BOOL SetDlgItemTextTranslated(HWND dialog, int controlId, LPCWSTR text);
// Text that came from outside (a server, a file) is shown as it is: no translation now, and
// the window forgets its source text so that a change of language leaves it alone.
BOOL SetDlgItemTextVerbatim(HWND dialog, int controlId, LPCWSTR text);
BOOL SetWindowTextVerbatim(HWND window, LPCWSTR text);
// The text is translated around the names and paths in it (TranslateAroundNames), which are
// shown as written.
int MessageBoxTranslated(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type,
                         const std::vector<std::wstring>& names = {});
// Separators, owner-drawn and bitmap items are appended unchanged.
BOOL AppendMenuTranslated(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
// A favourites folder item, optionally as "Verschieben nach <folder>" in the current language.
BOOL AppendFolderMenuItem(HMENU menu, UINT flags, UINT_PTR id, const std::wstring& folderName, bool withPrefix);
// Sets the text of a labelled window again from its source text and invalidates it.
void RetranslateWindow(HWND window);
// The window and all its descendants; nothing for a null window.
void RetranslateWindowTree(HWND window);

}  // namespace qor
