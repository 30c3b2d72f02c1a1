// The effect editor window: opening with its controls, closing, and the preview canvas with its
// camera, rendering through its own swap chain and the capture picture.

// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <d3dx9.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/Translation.h"
#include "core/TranslatedWindows.h"
#include "core/UserFiles.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ToolWindows.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/capture/WindowCapture.h"
#include "editor/effects/EffectEditorWindow.h"
#include "editor/ui/ThemedControls.h"

namespace qor {

namespace {

// The preview is cleared to this colour. FrameFromPixels treats pixels near its RGB bytes (0E, 14,
// 1C) as background, so both must change together.
constexpr D3DCOLOR kPreviewBackground = 0xFF0E141C;
// The canvas position in the editor's client area. SaveEffectEditorCapture pastes the live image
// at the same place.
constexpr int kCanvasX = 16;
constexpr int kCanvasY = 96;
// In capture mode, the editor image is saved on the frame whose CaptureFrameCounter equals this
// value.
constexpr int kPreviewCaptureFrame = 6;
constexpr float kPi = 3.14159265f;

// One child control of the editor. Negative ids are the markers below, not real controls. A null
// text gets the translated default preset name in OpenEffectEditor.
struct ControlRow {
    int id;
    const wchar_t* className;
    const wchar_t* text;
    int x, y, width, height;
    DWORD style;
};

constexpr DWORD kNoTicks = TBS_NOTICKS;
// In creation (and tab) order; the canvas and the palette controls go in at the marked rows.
constexpr int kCanvasRow = -1;
constexpr int kPaletteRows = -2;
// OpenEffectEditor creates these controls in this order, which is also the tab order. Ids pass to
// CreateThemedControl unchanged and are later used with GetDlgItem and SendDlgItemMessageW.
const ControlRow kControls[] = {
    {1400, L"STATIC", L"DIV UDORID  /  LIVE-EFFEKTEDITOR", 16, 19, 382, 24, 0},
    {1401, L"BUTTON", L"MSE laden", 438, 14, 142, 34, 0},
    {1402, L"BUTTON", L"Speichern als", 590, 14, 150, 34, 0},
    {1403, L"BUTTON", L"Speichern", 750, 14, 150, 34, 0},
    {1404, L"STATIC", L"Noch keine MSE geladen", 16, 60, 884, 24, 0},
    {kCanvasRow, nullptr, nullptr, 0, 0, 0, 0, 0},
    {1420, L"BUTTON", L"Pause", 16, 482, 124, 32, BS_AUTOCHECKBOX},
    {1421, L"BUTTON", L"Neu starten", 150, 482, 126, 32, 0},
    {1422, L"BUTTON", L"Einpassen", 286, 482, 130, 32, 0},
    {1423, L"STATIC", L"Rechts ziehen: drehen  \u00b7  Mausrad: zoomen", 16, 526, 400, 22, 0},
    {1424, L"STATIC", L"Maps und platzierte Effekte bleiben unver\u00e4ndert.", 16, 594, 400, 24, 0},
    {1425, L"COMBOBOX", L"", 16, 556, 400, 180, CBS_DROPDOWNLIST},
    {1430, L"STATIC", L"FORM & GR\u00d6SSE", 438, 93, 300, 24, 0},
    // The slider names may wrap onto a second line: the rows are 46 px apart.
    {1431, L"STATIC", L"Gesamtgr\u00f6\u00dfe", 438, 126, 125, 40, 0},
    {1410, TRACKBAR_CLASSW, L"", 570, 123, 247, 26, kNoTicks},
    {1434, L"STATIC", L"100 %", 827, 126, 73, 22, 0},
    {1432, L"STATIC", L"Breite", 438, 172, 125, 40, 0},
    {1411, TRACKBAR_CLASSW, L"", 570, 169, 247, 26, kNoTicks},
    {1435, L"STATIC", L"100 %", 827, 172, 73, 22, 0},
    {1433, L"STATIC", L"L\u00e4nge / Strecken", 438, 218, 125, 40, 0},
    {1412, TRACKBAR_CLASSW, L"", 570, 215, 247, 26, kNoTicks},
    {1436, L"STATIC", L"100 %", 827, 218, 73, 22, 0},
    {1437, L"BUTTON", L"Form zur\u00fccksetzen", 438, 260, 216, 30, 0},
    {1438, L"BUTTON", L"Originalfarben", 666, 260, 234, 30, 0},
    {1441, L"STATIC", L"FARBE  /  PALETTE", 438, 311, 290, 22, 0},
    {1440, L"BUTTON", L"Farbwahl", 768, 304, 132, 30, 0},
    {kPaletteRows, nullptr, nullptr, 0, 0, 0, 0, 0},
    {1449, L"STATIC", L"HEX", 438, 445, 44, 22, 0},
    {1448, L"EDIT", L"#FFFFFF", 486, 438, 110, 30, ES_UPPERCASE | ES_AUTOHSCROLL},
    {1452, L"STATIC", L"Originalfarben", 614, 445, 286, 22, 0},
    {1450, L"STATIC", L"FARBPRESETS", 438, 478, 462, 22, 0},
    {1460, L"COMBOBOX", L"", 438, 511, 316, 180, CBS_DROPDOWNLIST | WS_VSCROLL},
    {1463, L"BUTTON", L"Anwenden", 766, 511, 134, 30, 0},
    {1462, L"EDIT", nullptr, 438, 551, 316, 30, ES_AUTOHSCROLL},
    {1461, L"BUTTON", L"Speichern", 766, 551, 134, 30, 0},
    {1490, L"STATIC", L"Speichern mit Backup \u00b7 Original-Assets bleiben erhalten.", 438, 592, 462, 32, 0},
};

// The palette child windows. Their ids go in as the HMENU argument, which makes them each child's
// control id.
struct PaletteRow {
    int id, x, y, width, height;
};
constexpr PaletteRow kPalettes[] = {{1470, 438, 342, 340, 90}, {1471, 790, 342, 28, 90}, {1472, 832, 342, 68, 90}};

// Added in this order to the combo box with id kEffectLongAxis, each translated when it is added.
const wchar_t* const kLongAxisItems[] = {L"L\u00e4ngsachse: X \u00b7 seitlich", L"L\u00e4ngsachse: Z \u00b7 Tiefe",
                                         L"L\u00e4ngsachse: Y \u00b7 H\u00f6he (Standard)"};

// Null until WM_NCCREATE has stored the pointer, so earlier messages go straight to the default
// handling.
EditorApp* AppOf(HWND window) { return reinterpret_cast<EditorApp*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// Stores the creation parameter. OpenEffectEditor passes this as that parameter for the editor
// window, the canvas and the palette windows.
void KeepApp(HWND window, LPARAM lParam) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
}

void RegisterToolClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, HBRUSH background) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);  // fails harmlessly when the class exists
}

