// The atlas options window: creation, its fields and buttons, the preview child with its
// scrolling and edge handles, and the modal loop that EditorApp runs it in.
//
// Sections: fields and size | the options window | the preview child | the modal loop

#include "editor/app/AtlasOptionsWindow.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Translation.h"
#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ToolWindows.h"
#include "editor/ui/ThemedControls.h"
#include "editor/view/MapImages.h"

namespace qor {

namespace {

// This is the client area size. AdjustWindowRectEx later turns it into the outer window size for
// the style and extended style below.
constexpr int kClientWidth = 720;
constexpr int kClientHeight = 700;
constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU;
constexpr DWORD kWindowExStyle = WS_EX_TOOLWINDOW;
constexpr LRESULT kWindowSignature = 0x534B0001;
constexpr wchar_t kTitle[] = L"Atlas / minimap export";
constexpr wchar_t kSizeHint[] = L"Enter a whole number from 64 to 4096.";
constexpr int kFieldTextLimit = 64;

// These are coordinates in the options window's client area, making a preview child of 680 × 370.
constexpr RECT kPreviewRect{20, 150, 700, 520};  // left, top, right, bottom
// This is the gap between the preview's client edge and the image when scrolled to zero. It is
// added on the left/top in AtlasPreviewImageRect.
constexpr int kImageMargin = 20;
constexpr int kMinImageExtent = 8;
// kHandleReach is the hit distance for grabbing an edge in BeginHandleDrag. kHandleSide is only
// the size of the square drawn in PaintPreview.
constexpr int kHandleReach = 12;
constexpr int kHandleSide = 12;
constexpr int kScrollLine = 24;
constexpr COLORREF kPreviewBackground = RGB(13, 18, 24);
constexpr COLORREF kHandleColour = RGB(0, 205, 166);

// This describes one child control for AddRow. Labels use id 0 because nothing looks them up.
struct ControlRow {
    const wchar_t* className;
    int id;
    const wchar_t* text;
    int x, y, width, height;
    DWORD style;
};

// Above the preview, up to the size label.
constexpr ControlRow kFieldRows[] = {
    {L"STATIC", 0, L"Width (pixels)", 20, 16, 326, 24, 0},
    {L"STATIC", 0, L"Height (pixels)", 370, 16, 330, 24, 0},
    {L"EDIT", kAtlasWidthField, L"", 20, 46, 326, 32, ES_NUMBER | ES_AUTOHSCROLL},
    {L"EDIT", kAtlasHeightField, L"", 370, 46, 330, 32, ES_NUMBER | ES_AUTOHSCROLL},
    {L"STATIC", kAtlasSizeLabel, L"Atlas size", 20, 88, 680, 24, 0},
};
constexpr ControlRow kDragHintRow = {L"STATIC", 0, L"Drag the right or bottom handle to resize.", 20, 119, 680, 24, 0};
// Below the preview.
constexpr ControlRow kLowerRows[] = {
    {L"STATIC", 0, L"Aspect ratio is kept automatically.", 20, 532, 680, 24, 0},
    {L"STATIC", 0, L"Sector minimaps stay 256 x 256.", 20, 564, 680, 24, 0},
    {L"STATIC", 0, L"The in-game minimap window size is controlled by the client UI.", 20, 594, 680, 42, 0},
    {L"BUTTON", IDCANCEL, L"Cancel", 20, 648, 180, 36, BS_PUSHBUTTON},
    {L"BUTTON", IDOK, L"Export", 212, 648, 488, 36, BS_DEFPUSHBUTTON},
};

// This returns the pointer that StoreOptions saved at WM_NCCREATE. Before that message it is null.
AtlasOptions* OptionsOf(HWND window) {
    return reinterpret_cast<AtlasOptions*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Keeps the creation parameter with the window.
AtlasOptions* StoreOptions(HWND window, LPARAM lParam) {
    // lpCreateParams is the `&options` handed to both CreateWindow calls. Both windows therefore
    // share one AtlasOptions, which must outlive them.
    auto* options = static_cast<AtlasOptions*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(options));
    return options;
}

void AddRow(const DialogBuilder& builder, const ControlRow& row) {
    builder.AddControl(row.className, row.text, row.id, row.x, row.y, row.width, row.height, row.style);
}

AtlasDimensions CurrentAtlas(const AtlasOptions& options) {
    return AtlasSize(options.sectorsX, options.sectorsY, options.size);
}

int Whole(float value) { return static_cast<int>(value); }

// The longest side for an extent typed or dragged along one axis of `sectors` sectors.
std::int64_t LongestSideFor(std::int64_t extent, const AtlasOptions& options, int sectors) {
    // A sector count of zero or less is treated as 1 so the division is defined.
    const std::int64_t along = std::max(1, sectors);
    const std::int64_t longest = std::max({1, options.sectorsX, options.sectorsY});
    // The 64-bit arithmetic keeps extent × longest from overflowing when a drag produces a large
    // extent.
    return (extent * longest + along / 2) / along;
}

// The warning goes through the application's AskUser when one is attached. Otherwise it falls back
// to a plain translated message box.
void ShowSizeWarning(const AtlasOptions& options, HWND window) {
    if (options.app != nullptr) {
        options.app->AskUser(kSizeHint, kTitle, MB_OK | MB_ICONWARNING, IDOK, window);
    } else {
        MessageBoxTranslated(window, kSizeHint, kTitle, MB_OK | MB_ICONWARNING);
    }
}

}  // namespace

// ---- Fields and size ----

HWND DialogBuilder::AddControl(const wchar_t* className, const wchar_t* sourceText, int controlId, int x, int y,
                               int width, int height, DWORD style) const {
    return CreateThemedControl(parent_, className, sourceText, controlId, x, y, width, height, style);
}

// This returns 0 for every failure: a missing control, empty text, more than nine characters, any
// non-digit, or a value outside 1..kMaxAtlasSide. Callers treat 0 as "no valid number".
int ReadDialogNumber(HWND window, int controlId) {
    const HWND control = GetDlgItem(window, controlId);
    if (control == nullptr) return 0;
    // The extra element holds the terminator. EM_LIMITTEXT in CreateAtlasOptionsWindow caps the
    // field at the same kFieldTextLimit.
    wchar_t text[kFieldTextLimit + 1] = {};
    GetWindowTextW(control, text, kFieldTextLimit + 1);
    const std::wstring value = text;
    if (value.empty() || value.size() > 9) return 0;  // nine digits always fit an int
    // This rejects signs, spaces and other characters that std::stoi would otherwise skip or
    // accept.
    if (value.find_first_not_of(L"0123456789") != std::wstring::npos) return 0;
    const int number = std::stoi(value);
    return number >= 1 && number <= kMaxAtlasSide ? number : 0;
}

// The pair counts only when AtlasSize, given the larger of the two as the longest side, reproduces
// both numbers exactly, and that side is at least kMinAtlasSide. Fields typed out of the sector
// ratio therefore give 0.
int ReadAtlasSizeFields(HWND window) {
    const AtlasOptions* options = OptionsOf(window);
    const int a = ReadDialogNumber(window, kAtlasWidthField);
    const int b = ReadDialogNumber(window, kAtlasHeightField);
    if (options == nullptr || a == 0 || b == 0) return 0;
    const int longest = std::max(a, b);
    const AtlasDimensions pair = AtlasSize(options->sectorsX, options->sectorsY, longest);
    return longest >= kMinAtlasSide && pair.width == a && pair.height == b ? longest : 0;
}

// The size is clamped, and both fields are rewritten from AtlasSize. This runs during creation
// before the preview exists, hence the null check below.
void SetAtlasSize(AtlasOptions& options, int size) {
    options.size = std::clamp(size, kMinAtlasSide, kMaxAtlasSide);
    const AtlasDimensions atlas = CurrentAtlas(options);
    // SetDlgItemTextW sends EN_CHANGE. The flag makes the window procedure ignore those echoes
    // instead of deriving the size again from the rewritten field.
    options.updatingFields = true;
    SetDlgItemTextW(options.window, kAtlasWidthField, std::to_wstring(atlas.width).c_str());
    SetDlgItemTextW(options.window, kAtlasHeightField, std::to_wstring(atlas.height).c_str());
    options.updatingFields = false;
    if (options.previewWindow != nullptr) {
        UpdateAtlasPreviewScroll(options);
        InvalidateRect(options.previewWindow, nullptr, FALSE);
        UpdateWindow(options.previewWindow);
    }
}

// This returns quietly while the label control does not exist yet.
void UpdateAtlasSizeLabel(AtlasOptions& options) {
    if (GetDlgItem(options.window, kAtlasSizeLabel) == nullptr) return;
    const int chosen = ReadAtlasSizeFields(options.window);
    if (chosen == 0) {
        SetDlgItemTextTranslated(options.window, kAtlasSizeLabel, kSizeHint);
        return;
    }
    const AtlasDimensions atlas = AtlasSize(options.sectorsX, options.sectorsY, chosen);
    // Only the fixed words pass through Translate. The numbers are appended afterwards.
    SetDlgItemTextVerbatim(options.window, kAtlasSizeLabel,
                           (Translate(L"Atlas size") + L": " + std::to_wstring(atlas.width) + L" x " +
                            std::to_wstring(atlas.height))
                               .c_str());
}

RECT AtlasPreviewImageRect(const AtlasOptions& options) {
    const AtlasDimensions atlas = CurrentAtlas(options);
    RECT rect;
    rect.left = kImageMargin - options.scrollX;
    rect.top = kImageMargin - options.scrollY;
    rect.right = std::max(kMinImageExtent, Whole(static_cast<float>(atlas.width) * options.zoom)) - options.scrollX +
                 kImageMargin;
    rect.bottom = std::max(kMinImageExtent, Whole(static_cast<float>(atlas.height) * options.zoom)) -
                  options.scrollY + kImageMargin;
    return rect;
}

void UpdateAtlasPreviewScroll(AtlasOptions& options) {
    // SetScrollInfo can show or hide a bar, which resizes the client and sends WM_SIZE back into
    // this function. The flag stops that recursion.
    if (options.previewWindow == nullptr || options.updatingScrollBars) return;
    options.updatingScrollBars = true;
    const AtlasDimensions atlas = CurrentAtlas(options);
    const int contentX = std::max(kMinImageExtent, Whole(static_cast<float>(atlas.width) * options.zoom)) + 39;
    const int contentY = std::max(kMinImageExtent, Whole(static_cast<float>(atlas.height) * options.zoom)) + 39;
    // Showing or hiding one bar changes the client size the other depends on.
    for (int pass = 0; pass < 3; ++pass) {
        RECT client{};
        GetClientRect(options.previewWindow, &client);
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = contentX;
        // The page is the visible client extent, at least 1, so the thumb length matches the share
        // of the content that is visible.
        info.nPage = static_cast<UINT>(std::max(1L, client.right));
        info.nPos = options.scrollX;
        SetScrollInfo(options.previewWindow, SB_HORZ, &info, TRUE);
        info.nMax = contentY;
        info.nPage = static_cast<UINT>(std::max(1L, client.bottom));
        info.nPos = options.scrollY;
        SetScrollInfo(options.previewWindow, SB_VERT, &info, TRUE);
        // Reading the position back picks up the clamping Windows applied. This keeps
        // scrollX/scrollY valid after the zoom, atlas or client size shrinks.
        options.scrollX = GetScrollPos(options.previewWindow, SB_HORZ);
        options.scrollY = GetScrollPos(options.previewWindow, SB_VERT);
    }
    options.updatingScrollBars = false;
}

// ---- The options window ----

HWND CreateAtlasOptionsWindow(HWND owner, HINSTANCE instance, AtlasOptions& options, bool show) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = AtlasOptionsWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = ThemedDialogBrush();
    windowClass.lpszClassName = kAtlasOptionsClass;
    // The class is registered on every call, and the later registrations fail.
    RegisterClassExW(&windowClass);  // fails harmlessly when the class exists

