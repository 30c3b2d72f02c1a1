/*
 * Wraps window creation, text setting, message boxes and menus so that the text shown passes
 * through Translate. The untranslated source is kept on each window as a heap string under a
 * window property. RetranslateWindow and RetranslateWindowTree read that property later to show
 * the texts in the current language. The window owns the string: a subclass frees it on
 * WM_NCDESTROY, and SetWindowTextVerbatim frees it when a window takes text that must stay as
 * given. Edit controls are never translated and get no label.
 */
#include "core/TranslatedWindows.h"

#include <commctrl.h>

#include "core/Translation.h"

namespace qor {

const wchar_t* const kSourceLabelProperty = L"DivozeSourceLabel";

namespace {

// This id, together with SourceLabelSubclassProc, identifies the subclass for removal.
constexpr UINT_PTR kSourceLabelSubclassId = 91;

bool EqualsEditIgnoringAsciiCase(const wchar_t* name) {
    const wchar_t* edit = L"EDIT";
    // The name is compared upper-cased, character by character. "Edit" matches; "EDITX" fails
    // because the name has characters left.
    for (; *name && *edit; ++name, ++edit) {
        wchar_t c = *name;
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
        if (c != *edit) return false;
    }
    return *name == 0 && *edit == 0;
}

// A class given as an atom (below 0x10000) never counts as EDIT.
bool IsEditClassName(LPCWSTR className) {
    // An atom is not a pointer to characters, so the range test has to come before any comparison.
    return reinterpret_cast<uintptr_t>(className) >= 0x10000 && EqualsEditIgnoringAsciiCase(className);
}

bool IsEditWindow(HWND window) {
    // A longer class name is cut to fit, and a cut name cannot equal EDIT. On failure the buffer
    // stays empty and the window does not count as an edit control.
    wchar_t className[33] = {};
    GetClassNameW(window, className, 33);
    return EqualsEditIgnoringAsciiCase(className);
}

std::wstring* SourceLabel(HWND window) { return static_cast<std::wstring*>(GetPropW(window, kSourceLabelProperty)); }

LRESULT CALLBACK SourceLabelSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    // WM_NCDESTROY is the window's last message, so the label is freed here and the subclass
    // removed.
    if (message == WM_NCDESTROY) {
        delete static_cast<std::wstring*>(RemovePropW(window, kSourceLabelProperty));
        RemoveWindowSubclass(window, SourceLabelSubclassProc, kSourceLabelSubclassId);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void StoreSourceLabel(HWND window, const std::wstring& source) {
    // An existing label is reused, so there is no second allocation and no second subclass.
    if (std::wstring* existing = SourceLabel(window)) {
        *existing = source;
        return;
    }
    std::wstring* copy = new std::wstring(source);
    // If the property cannot be set, nothing owns the copy.
    if (!SetPropW(window, kSourceLabelProperty, copy)) {
        delete copy;
        return;
    }
    // Without the subclass nothing would free the copy when the window goes.
    if (!SetWindowSubclass(window, SourceLabelSubclassProc, kSourceLabelSubclassId, 0)) {
        RemovePropW(window, kSourceLabelProperty);
        delete copy;
    }
}

std::wstring TextOrEmpty(LPCWSTR text) { return text ? std::wstring(text) : std::wstring(); }

}  // namespace

HWND CreateWindowTranslated(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    const std::wstring source = TextOrEmpty(windowName);
    const bool edit = IsEditClassName(className);
    const std::wstring shown = edit ? source : Translate(source);
    HWND window =
        CreateWindowExW(exStyle, className, shown.c_str(), style, x, y, width, height, parent, menu, instance, param);
    // The label is stored only for translated windows.
    if (window && !edit) StoreSourceLabel(window, source);
    return window;
}

BOOL SetWindowTextTranslated(HWND window, LPCWSTR text) {
    // Edit controls get their text verbatim, and any stored label is left as it is.
    if (IsEditWindow(window)) return SetWindowTextW(window, text);
    const std::wstring source = TextOrEmpty(text);
    const BOOL result = SetWindowTextW(window, Translate(source).c_str());
    // The label is stored even when SetWindowTextW failed.
    if (window) StoreSourceLabel(window, source);
    return result;
}

BOOL SetDlgItemTextTranslated(HWND dialog, int controlId, LPCWSTR text) {
    return SetWindowTextTranslated(GetDlgItem(dialog, controlId), text);
}

BOOL SetDlgItemTextVerbatim(HWND dialog, int controlId, LPCWSTR text) {
    return SetWindowTextVerbatim(GetDlgItem(dialog, controlId), text);
}

BOOL SetWindowTextVerbatim(HWND window, LPCWSTR text) {
    if (!window) return FALSE;
    // Without the label, RetranslateWindow leaves this text alone. The subclass stays, but finds
    // no property to free.
    delete static_cast<std::wstring*>(RemovePropW(window, kSourceLabelProperty));
    return SetWindowTextW(window, text);
}

int MessageBoxTranslated(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, const std::vector<std::wstring>& names) {
    return MessageBoxW(owner, TranslateAroundNames(TextOrEmpty(text), names).c_str(),
                       Translate(TextOrEmpty(caption)).c_str(), type);
}

BOOL AppendMenuTranslated(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
    // For separators, owner-draw and bitmap items the text argument is not a string, so it is
    // passed through unchanged.
    if ((flags & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP)) != 0 || !text) return AppendMenuW(menu, flags, id, text);
    return AppendMenuW(menu, flags, id, Translate(text).c_str());
}

BOOL AppendFolderMenuItem(HMENU menu, UINT flags, UINT_PTR id, const std::wstring& folderName, bool withPrefix) {
    std::wstring text = FavoritesFolderDisplayName(folderName);
    // Only the prefix is translated; the folder's display name is shown as it is.
    if (withPrefix) text = TranslateExact(L"Verschieben nach") + L" " + text;
    return AppendMenuW(menu, flags, id, text.c_str());
}

void RetranslateWindow(HWND window) {
    if (!window) return;
    // Windows without a stored label keep their text. Every window is still invalidated, so
    // anything it paints itself is redrawn.
    if (!IsEditWindow(window)) {
        if (const std::wstring* source = SourceLabel(window)) SetWindowTextW(window, Translate(*source).c_str());
    }
    InvalidateRect(window, nullptr, FALSE);
}

namespace {

BOOL CALLBACK RetranslateChild(HWND child, LPARAM) {
    RetranslateWindow(child);
    return TRUE;
}

}  // namespace

void RetranslateWindowTree(HWND window) {
    if (!window) return;
    RetranslateWindow(window);
    // EnumChildWindows visits all descendants, not only direct children, so one call covers the
    // whole tree.
    EnumChildWindows(window, RetranslateChild, 0);
}

}  // namespace qor
