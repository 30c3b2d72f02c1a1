#pragma once
// The modal window in which the atlas size is chosen before the map images are exported: the
// size typed as a width or a height, or dragged at the edges of a preview of the map.

#include <windows.h>

#include <cstdint>
#include <vector>

namespace qor {

class EditorApp;

inline constexpr wchar_t kAtlasOptionsClass[] = L"DivozeMapImageOptions";
inline constexpr wchar_t kAtlasPreviewClass[] = L"DivozeAtlasPreview";

// Control ids of the options window.
inline constexpr int kAtlasWidthField = 1201;
inline constexpr int kAtlasSizeLabel = 1202;
inline constexpr int kAtlasHeightField = 1203;

// The state of one options window; it lives as long as the window's caller.
struct AtlasOptions {
    HWND window = nullptr;
    HWND previewWindow = nullptr;
    int sectorsX = 1;
    int sectorsY = 1;
    int size = 256;  // the longest atlas side, 64..4096
    int previewWidth = 0;
    int previewHeight = 0;
    int dragStartExtent = 0;      // atlas width or height when the drag began
    int dragStartCoordinate = 0;  // mouse x or y plus the scroll position then
    int scrollX = 0;
    int scrollY = 0;
    bool accepted = false;
    bool updatingFields = false;  // the fields' change notifications are ours
    bool dragging = false;
    bool draggingBottom = false;  // else the right handle
    bool updatingScrollBars = false;
    float zoom = 1.0f;  // screen pixels per atlas pixel
    std::vector<std::uint32_t> previewPixels;  // top-down A8R8G8B8 rows
    // Warnings go through its AskUser; null: a plain message box.
    EditorApp* app = nullptr;
};

// Creates one control of the kit in the parent.
class DialogBuilder {
public:
    explicit DialogBuilder(HWND& parent) : parent_(parent) {}
    HWND AddControl(const wchar_t* className, const wchar_t* sourceText, int controlId, int x, int y, int width,
                    int height, DWORD style) const;

private:
    HWND& parent_;
};

// Null when the window could not be made.
HWND CreateAtlasOptionsWindow(HWND owner, HINSTANCE instance, AtlasOptions& options, bool show);
LRESULT CALLBACK AtlasOptionsWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK AtlasPreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The field as a number 1..4096; 0 for an empty text, any character but the digits, or a
// value out of range.
int ReadDialogNumber(HWND window, int controlId);
// The longest side that the two fields name together, or 0 when they are no pair of the
// atlas rule or below 64.
int ReadAtlasSizeFields(HWND window);
// Clamps the size to 64..4096 and writes its width and height into the fields.
void SetAtlasSize(AtlasOptions& options, int size);
void UpdateAtlasPreviewScroll(AtlasOptions& options);
void UpdateAtlasSizeLabel(AtlasOptions& options);
// Where the atlas of the current size is drawn in the preview's client area.
RECT AtlasPreviewImageRect(const AtlasOptions& options);

}  // namespace qor