    RECT outer{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&outer, kWindowStyle, FALSE, kWindowExStyle);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    RECT ownerRect{0, 0, 0, 0};
    if (owner != nullptr) GetWindowRect(owner, &ownerRect);
    // The window is centred on the owner. Without an owner, the zeroed rect gives negative
    // coordinates, which clamp to the screen's top-left corner.
    const int x = std::max(0L, ownerRect.left + (ownerRect.right - ownerRect.left - width) / 2);
    const int y = std::max(0L, ownerRect.top + (ownerRect.bottom - ownerRect.top - height) / 2);
    // `&options` becomes the creation parameter. WM_NCCREATE stores it and sets options.window,
    // which SetAtlasSize needs a few lines below.
    HWND window = CreateWindowTranslated(kWindowExStyle, kAtlasOptionsClass, kTitle, kWindowStyle, x, y, width, height,
                                         owner, nullptr, instance, &options);
    if (window == nullptr) return nullptr;
    ApplyToolWindowChrome(window);

    const DialogBuilder builder(window);
    for (const ControlRow& row : kFieldRows) AddRow(builder, row);
    SendDlgItemMessageW(window, kAtlasWidthField, EM_LIMITTEXT, kFieldTextLimit, 0);
    SendDlgItemMessageW(window, kAtlasHeightField, EM_LIMITTEXT, kFieldTextLimit, 0);
    // This fills both fields and clamps options.size. The preview does not exist yet, so no
    // scrolling or repaint happens here.
    SetAtlasSize(options, options.size);
    AddRow(builder, kDragHintRow);

