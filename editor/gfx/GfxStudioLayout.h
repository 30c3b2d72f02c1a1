#pragma once
// The GFX studio window's own vertical scrolling, its tooltips with full paths, the icon of a
// themed button, and the painters of the frame panel, the slot cards and their titles. All of
// it hangs on window handles (properties and subclasses); nothing lives in EditorApp.

#include <windows.h>

#include <map>
#include <string>

namespace qor {

// One per studio window, owned by the window through the property kGfxLayoutProperty and freed
// when the window is destroyed.
struct GfxStudioLayout {
    int contentHeight = 700;  // 862 while the Equipment page shows the attachment options
    int scrollOffset = 0;     // 0 .. max(0, content height - client height)
    HWND tooltip = nullptr;   // made by the first SetGfxTooltip
    // The tooltip window shows these strings, so an entry lives as long as the window.
    std::map<int, std::wstring> tooltipTexts;
};

inline constexpr wchar_t kGfxLayoutProperty[] = L"Divoze.Gfx.Layout";
inline constexpr wchar_t kDecorationProperty[] = L"DivozeDecoration";
inline constexpr wchar_t kButtonIconProperty[] = L"QorButtonIcon";
inline constexpr wchar_t kIconOnlyProperty[] = L"DivozeIconOnly";

// Content heights of the studio's pages.
constexpr int kGfxContentHeight = 700;
constexpr int kGfxContentHeightWithOptions = 862;

// The layout of a studio window, null when it has none.
GfxStudioLayout* GfxStudioLayoutOf(HWND studio);

// Clamps the wanted offset to the content, sets the scroll bar and moves the contents.
void ScrollGfxStudio(HWND studio, GfxStudioLayout& layout, int wanted);
// Subclass of the studio window; the reference data is its GfxStudioLayout. It frees the
// layout and the tooltip window when the studio is destroyed.
LRESULT CALLBACK GfxStudioLayoutProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR data);

// Shows `text` (an empty one: the translated "No file selected") when the pointer rests on the
// control; setting it again replaces the text of the same tool. Nothing without a layout or
// such a control.
void SetGfxTooltip(HWND studio, int controlId, const std::wstring& text);

// Sets the icon kind (0 = no icon) of a live "BUTTON" window; false and nothing changed for
// any other window or a kind above 30.
bool SetGfxButtonIcon(HWND button, int kind);

// "Segoe UI" semi-bold, 14 px: the titles of the slot cards. Made on first use, never freed.
HFONT GfxTitleFont();

void PaintGfxStudioFrame(HWND window, HDC dc);
void PaintGfxSlotCard(HWND window, HDC dc, int iconKind);
void PaintGfxSlotLabel(HWND window, HDC dc);
// The subclasses of the frame panel, the six cards (reference data: the card's icon kind) and
// the six card titles.
LRESULT CALLBACK GfxStudioFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                    DWORD_PTR data);
LRESULT CALLBACK GfxSlotCardProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR data);
LRESULT CALLBACK GfxSlotLabelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                  DWORD_PTR data);

}  // namespace qor