// Runs only while the list is empty, so presets added during the run survive reopening the editor.
// Built-ins come first, and the file then changes colours of matching names and appends new ones.
// An unreadable file leaves just the built-ins.
void LoadEffectPresets(EffectEditorState& state) {
    if (!state.presets.empty()) return;
    state.presets = BuiltInEffectColorPresets();
    std::string bytes;
    if (ReadWholeFile(state.presetsPath, bytes)) MergeEffectColorPresets(bytes, state.presets);
}

// The last preview frame, 1:1 at the canvas's top left.
void PaintPreviewPicture(const EffectEditorState& state, HDC dc) {
    // A memory DC to select the picture into. The previous bitmap is put back before the DC is
    // deleted.
    HDC source = CreateCompatibleDC(dc);
    if (source == nullptr) return;
    HGDIOBJ old = SelectObject(source, state.previewPicture);
    // Copies a fixed canvas-sized block, which matches the picture KeepPreviewPicture makes and
    // the canvas window size.
    BitBlt(dc, 0, 0, kEffectCanvasWidth, kEffectCanvasHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

// Closing: true when the window may go.
bool CloseEffectEditor(EditorApp& app) {
    // A declined question keeps the window open, and nothing else is changed.
    EffectEditorState& state = app.EffectEditor;
    if (state.dirty &&
        app.AskUserUnlessCapture(L"Ungespeicherte Effekt\u00e4nderungen verwerfen?", L"Effekteditor",
                                 MB_YESNO | MB_ICONQUESTION, IDYES, IDYES, state.window) != IDYES) {
        return false;
    }
    // Resets the shape and colour adjustment and also applies the reset to the preview effect,
    // before the preview resources are released.
    state.adjustment = EffectAdjustment();
    if (state.previewEffect != nullptr) state.previewEffect->SetAdjustment(state.adjustment);
    app.ReleaseEffectEditorPreview();
    // With window and canvas null, RenderEffectEditorPreview returns at its first check. The
    // document is kept, so a later OpenEffectEditor does not auto-load the selected catalogue
    // entry.
    state.canvas = nullptr;
    state.window = nullptr;
    state.dirty = false;
    return true;
}

}  // namespace

// WM_NCCREATE stores the app before AppOf reads it. Messages not handled below go through the
// themed dialog handler first and then DefWindowProcW.
LRESULT CALLBACK EffectEditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) KeepApp(window, lParam);
    EditorApp* app = AppOf(window);
    if (app != nullptr) {
        switch (message) {
            case WM_COMMAND:
                // A zero lParam means a menu or accelerator rather than a control, and those are
                // ignored.
                if (lParam != 0) app->OnEffectEditorCommand(LOWORD(wParam), HIWORD(wParam));
                return 0;
            case WM_HSCROLL:
                // Trackbar moves arrive as WM_HSCROLL and are passed on as a command from the
                // slider's id with notification 0.
                if (lParam != 0) app->OnEffectEditorCommand(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), 0);
                return 0;
            case WM_CLOSE:
                // The window is destroyed only when CloseEffectEditor agrees.
                if (CloseEffectEditor(*app)) DestroyWindow(window);
                return 0;
            default:
                break;
        }
    }
    LRESULT result = 0;
    if (HandleThemedDialogMessage(window, message, wParam, lParam, result)) return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