    WNDCLASSEXW previewClass{};
    previewClass.cbSize = sizeof previewClass;
    previewClass.lpfnWndProc = AtlasPreviewWindowProc;
    previewClass.hInstance = instance;
    previewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    previewClass.lpszClassName = kAtlasPreviewClass;
    RegisterClassExW(&previewClass);
    // The preview child receives the same AtlasOptions pointer through its own WM_NCCREATE.
    options.previewWindow =
        CreateWindowExW(0, kAtlasPreviewClass, L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, kPreviewRect.left,
                        kPreviewRect.top, kPreviewRect.right - kPreviewRect.left,
                        kPreviewRect.bottom - kPreviewRect.top, window, nullptr, instance, &options);
    // If the child fails to be created, the intended size stands in for its client rect so the
    // zoom still gets a value.
    RECT client{0, 0, kPreviewRect.right - kPreviewRect.left, kPreviewRect.bottom - kPreviewRect.top};
    if (options.previewWindow != nullptr) GetClientRect(options.previewWindow, &client);
    const AtlasDimensions atlas = CurrentAtlas(options);
    // The zoom fits the atlas to the tighter axis and then uses 72% of it. For example, a 600 ×
    // 300 client and a 1200 × 400 atlas give min(0.5, 0.75) · 0.72 = 0.36.
    options.zoom = std::min(static_cast<float>(client.right) / static_cast<float>(atlas.width),
                            static_cast<float>(client.bottom) / static_cast<float>(atlas.height)) *
                   0.72f;
    UpdateAtlasPreviewScroll(options);

