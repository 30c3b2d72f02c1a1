#pragma once
// Measures of the GFX studio's child windows for the usability report: the flag writer with its
// running totals, whether a label is translated and fits, a button's icon, and the bounds and
// overlap of everything a page shows. They read windows only.

#include <windows.h>

#include <ostream>
#include <string>

namespace qor {

// Lines written so far and whether every one of them was 1.
struct UsabilityTotals {
    int lines = 0;
    bool passed = true;
};

// "gfx_usability_" + key, "=", 1 or 0; counted, and a 0 clears the passed flag. Flushed.
void WriteUsabilityFlag(std::ostream& report, UsabilityTotals& totals, const std::string& key, bool value);

// The dialog has a child with that id whose style holds WS_VISIBLE.
bool DialogItemVisible(HWND dialog, int id);
// The window's text (up to 32767 characters); empty for no window.
std::wstring ControlWindowText(HWND window);
// The child's window rectangle in the parent's client coordinates.
RECT ControlRectInParent(HWND parent, HWND child);
// The icon a themed button shows: its own icon property, else the kit's default for its id;
// 0 for none.
int ButtonIconKind(HWND window);
// The window shows exactly the current translation of its non-empty source label.
bool ControlShowsTranslation(HWND window);
// A button's text fits the room the kit paints it in, in the size the kit fits it to; another
// control's text fits its client area. An icon-only remove button fits by its icon and size
// alone. An empty text never fits.
bool ControlTextFits(HWND window, bool multiLine);

// Every visible child of the studio inside the scrollable content, and no two of them (but the
// background panel and the slot cards) covering each other by more than a 1-pixel strip: one
// free line per overlapping pair, then the flags "bounds_" + name and "no_overlap_" + name.
void ProbeLayoutBoundsAndOverlap(std::ostream& report, UsabilityTotals& totals, HWND studio, const std::string& name);

}  // namespace qor