// A second call reuses the open window: it is hidden in capture mode and otherwise shown and
// brought forward.
void EditorApp::OpenEffectEditor() {
    EffectEditorState& state = EffectEditor;
    if (state.window != nullptr) {
        ShowWindow(state.window, IsCaptureMode() ? SW_HIDE : SW_SHOW);
        SetForegroundWindow(state.window);
        return;
    }
    HINSTANCE instance = Instance != nullptr ? Instance : GetModuleHandleW(nullptr);
    RegisterToolClass(instance, kEffectEditorClass, EffectEditorProc, ThemedDialogBrush());
    // Stays true while controls are created and filled, and is reset on both exit paths: creation
    // failure and the normal end.
    FillingControls = true;
    const HWND window = CreateWindowTranslated(WS_EX_TOOLWINDOW, kEffectEditorClass, L"Effekteditor \u00b7 DIV Udorid",
                                               WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, 932, 654,
                                               MainWindow, nullptr, instance, this);
    if (window == nullptr) {
        FillingControls = false;
        return;
    }
    state.window = window;
    ApplyToolWindowChrome(window);

    const std::wstring presetName = Translate(L"Meine Farbe");
    for (const ControlRow& row : kControls) {
        if (row.id == kCanvasRow) {
            // Each custom class is registered just before its first window. Repeated registration
            // on a later open fails without effect.
            RegisterToolClass(instance, kEffectCanvasClass, EffectCanvasProc, ThemedControlBrush());
            state.canvas = CreateWindowTranslated(0, kEffectCanvasClass, L"", WS_CHILD | WS_VISIBLE, kCanvasX,
                                                  kCanvasY, kEffectCanvasWidth, kEffectCanvasHeight, window, nullptr,
                                                  instance, this);
        } else if (row.id == kPaletteRows) {
            RegisterToolClass(instance, kEffectPaletteClass, EffectPaletteProc, ThemedControlBrush());
            for (const PaletteRow& palette : kPalettes) {
                CreateWindowTranslated(0, kEffectPaletteClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, palette.x,
                                       palette.y, palette.width, palette.height, window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(palette.id)), instance, this);
            }
        } else {
            // Rows with a null text, such as the preset name edit box, get the translated default
            // name.
            CreateThemedControl(window, row.className, row.text != nullptr ? row.text : presetName.c_str(), row.id,
                                row.x, row.y, row.width, row.height, row.style);
        }
    }
    for (const wchar_t* item : kLongAxisItems) {
        SendDlgItemMessageW(window, kEffectLongAxis, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(Translate(item).c_str()));
    }
    // Each slider gets the range 0..kEffectSliderMax to match EffectSliderFactor, and is
    // subclassed with subclass id 1.
    for (int id : {kEffectSizeSlider, kEffectWidthSlider, kEffectLengthSlider}) {
        HWND slider = GetDlgItem(window, id);
        SendMessageW(slider, TBM_SETRANGEMAX, FALSE, kEffectSliderMax);
        SetWindowSubclass(slider, EffectSliderSubclassProc, 1, 0);
    }
    // The presets path is worked out once per run and reused on later opens.
    if (state.presetsPath.empty()) state.presetsPath = UserFilePath(ExecutableFolder(), UserFileKind::kEffectColors);
    LoadEffectPresets(state);
    for (const EffectColorPreset& preset : state.presets) {
        SendDlgItemMessageW(window, kEffectPresetList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(preset.name.c_str()));
    }
    // Selects the first preset. With built-ins loaded first, the list always has at least one
    // entry.
    SendDlgItemMessageW(window, kEffectPresetList, CB_SETCURSEL, 0, 0);
    FillingControls = false;
    // Runs after FillingControls is cleared, so the control values are refreshed in the normal
    // way.
    RefreshEffectEditor();

    // With no script loaded, a selected catalogue entry ending in .mse is loaded at once. A
    // failure leaves the editor empty and its message is not shown.
    if (state.document.sourcePath.empty() && SelectedObjectRow >= 0 &&
        SelectedObjectRow < static_cast<int>(Catalogue.entries.size())) {
        const AssetEntry& entry = Catalogue.entries[static_cast<std::size_t>(SelectedObjectRow)];
        if (LowerExtension(entry.modelPath) == L".mse") {
            std::wstring message;
            LoadEffectIntoEditor(entry.modelPath, message);
        }
    }
    ShowWindow(window, IsCaptureMode() ? SW_HIDE : SW_SHOW);
}