    for (const ControlRow& row : kLowerRows) AddRow(builder, row);
    UpdateAtlasSizeLabel(options);
    ShowWindow(window, show ? SW_SHOW : SW_HIDE);
    return window;
}

LRESULT CALLBACK AtlasOptionsWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message carrying the creation parameters. Storing them here lets
    // every later message find the options.
    if (message == WM_NCCREATE) {
        if (AtlasOptions* options = StoreOptions(window, lParam)) options->window = window;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    AtlasOptions* options = OptionsOf(window);
    switch (message) {
        case WM_USER:
            return kWindowSignature;
        // Closing destroys the window without setting `accepted`, so it counts the same as Cancel.
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_COMMAND: {
            if (options == nullptr) break;
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            // Export closes the window only for a valid pair of fields. Otherwise it shows the
            // warning and the window stays open.
            if (id == IDOK && code == BN_CLICKED) {
                const int chosen = ReadAtlasSizeFields(window);
                if (chosen == 0) {
                    ShowSizeWarning(*options, window);
                } else {
                    options->size = chosen;
                    options->accepted = true;
                    DestroyWindow(window);
                }
                return 0;
            }
            if (id == IDCANCEL && code == BN_CLICKED) {
                DestroyWindow(window);
                return 0;
            }
            // A number typed into either field is turned into a longest side, and then both fields
            // are rewritten to keep the sector ratio.
            if ((id == kAtlasWidthField || id == kAtlasHeightField) && code == EN_CHANGE) {
                if (options->updatingFields) return 0;
                const int typed = ReadDialogNumber(window, id);
                if (typed != 0) {
                    const std::int64_t longest =
                        LongestSideFor(typed, *options, id == kAtlasWidthField ? options->sectorsX : options->sectorsY);
                    // An out-of-range result leaves the field as typed. The label then shows the
                    // hint, and Export refuses it.
                    if (longest >= kMinAtlasSide && longest <= kMaxAtlasSide) {
                        SetAtlasSize(*options, static_cast<int>(longest));
                    }
                }
                UpdateAtlasSizeLabel(*options);
                return 0;
            }
            break;
        }
        case WM_DESTROY:
            // Clearing the pointer makes SetAtlasSize and UpdateAtlasPreviewScroll skip the
            // preview child from now on.
            if (options != nullptr) options->previewWindow = nullptr;
            break;
        default:
            break;
    }
    LRESULT result = 0;
    // Messages not handled above go to the themed dialog handler first, then to DefWindowProcW.
    if (HandleThemedDialogMessage(window, message, wParam, lParam, result)) return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

// ---- The preview child ----

namespace {

// Painting goes in this order: background, then the stretched preview bitmap inside the image
// rect, then the frame and the two handles on top.
void PaintPreview(HWND window, HDC dc, const AtlasOptions& options) {
    RECT client{};
    GetClientRect(window, &client);
    const HBRUSH background = CreateSolidBrush(kPreviewBackground);
    FillRect(dc, &client, background);
    DeleteObject(background);

    const RECT image = AtlasPreviewImageRect(options);
    if (!options.previewPixels.empty() && options.previewWidth > 0 && options.previewHeight > 0) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = options.previewWidth;
        info.bmiHeader.biHeight = -options.previewHeight;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // HALFTONE gives smoother scaling. The brush origin has to be reset after choosing that
        // mode.
        const int oldMode = SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchDIBits(dc, image.left, image.top, image.right - image.left, image.bottom - image.top, 0, 0,
                      options.previewWidth, options.previewHeight, options.previewPixels.data(), &info,
                      DIB_RGB_COLORS, SRCCOPY);
        SetStretchBltMode(dc, oldMode);
    }
    const HBRUSH accent = CreateSolidBrush(kHandleColour);
    FrameRect(dc, &image, accent);
    const int middleY = (image.top + image.bottom) / 2;
    const int middleX = (image.left + image.right) / 2;
    const int half = kHandleSide / 2;
    // The handles are squares centred on the midpoint of the right edge and the midpoint of the
    // bottom edge, where BeginHandleDrag looks for clicks.
    const RECT rightHandle{image.right - half, middleY - half, image.right + half, middleY + half};
    const RECT bottomHandle{middleX - half, image.bottom - half, middleX + half, image.bottom + half};
    FillRect(dc, &rightHandle, accent);
    FillRect(dc, &bottomHandle, accent);
    DeleteObject(accent);
}

// This moves one bar by a line, a page, the thumb, or to either end. Any other code, including
// SB_THUMBPOSITION and SB_ENDSCROLL, returns without changes.
void ScrollPreview(HWND window, AtlasOptions& options, int bar, int code) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window, bar, &info);
    int position = info.nPos;
    switch (code) {
        case SB_LINEUP:
            position -= kScrollLine;
            break;
        case SB_LINEDOWN:
            position += kScrollLine;
            break;
        case SB_PAGEUP:
            position -= static_cast<int>(info.nPage);
            break;
        case SB_PAGEDOWN:
            position += static_cast<int>(info.nPage);
            break;
        case SB_THUMBTRACK:
            position = info.nTrackPos;
            break;
        case SB_TOP:
            position = info.nMin;
            break;
        case SB_BOTTOM:
            // nMax is beyond the last valid position. SetScrollPos clamps it, and the value read
            // back below is stored.
            position = info.nMax;
            break;
        default:
            return;
    }
    SetScrollPos(window, bar, position, TRUE);
    (bar == SB_HORZ ? options.scrollX : options.scrollY) = GetScrollPos(window, bar);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

void BeginHandleDrag(HWND window, AtlasOptions& options, int x, int y) {
    const RECT image = AtlasPreviewImageRect(options);
    // The right handle is hit within kHandleReach pixels of the right edge, inside the image's
    // vertical span. At the corner where both edges qualify, the right handle wins.
    const bool onRight = std::abs(x - image.right) <= kHandleReach && y >= image.top && y <= image.bottom;
    const bool onBottom = !onRight && std::abs(y - image.bottom) <= kHandleReach && x >= image.left && x <= image.right;
    if (!onRight && !onBottom) return;
    const AtlasDimensions atlas = CurrentAtlas(options);
    options.dragging = true;
    options.draggingBottom = !onRight;
    // The start is recorded in atlas pixels and in content coordinates (mouse plus scroll), so
    // scrolling during a drag does not move the edge.
    options.dragStartExtent = onRight ? atlas.width : atlas.height;
    options.dragStartCoordinate = onRight ? x + options.scrollX : y + options.scrollY;
    // Capture keeps mouse moves and the button release arriving when the pointer leaves the
    // preview.
    SetCapture(window);
}

void ContinueHandleDrag(AtlasOptions& options, int x, int y) {
    const int coordinate = options.draggingBottom ? y + options.scrollY : x + options.scrollX;
    // Mouse travel divided by zoom converts preview pixels into atlas pixels. For example, a start
    // width of 1000 at zoom 0.5 with the mouse 50 px to the right gives 1100. The zoom is floored
    // at 0.001 and the extent at 1.
    const std::int64_t extent = std::max<std::int64_t>(
        1, options.dragStartExtent +
               static_cast<std::int64_t>(static_cast<float>(coordinate - options.dragStartCoordinate) /
                                         std::max(options.zoom, 0.001f)));
    std::int64_t longest = LongestSideFor(extent, options, options.draggingBottom ? options.sectorsY : options.sectorsX);
    // Values above the maximum are clamped here. Values below kMinAtlasSide are clamped by
    // SetAtlasSize.
    if (longest > kMaxAtlasSide - 1) longest = kMaxAtlasSide;
    SetAtlasSize(options, static_cast<int>(longest));
    UpdateAtlasSizeLabel(options);
}

}  // namespace