// ---- The canvas ----

LRESULT CALLBACK EffectCanvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) KeepApp(window, lParam);
    EditorApp* app = AppOf(window);
    if (app == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    EffectEditorState& state = app->EffectEditor;
    // Coordinates are cast to signed short because a captured drag can report positions left of or
    // above the canvas as negative values.
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    switch (message) {
        case WM_RBUTTONDOWN:
            // Right-dragging or zooming stops any remaining automatic framing frames, so they do
            // not undo the user's camera.
            state.framingCountdown = 0;  // the user takes over
            state.rightDragging = true;
            state.lastMouseX = x;
            state.lastMouseY = y;
            // Capture keeps the drag working outside the canvas. WM_CAPTURECHANGED ends the drag
            // if capture is taken away.
            SetCapture(window);
            return 0;
        case WM_RBUTTONUP:
            state.rightDragging = false;
            if (GetCapture() == window) ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED:
            state.rightDragging = false;
            return 0;
        case WM_MOUSEMOVE:
            if (!state.rightDragging) break;
            // 0.008 radians per pixel. Pitch is clamped to ±1.4, below π/2 ≈ 1.571, so the view
            // direction never lines up with the fixed world up vector used by the look-at matrix.
            state.previewYaw -= 0.008f * static_cast<float>(x - state.lastMouseX);
            state.previewPitch =
                std::clamp(state.previewPitch + 0.008f * static_cast<float>(y - state.lastMouseY), -1.4f, 1.4f);
            state.lastMouseX = x;
            state.lastMouseY = y;
            return 0;
        case WM_MOUSEWHEEL: {
            state.framingCountdown = 0;
            // One wheel notch (delta 120) forward multiplies zoom by 0.85, which shortens the
            // camera distance. A notch back divides by 0.85. The clamp matches the one used by
            // framing.
            const float notches = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
            state.previewZoom = std::clamp(state.previewZoom * std::pow(0.85f, notches), 0.02f, 100.0f);
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(window, &paint);
            RECT client{};
            GetClientRect(window, &client);
            // The last picture is painted only while an effect is loaded. Otherwise the canvas is
            // filled with the control brush.
            if (state.previewEffect != nullptr && state.previewPicture != nullptr) {
                PaintPreviewPicture(state, dc);
            } else {
                FillRect(dc, &client, ThemedControlBrush());
            }
            if (state.previewEffect == nullptr) {
                const std::wstring text = Translate(L"MSE laden, um die Live-Vorschau zu starten");
                HGDIOBJ oldFont = SelectObject(dc, ThemedFont());
                SetTextColor(dc, RGB(142, 156, 174));
                SetBkMode(dc, TRANSPARENT);
                DrawTextW(dc, text.c_str(), -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                SelectObject(dc, oldFont);
            }
            EndPaint(window, &paint);
            return 0;
        }
        // Erasing is skipped because WM_PAINT covers the whole canvas, either with the picture or
        // with FillRect.
        case WM_ERASEBKGND:
            return 1;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

namespace {

// Moves the camera so that the pixels that are not background fill about 280 × 260.
void FrameFromPixels(const D3DLOCKED_RECT& locked, const D3DXMATRIX& view, float distance, EffectEditorState& state) {
    // Bounds start beyond the canvas, so a frame with no content leaves maxX < minX, and
    // FrameEffectBounds returns false without moving the camera.
    int minX = kEffectCanvasWidth, maxX = -1, minY = kEffectCanvasHeight, maxY = -1;
    for (int y = 0; y < kEffectCanvasHeight; ++y) {
        // Rows are Pitch bytes apart, which can be more than width × 4. Each pixel is X8R8G8B8,
        // with red in bits 16–23.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                                  static_cast<std::ptrdiff_t>(y) * locked.Pitch);
        for (int x = 0; x < kEffectCanvasWidth; ++x) {
            const std::uint32_t pixel = row[x];
            const int red = static_cast<int>((pixel >> 16) & 255u);
            const int green = static_cast<int>((pixel >> 8) & 255u);
            const int blue = static_cast<int>(pixel & 255u);
            // A summed channel difference under 6 from the background counts as background, so
            // slight colour noise does not widen the bounds.
            if (std::abs(red - 0x0E) + std::abs(green - 0x14) + std::abs(blue - 0x1C) < 6) continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    EffectFraming framing;
    if (FrameEffectBounds(minX, maxX, minY, maxY, distance, framing)) {
        D3DXMATRIX inverse;
        // The rows of the inverse view matrix are the camera's right and up axes in world space.
        // Moving the target along them shifts the content toward the canvas centre.
        D3DXMatrixInverse(&inverse, nullptr, &view);
        const D3DXVECTOR3 right(inverse._11, inverse._12, inverse._13);
        const D3DXVECTOR3 up(inverse._21, inverse._22, inverse._23);
        state.previewTarget += framing.right * right + framing.up * up;
        state.previewZoom = std::clamp(state.previewZoom * framing.zoomFactor, 0.02f, 100.0f);
    }
}

// Copies the read-back frame into the canvas picture (made on first use).
void KeepPreviewPicture(const D3DLOCKED_RECT& locked, EffectEditorState& state) {
    // The picture is top-down, shown by the negative height, so its row 0 is the surface's top
    // row, and each row is exactly width × 4 bytes.
    if (state.previewPicture == nullptr) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kEffectCanvasWidth;
        info.bmiHeader.biHeight = -kEffectCanvasHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        state.previewPicture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &state.previewPixels, nullptr, 0);
        if (state.previewPicture == nullptr) return;
    }
    // The copy goes row by row because the surface pitch can differ from the picture's row size.
    for (int y = 0; y < kEffectCanvasHeight; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(state.previewPixels) +
                        static_cast<std::ptrdiff_t>(y) * kEffectCanvasWidth * 4,
                    static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch,
                    static_cast<std::size_t>(kEffectCanvasWidth) * 4);
    }
    GdiFlush();
}

// The editor window with its controls printed, the canvas's live image pasted in.
bool SaveEffectEditorCapture(IDirect3DDevice9* device, HWND window, IDirect3DSurface9* surface,
                             const std::wstring& path) {
    // The capture covers the whole client area. Controls are printed into a memory bitmap because
    // a hidden window in capture mode cannot be read from the screen.
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right, height = client.bottom;
    if (width <= 0 || height <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = dc != nullptr ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (bitmap == nullptr) {
        if (dc != nullptr) DeleteDC(dc);
        return false;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    FillRect(dc, &client, ThemedDialogBrush());
    EnumChildWindows(window, PrintChildWindowForCapture, reinterpret_cast<LPARAM>(dc));
    GdiFlush();
    bool saved = false;
    IDirect3DTexture9* texture = nullptr;
    // A system-memory texture takes the printed pixels, receives the rendered canvas on top and is
    // saved as PNG. If the texture cannot be made, the function returns false.
    if (SUCCEEDED(device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, 0, D3DFMT_A8R8G8B8,
                                        D3DPOOL_SYSTEMMEM, &texture, nullptr))) {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
            for (int y = 0; y < height; ++y) {
                const auto* from = static_cast<const std::uint32_t*>(bits) + static_cast<std::ptrdiff_t>(y) * width;
                auto* to = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                            static_cast<std::ptrdiff_t>(y) * locked.Pitch);
                // GDI leaves alpha 0.
                for (int x = 0; x < width; ++x) to[x] = from[x] | 0xFF000000u;
            }
            texture->UnlockRect(0);
        }
        IDirect3DSurface9* level = nullptr;
        if (surface != nullptr && SUCCEEDED(texture->GetSurfaceLevel(0, &level))) {
            const RECT place{kCanvasX, kCanvasY, kCanvasX + kEffectCanvasWidth, kCanvasY + kEffectCanvasHeight};
            // The destination rectangle has the canvas's size, the same as the render target, so
            // no filtering is needed.
            D3DXLoadSurfaceFromSurface(level, nullptr, &place, surface, nullptr, nullptr, D3DX_FILTER_NONE, 0);
            level->Release();
        }
        saved = SUCCEEDED(D3DXSaveTextureToFileW(path.c_str(), D3DXIFF_PNG, texture, nullptr));
        texture->Release();
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return saved;
}

}  // namespace

// Draws one preview frame into an off-screen target on the shared device, reads it back and paints
// it onto the canvas with GDI. The device state of the main view is saved first and restored
// afterwards.
void EditorApp::RenderEffectEditorPreview() {
    EffectEditorState& state = EffectEditor;
    if (Device == nullptr || state.window == nullptr || state.canvas == nullptr || state.previewEffect == nullptr) {
        return;
    }
    const bool visible = IsWindowVisible(state.window) != FALSE;
    // While the window is hidden outside capture mode, nothing runs, not even the clock. On
    // return, the first frame's time step is limited by the 0.1 s clamp.
    if (!visible && !IsCaptureMode()) return;
    // The target, read-back and depth surfaces are made once and kept. After a failure,
    // ReleaseEffectEditorPreview is called, and the next call starts again from whichever surface
    // is null.
    if (state.previewSurface == nullptr &&
        FAILED(Device->CreateRenderTarget(kEffectCanvasWidth, kEffectCanvasHeight, D3DFMT_X8R8G8B8,
                                          D3DMULTISAMPLE_NONE, 0, FALSE, &state.previewSurface, nullptr))) {
        state.previewSurface = nullptr;
        return;
    }
    if (state.previewReadback == nullptr &&
        FAILED(Device->CreateOffscreenPlainSurface(kEffectCanvasWidth, kEffectCanvasHeight, D3DFMT_X8R8G8B8,
                                                   D3DPOOL_SYSTEMMEM, &state.previewReadback, nullptr))) {
        state.previewReadback = nullptr;
        ReleaseEffectEditorPreview();
        return;
    }
    if (state.previewDepth == nullptr &&
        FAILED(Device->CreateDepthStencilSurface(kEffectCanvasWidth, kEffectCanvasHeight, D3DFMT_D24S8,
                                                 D3DMULTISAMPLE_NONE, 0, TRUE, &state.previewDepth, nullptr))) {
        state.previewDepth = nullptr;
        ReleaseEffectEditorPreview();
        return;
    }

    D3DVIEWPORT9 savedViewport{};
    Device->GetViewport(&savedViewport);
    IDirect3DSurface9* savedTarget = nullptr;
    IDirect3DSurface9* savedDepth = nullptr;
    // GetRenderTarget and GetDepthStencilSurface add a reference, and ReleaseInterface drops it
    // after the restore.
    Device->GetRenderTarget(0, &savedTarget);
    Device->GetDepthStencilSurface(&savedDepth);
    IDirect3DStateBlock9* states = nullptr;
    Device->CreateStateBlock(D3DSBT_ALL, &states);
    bool drawn = false;
    // Drawing happens only when a state block exists, so every render state changed below can be
    // put back.
    if (states != nullptr) {
        Device->SetRenderTarget(0, state.previewSurface);
        Device->SetDepthStencilSurface(state.previewDepth);
        const D3DVIEWPORT9 viewport{0, 0, kEffectCanvasWidth, kEffectCanvasHeight, 0.0f, 1.0f};
        Device->SetViewport(&viewport);
        Device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
        Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        Device->SetRenderState(D3DRS_ZENABLE, TRUE);
        Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        // Clearing to kPreviewBackground is what FrameFromPixels relies on to tell content from
        // background.
        Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kPreviewBackground, 1.0f, 0);

        // At most 0.1 s a frame: a slow frame does not jump the animation, a pause does not either.
        const std::int64_t now = SteadyNanoseconds();
        if (!state.paused) {
            // A 0.25 s gap between frames advances the clock by 0.1 s. While paused, the sample
            // still moves forward, so unpausing adds no jump.
            const float dt = static_cast<float>(static_cast<double>(now - state.lastClockSample) / 1e9);
            state.previewClock += std::clamp(dt, 0.0f, 0.1f);
        }
        state.lastClockSample = now;

        // The default previewDistance of 900 at zoom 0.85 gives 765 units.
        const float distance = state.previewDistance * state.previewZoom;
        // The eye lies on a sphere around the target. Yaw 0 with pitch 0 puts it at the target
        // plus (0, 0, distance).
        const D3DXVECTOR3 eye = state.previewTarget +
                                distance * D3DXVECTOR3(-std::sin(state.previewYaw) * std::cos(state.previewPitch),
                                                       std::sin(state.previewPitch),
                                                       std::cos(state.previewYaw) * std::cos(state.previewPitch));
        const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtRH(&view, &eye, &state.previewTarget, &up);
        // The 45° field of view must match the tan(π/8) used in FrameEffectBounds, or framing
        // would move the camera by the wrong amount.
        D3DXMatrixPerspectiveFovRH(&projection, kPi / 4.0f, static_cast<float>(kEffectCanvasWidth) / kEffectCanvasHeight,
                                   1.0f, 200000.0f);
        Device->SetTransform(D3DTS_VIEW, &view);
        Device->SetTransform(D3DTS_PROJECTION, &projection);
        if (SUCCEEDED(Device->BeginScene())) {
            state.previewEffect->DrawAt(Device, view, D3DXVECTOR3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f,
                                        state.previewClock, 0, false);
            Device->EndScene();
        }
        D3DLOCKED_RECT locked{};
        // GetRenderTargetData copies the target into the system-memory surface, which can then be
        // locked for the CPU.
        if (SUCCEEDED(Device->GetRenderTargetData(state.previewSurface, state.previewReadback)) &&
            SUCCEEDED(state.previewReadback->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            // Framed from this frame's pixels and view matrix, with the new camera showing from
            // the next frame. Load sets three such passes, and each one corrects what is left over
            // from the last.
            if (state.framingCountdown > 0) {
                --state.framingCountdown;
                FrameFromPixels(locked, view, distance, state);
            }
            KeepPreviewPicture(locked, state);
            state.previewReadback->UnlockRect();
            drawn = true;
        }
        if (IsCaptureMode() && CaptureFrameCounter == kPreviewCaptureFrame) {
            SaveEffectEditorCapture(Device, state.window, state.previewSurface,
                                    CapturePath + L".effect-editor.png");
        }
    }
    // The saved target is set back only when one was returned, because render target 0 cannot be
    // set to null. The depth surface may be restored as null.
    if (savedTarget != nullptr) Device->SetRenderTarget(0, savedTarget);
    Device->SetDepthStencilSurface(savedDepth);
    if (states != nullptr) {
        states->Apply();
        states->Release();
    }
    Device->SetViewport(&savedViewport);
    ReleaseInterface(savedTarget);
    ReleaseInterface(savedDepth);
    // The canvas is repainted only for a visible window and a successful read-back. In hidden
    // capture mode, the picture is still kept for SaveEffectEditorCapture.
    if (visible && drawn && state.previewPicture != nullptr) {
        HDC dc = GetDC(state.canvas);
        if (dc != nullptr) {
            PaintPreviewPicture(state, dc);
            ReleaseDC(state.canvas, dc);
        }
    }
}

}  // namespace qor