LRESULT CALLBACK AtlasPreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Unlike the options window, the child stores the pointer but leaves options.window alone.
    if (message == WM_NCCREATE) {
        StoreOptions(window, lParam);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    AtlasOptions* options = OptionsOf(window);
    // Messages arriving before WM_NCCREATE has stored the options go straight to the default
    // handler.
    if (options == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        // This also fires when a scroll bar appears or disappears. UpdateAtlasPreviewScroll's
        // guard keeps that from recursing.
        case WM_SIZE:
            UpdateAtlasPreviewScroll(*options);
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_HSCROLL:
        case WM_VSCROLL:
            ScrollPreview(window, *options, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL: {
            const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
            // Each full wheel notch sends three line scrolls of kScrollLine pixels; with Shift
            // held they scroll horizontally. For example, a delta of -240 gives six SB_LINEDOWN
            // messages, or 144 pixels. Deltas under one notch are dropped.
            const int notches = std::abs(delta) / WHEEL_DELTA;
            const UINT scroll = (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0 ? WM_HSCROLL : WM_VSCROLL;
            for (int i = 0; i < 3 * notches; ++i) {
                SendMessageW(window, scroll, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
            }
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(window, &paint);
            PaintPreview(window, dc, *options);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            PaintPreview(window, reinterpret_cast<HDC>(wParam), *options);
            return 0;
        // PaintPreview fills the whole client itself, so skipping the erase avoids a flash of the
        // class background.
        case WM_ERASEBKGND:
            return 1;
        case WM_SETCURSOR:
            // Only the client area takes this cursor. During a drag it shows the resize arrow for
            // the dragged edge, otherwise the plain arrow.
            if (LOWORD(lParam) != HTCLIENT) break;
            SetCursor(LoadCursorW(nullptr, !options->dragging          ? IDC_ARROW
                                           : options->draggingBottom ? IDC_SIZENS
                                                                     : IDC_SIZEWE));
            return TRUE;
        case WM_LBUTTONDOWN:
            BeginHandleDrag(window, *options, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_MOUSEMOVE:
            if (options->dragging) ContinueHandleDrag(*options, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONUP:
        // Losing capture also ends the drag. ReleaseCapture is called only on button up, and the
        // WM_CAPTURECHANGED it causes then finds `dragging` already false.
        case WM_CAPTURECHANGED:
            if (!options->dragging) return 0;
            options->dragging = false;
            if (message == WM_LBUTTONUP) ReleaseCapture();
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// ---- The modal loop ----

bool EditorApp::ChooseAtlasSize(int& requestedSide) {
    // Both windows point at this local object, so it must stay alive until the window is destroyed
    // below.
    AtlasOptions options;
    options.app = this;
    options.sectorsX = Document.settings.MapSize.x;
    options.sectorsY = Document.settings.MapSize.y;
    // A job has nobody to answer the window.
    const bool driven = static_cast<bool>(ModalLoopSeam);
    if (!driven && IsJobMode()) return false;
    if (!driven && IsCaptureMode()) {
        NoteCaptureAnswer("capture_modal_window", "cancel", kTitle);
        return false;
    }
    // A side passed in for one axis is turned into the longest side, which is the quantity stored
    // in options.size.
    const AtlasDimensions atlas = AtlasSize(options.sectorsX, options.sectorsY, requestedSide);
    options.size = std::max(atlas.width, atlas.height);
    // A failed render leaves the preview empty: the window works without it.
    RenderAtlasPreview(options.previewPixels, options.previewWidth, options.previewHeight);

    // The enabled state is remembered so it can be restored exactly as it was, instead of always
    // re-enabling the main window.
    const bool mainWasEnabled = MainWindow != nullptr && IsWindowEnabled(MainWindow) != FALSE;
    // Disabling the main window makes the options window modal for the length of the loop.
    if (MainWindow != nullptr) EnableWindow(MainWindow, FALSE);
    const HWND window = CreateAtlasOptionsWindow(MainWindow, Instance != nullptr ? Instance : GetModuleHandleW(nullptr),
                                                 options, !driven);
    if (window != nullptr && driven) {
        ModalLoopSeam(window);
    } else if (window != nullptr) {
        MSG message{};
        while (IsWindow(window)) {
            // GetMessageW returns 0 for WM_QUIT and -1 on error. Both end the loop.
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got == 0) {
                // The quit belongs to the main loop: hand it on.
                PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            if (got == -1) break;
            // IsDialogMessageW handles keyboard navigation between the fields and buttons. Only
            // messages it does not take are dispatched normally.
            if (!IsDialogMessageW(window, &message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }
    // This destroys the window if the seam, or an ended loop, left it open.
    if (window != nullptr && IsWindow(window)) DestroyWindow(window);
    if (MainWindow != nullptr) {
        EnableWindow(MainWindow, mainWasEnabled ? TRUE : FALSE);
        SetForegroundWindow(MainWindow);
    }
    // Only Export with valid fields sets `accepted`. Otherwise requestedSide keeps the value it
    // came in with.
    if (!options.accepted) return false;
    requestedSide = options.size;
    return true;
}

}  // namespace qor
