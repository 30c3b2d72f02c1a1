// The effect editor's commands, its refresh, the HSV palette and the sliders that jump to
// the click.

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/OutputFiles.h"
#include "core/Translation.h"
#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"
#include "editor/effects/EffectEditorWindow.h"
#include "editor/ui/DialogItemText.h"
#include "editor/ui/ThemedControls.h"

namespace qor {

namespace {

// Colours for the custom painting below; kFrame serves both as the palette outline and as the
// empty part of the slider track, and kInner is the palette's background outside its 3-pixel
// margin.
constexpr COLORREF kFrame = RGB(55, 67, 82);
constexpr COLORREF kInner = RGB(23, 32, 38);
constexpr COLORREF kSliderFill = RGB(19, 112, 91);
constexpr COLORREF kSliderKnob = RGB(31, 207, 157);
constexpr COLORREF kFocusFrame = RGB(142, 156, 174);
// Upper bound for the palette hue in painting, picking and arrow-key steps, so a hue of exactly
// 1.0 never reaches HsvToRgb from these controls.
constexpr float kHueMax = 0.99999f;

// Reads the EditorApp pointer that EffectPaletteProc stores at WM_NCCREATE; messages that arrive
// before that see null.
EditorApp* AppOf(HWND window) { return reinterpret_cast<EditorApp*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// A brush is created and deleted on every call, so callers hold no GDI objects between fills.
void FillSolid(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    const RECT rect{left, top, right, bottom};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Packs clamped 0..1 components as 0xAARRGGBB with full alpha, truncating each byte; for example
// (1, 0.5, 0) gives 255, 127 and 0, which is 0xFFFF7F00.
std::uint32_t Opaque(float red, float green, float blue) {
    auto byte = [](float c) { return static_cast<std::uint32_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f); };
    return 0xFF000000u | (byte(red) << 16) | (byte(green) << 8) | byte(blue);
}

// The colour moved along after a pick or an arrow key.
void ApplyPaletteColour(EditorApp& app) {
    // Converts the palette's HSV into the adjustment's RGB and turns the colour override on; the
    // refresh then rebuilds the preview and derives HSV back from the new RGB.
    EffectEditorState& state = app.EffectEditor;
    HsvToRgb(state.paletteHue, state.paletteSaturation, state.paletteValue, state.adjustment.red,
             state.adjustment.green, state.adjustment.blue);
    state.adjustment.colorOverride = true;
    // Marks unsaved changes only when an effect is loaded; with no source path the flag is cleared
    // instead.
    state.dirty = !state.document.sourcePath.empty();
    app.RefreshEffectEditor();
}

// Paints one of three controls, chosen by control id: the hue/saturation field, the value bar, or
// any other id, such as the swatch, filled with the current adjustment colour. Pixels go into a
// CPU buffer that is blitted in one call.
void PaintPalette(HWND window, HDC dc, const EditorApp& app) {
    const EffectEditorState& state = app.EffectEditor;
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, ThemedDialogBrush());
    const int width = client.right, height = client.bottom;
    if (width <= 0 || height <= 0) return;
    const int id = GetDlgCtrlID(window);
    // Fills the buffer with kInner. A COLORREF holds red in its low byte, while a 32-bit DIB pixel
    // holds blue there, so the red and blue bytes are swapped.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                      0xFF000000u | kInner >> 16 | (kInner & 0xFF00) | (kInner & 0xFF) << 16);
    // The inner area runs from pixel 3 to size-4 inclusive, so j-3 spans 0..width-7 and the
    // fraction runs 0..1; with width 107, j=3 gives 0 and j=103 gives 1. The max with 1 keeps
    // division defined for controls narrower than 8 pixels.
    const float across = static_cast<float>(std::max(width - 7, 1));
    const float down = static_cast<float>(std::max(height - 7, 1));
    for (int i = 3; i <= height - 4; ++i) {
        for (int j = 3; j <= width - 4; ++j) {
            float r = state.adjustment.red, g = state.adjustment.green, b = state.adjustment.blue;
            // Hue grows to the right and saturation falls from 1 at the top, both at the current
            // value; on the value bar only the row matters, at the current hue and saturation.
            if (id == kEffectHueField) {
                HsvToRgb(std::min(static_cast<float>(j - 3) / across, kHueMax), 1.0f - static_cast<float>(i - 3) / down,
                         state.paletteValue, r, g, b);
            } else if (id == kEffectValueBar) {
                HsvToRgb(state.paletteHue, state.paletteSaturation, 1.0f - static_cast<float>(i - 3) / down, r, g, b);
            }
            pixels[static_cast<std::size_t>(i) * static_cast<std::size_t>(width) + static_cast<std::size_t>(j)] =
                Opaque(r, g, b);
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, matching the buffer's row-0-at-top indexing.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    HBRUSH frame = CreateSolidBrush(kFrame);
    FrameRect(dc, &client, frame);
    DeleteObject(frame);
    // A null brush makes the ellipse draw only its outline, so the field stays visible inside the
    // marker.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    if (id == kEffectHueField) {
        // The marker uses the same width-7 span as picking, so it lands where the click was; with
        // width 107 and hue 0.5, x is 50 and the ellipse spans 48..59, centred near pixel 53.
        const int x = static_cast<int>(static_cast<float>(width - 7) * state.paletteHue);
        const int y = static_cast<int>((1.0f - state.paletteSaturation) * static_cast<float>(height - 7));
        // A thick black ring with a thin white ring on top keeps the marker visible over both
        // light and dark colours.
        for (const auto& [colour, thickness] : {std::pair<COLORREF, int>{RGB(0, 0, 0), 3}, {RGB(255, 255, 255), 1}}) {
            HPEN pen = CreatePen(PS_SOLID, thickness, colour);
            HGDIOBJ oldPen = SelectObject(dc, pen);
            Ellipse(dc, x - 2, y - 2, x + 9, y + 9);
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        }
    } else if (id == kEffectValueBar) {
        // The +3 is the margin, so value 1 draws the line at the top of the inner area and value 0
        // at height-4.
        const int y = static_cast<int>((1.0f - state.paletteValue) * static_cast<float>(height - 7)) + 3;
        HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        MoveToEx(dc, 1, y, nullptr);
        LineTo(dc, width - 1, y);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    SelectObject(dc, oldBrush);
}

// Inverse of the painting mapping; clamping keeps a drag outside the control, with capture, at the
// edge. With width 107, x=53 gives hue (53-3)/100 = 0.5.
void PickPalette(HWND window, EditorApp& app, int x, int y) {
    EffectEditorState& state = app.EffectEditor;
    RECT client{};
    GetClientRect(window, &client);
    const float across = static_cast<float>(std::max(static_cast<int>(client.right) - 7, 1));
    const float down = static_cast<float>(std::max(static_cast<int>(client.bottom) - 7, 1));
    const float row = std::clamp(static_cast<float>(y - 3) / down, 0.0f, 1.0f);
    if (GetDlgCtrlID(window) == kEffectHueField) {
        state.paletteHue = std::clamp(static_cast<float>(x - 3) / across, 0.0f, kHueMax);
        state.paletteSaturation = 1.0f - row;
        // Picking on black would show nothing of the chosen hue.
        if (state.paletteValue == 0.0f) state.paletteValue = 1.0f;
    } else {
        // Only the value bar reaches this branch, because the swatch never takes mouse input.
        state.paletteValue = 1.0f - row;
    }
    ApplyPaletteColour(app);
}

// Returns false for non-arrow keys so the caller passes them on. Hue steps by 0.01 and saturation
// and value by 0.02. Left and right on the value bar change nothing but still return true, so the
// caller applies the colour.
bool PaletteKey(EffectEditorState& state, int id, WPARAM key) {
    if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN) return false;
    if (id == kEffectHueField) {
        if (key == VK_LEFT) state.paletteHue = std::max(state.paletteHue - 0.01f, 0.0f);
        if (key == VK_RIGHT) state.paletteHue = std::min(state.paletteHue + 0.01f, kHueMax);
        if (key == VK_UP) state.paletteSaturation = std::min(state.paletteSaturation + 0.02f, 1.0f);
        if (key == VK_DOWN) state.paletteSaturation = std::max(state.paletteSaturation - 0.02f, 0.0f);
    } else {
        if (key == VK_UP) state.paletteValue = std::min(state.paletteValue + 0.02f, 1.0f);
        if (key == VK_DOWN) state.paletteValue = std::max(state.paletteValue - 0.02f, 0.0f);
    }
    return true;
}

// Draws the track, the filled part and the knob itself, with 8-pixel margins and width-16 pixels
// of travel. A range maximum of 0 or 1 is treated as 1 so the division is defined; with maximum
// 200, width 216 and position 100, p is 100 and the knob spans 103..113.
void PaintSlider(HWND slider, HDC dc) {
    RECT client{};
    GetClientRect(slider, &client);
    FillRect(dc, &client, ThemedDialogBrush());
    const int width = client.right;
    const int mid = client.bottom / 2;
    int maximum = static_cast<int>(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0));
    if (maximum < 2) maximum = 1;
    const int position = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
    const int p = position * (width - 16) / maximum;
    FillSolid(dc, 8, mid - 3, width - 8, mid + 3, kFrame);
    FillSolid(dc, 8, mid - 3, p + 8, mid + 3, kSliderFill);
    FillSolid(dc, p + 3, mid - 8, p + 13, mid + 8, kSliderKnob);
    // The dotted focus frame depends on focus, which is why the subclass repaints on WM_SETFOCUS
    // and WM_KILLFOCUS.
    if (GetFocus() == slider) {
        HPEN pen = CreatePen(PS_DOT, 1, kFocusFrame);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, 1, 1, width - 1, client.bottom - 1);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
}

// Inverse of PaintSlider's mapping: with width 216 and maximum 200, x=108 gives 100. Clicks left
// of the track come out negative and clamp to 0. The WM_HSCROLL with TB_THUMBTRACK hands the
// parent the same notification a dragged thumb would.
void JumpSlider(HWND slider, int x) {
    RECT client{};
    GetClientRect(slider, &client);
    const int maximum = static_cast<int>(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0));
    const int position = std::clamp(maximum * (x - 8) / std::max(static_cast<int>(client.right) - 16, 1), 0, maximum);
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    SendMessageW(GetParent(slider), WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), reinterpret_cast<LPARAM>(slider));
}

}  // namespace

// Window procedure for the hue field, value bar and swatch; the EditorApp pointer comes in as the
// creation parameter.
LRESULT CALLBACK EffectPaletteProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    EditorApp* app = AppOf(window);
    if (app == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    const int id = GetDlgCtrlID(window);
    // The swatch is display-only, and disabled palette controls ignore the mouse;
    // RefreshEffectEditor disables the field and bar until an effect is loaded.
    const bool takesInput = id != kEffectSwatch && IsWindowEnabled(window);
    // Coordinates are read as signed shorts, so positions left of or above the control during
    // capture stay negative and PickPalette clamps them.
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(window, &paint);
            PaintPalette(window, dc, *app);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            PaintPalette(window, reinterpret_cast<HDC>(wParam), *app);
            return 0;
        // Painting covers the whole client area, so skipping the erase avoids flicker.
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONDOWN:
            if (!takesInput) return 0;
            // Capture keeps WM_MOUSEMOVE coming while dragging outside the control, so picking
            // continues until the button is released.
            SetFocus(window);
            SetCapture(window);
            PickPalette(window, *app, x, y);
            return 0;
        case WM_MOUSEMOVE:
            if (takesInput && GetCapture() == window) PickPalette(window, *app, x, y);
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == window) ReleaseCapture();
            return 0;
        case WM_KEYDOWN:
            // Keys the palette does not handle, and every key on the swatch, fall through to
            // DefWindowProcW.
            if (id == kEffectSwatch || !PaletteKey(app->EffectEditor, id, wParam)) break;
            ApplyPaletteColour(*app);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Replaces the trackbar's painting and mouse handling; the keyboard stays with the default
// trackbar, whose position changes still repaint through the TBM_SETPOS case.
LRESULT CALLBACK EffectSliderSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                          DWORD_PTR) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(window, &paint);
            PaintSlider(window, dc);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            PaintSlider(window, reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONDOWN:
            SetFocus(window);
            SetCapture(window);
            // A click moves straight to the clicked position instead of paging toward it.
            JumpSlider(window, static_cast<short>(LOWORD(lParam)));
            return 0;
        case WM_MOUSEMOVE:
            if (GetCapture() != window) break;
            JumpSlider(window, static_cast<short>(LOWORD(lParam)));
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == window) ReleaseCapture();
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        // The default handling runs first, then a repaint, because PaintSlider reads the position
        // and the focus state.
        case TBM_SETPOS: {
            const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
            InvalidateRect(window, nullptr, FALSE);
            return result;
        }
        case WM_NCDESTROY:
            // Removing the subclass on the last message lets the window go away without this
            // procedure still attached.
            RemoveWindowSubclass(window, EffectSliderSubclassProc, id);
            break;
        default:
            break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// ---- Commands ----

namespace {

// The filter's tail: NUL, pattern, NUL, NUL. It is appended with an explicit count of 8 because
// length from a C string would stop at the first embedded NUL.
constexpr const wchar_t* kEffectFilter = L"\0*.mse\0\0";

// "Metin2-Effekt (*.mse)\0*.mse\0\0", the display name translated.
std::wstring EffectFileFilter() {
    std::wstring filter = Translate(L"Metin2-Effekt (*.mse)");
    filter.append(kEffectFilter, 8);
    return filter;
}

void SetStatus(HWND window, const std::wstring& text) { SetDlgItemTextTranslated(window, kEffectStatus, text.c_str()); }

// Unlike the palette path, this marks unsaved changes whether or not an effect is loaded.
void Changed(EditorApp& app) {
    app.EffectEditor.dirty = true;
    app.RefreshEffectEditor();
}

// Resets the camera angles and zoom, then aims at the effect's scaled bounds centre. Preview y
// takes the height scale s[2] and z takes s[1]. Distance is 3.1 times the display radius but at
// least 30; a radius of 20 gives 62.
void FrameEffect(EffectEditorState& state) {
    state.framingCountdown = 3;
    state.previewYaw = 0.4f;
    state.previewPitch = -0.18f;
    state.previewZoom = 1.0f;
    if (state.previewEffect == nullptr) return;
    const std::array<float, 3> scales = state.adjustment.AxisScales();
    const D3DXVECTOR3& centre = state.previewEffect->boundsCentre;
    state.previewTarget = D3DXVECTOR3(centre.x * scales[0], centre.y * scales[2], centre.z * scales[1]);
    state.previewDistance = std::max(30.0f, 3.1f * state.previewEffect->DisplayRadius());
}

// In place asks for confirmation and writes over the source path. Otherwise it proposes stem plus
// "_edited.mse" in the same folder (fire.mse becomes fire_edited.mse), and the user may pick
// another name.
void SaveEffect(EditorApp& app, bool inPlace) {
    EffectEditorState& state = app.EffectEditor;
    const std::filesystem::path source(state.document.sourcePath);
    std::wstring target;
    if (inPlace) {
        if (app.AskUserUnlessCapture(
                L"Geladene MSE mit diesen \u00c4nderungen \u00fcberschreiben? Es wird vorher ein Backup angelegt.",
                L"Effekt speichern", MB_YESNO | MB_ICONQUESTION, IDYES, IDYES, state.window) != IDYES) {
            return;
        }
        target = state.document.sourcePath;
    } else {
        target = (source.parent_path() / (source.stem().wstring() + L"_edited.mse")).wstring();
        const std::wstring filter = EffectFileFilter();
        if (!app.ChooseFile(state.window, true, filter.c_str(), L"mse", source.parent_path().wstring(), target)) return;
    }
    std::wstring message;
    const bool saved = app.SaveEffectFromEditor(target, message);
    // The status line shows the save message on success and failure alike; failure also raises an
    // error box.
    if (state.window != nullptr) SetStatus(state.window, message);
    if (!saved) app.AskUser(message, L"Effekt speichern", MB_OK | MB_ICONERROR, IDOK, state.window);
}

void LoadEffectCommand(EditorApp& app) {
    EffectEditorState& state = app.EffectEditor;
    // Only unsaved changes need confirmation before another file replaces them.
    if (state.dirty &&
        app.AskUserUnlessCapture(L"Aktuelle ungespeicherte Effekt\u00e4nderungen verwerfen?", L"MSE laden",
                                 MB_YESNO | MB_ICONQUESTION, IDYES, IDYES, state.window) != IDYES) {
        return;
    }
    std::wstring path;
    const std::wstring filter = EffectFileFilter();
    // The open dialog starts in the map root.
    if (!app.ChooseFile(state.window, false, filter.c_str(), nullptr, app.MapRoot, path)) return;
    std::wstring message;
    if (!app.LoadEffectIntoEditor(path, message)) {
        app.AskUser(message, L"MSE laden", MB_OK | MB_ICONWARNING, IDOK, state.window);
    }
}

void HexCommand(EditorApp& app, int notification) {
    EffectEditorState& state = app.EffectEditor;
    // Runs on every edit and on focus loss; text that does not parse while typing leaves the
    // colour as it is.
    if (notification != EN_CHANGE && notification != EN_KILLFOCUS) return;
    float red = 0.0f, green = 0.0f, blue = 0.0f;
    if (ParseHexColour(GetDialogItemText(state.window, kEffectHex), red, green, blue)) {
        state.adjustment.red = red, state.adjustment.green = green, state.adjustment.blue = blue;
        state.adjustment.colorOverride = true;
        state.dirty = !state.document.sourcePath.empty();
        app.RefreshEffectEditor();
        // The refresh rewrote the field's text, so the caret is put back at offset 7 and typing
        // can go on.
        SendDlgItemMessageW(state.window, kEffectHex, EM_SETSEL, 7, 7);
    } else if (notification == EN_KILLFOCUS) {
        // Invalid text left behind on focus loss is replaced by the current colour.
        app.RefreshEffectEditor();
    }
}

// Validates the name, then edits a copy and writes the file before touching state.presets, so a
// failed write leaves both the list and the combo unchanged.
void SavePreset(EditorApp& app) {
    EffectEditorState& state = app.EffectEditor;
    const std::wstring name = GetDialogItemText(state.window, kEffectPresetName);
    if (!IsValidEffectPresetName(name)) {
        SetStatus(state.window, L"Presetname: 1\u201364 Zeichen, ohne Zeilenumbr\u00fcche.");
        return;
    }
    std::vector<EffectColorPreset> presets = state.presets;
    PutEffectColorPreset(presets, name, state.adjustment.red, state.adjustment.green, state.adjustment.blue);
    std::wstring message;
    if (!SafeWriteFile(state.presetsPath, FormatEffectColorPresets(presets), message)) {
        SetStatus(state.window, message);
        return;
    }
    state.presets = std::move(presets);
    HWND list = GetDlgItem(state.window, kEffectPresetList);
    // FillingControls stops the combo messages sent below from reaching OnEffectEditorCommand. The
    // saved name is selected again, or index 0 if it is not found.
    app.FillingControls = true;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    int selected = 0;
    for (std::size_t index = 0; index < state.presets.size(); ++index) {
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(state.presets[index].name.c_str()));
        if (state.presets[index].name == name) selected = static_cast<int>(index);
    }
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    app.FillingControls = false;
    SetStatus(state.window, L"Farbpreset gespeichert \u00b7 beim n\u00e4chsten Start verf\u00fcgbar.");
}

}  // namespace

// Returns while FillingControls is set, so controls updated by the code itself do not feed back
// into the state. Sliders, the axis combo and the hex field are handled for any notification;
// every other control only on BN_CLICKED.
void EditorApp::OnEffectEditorCommand(int controlId, int notification) {
    EffectEditorState& state = EffectEditor;
    if (state.window == nullptr || FillingControls) return;
    const bool loaded = !state.document.sourcePath.empty();
    const bool click = notification == BN_CLICKED;
    switch (controlId) {
        case kEffectSizeSlider:
        case kEffectWidthSlider:
        case kEffectLengthSlider: {
            const int position = static_cast<int>(SendDlgItemMessageW(state.window, controlId, TBM_GETPOS, 0, 0));
            // EffectSliderFactor turns the slider position into the scale factor stored in the
            // adjustment.
            const float factor = EffectSliderFactor(position);
            if (controlId == kEffectSizeSlider) state.adjustment.size = factor;
            if (controlId == kEffectWidthSlider) state.adjustment.width = factor;
            if (controlId == kEffectLengthSlider) state.adjustment.length = factor;
            Changed(*this);
            return;
        }
        case kEffectLongAxis:
            if (notification != CBN_SELCHANGE) return;
            // Clamping to 0..2 also turns CB_ERR (-1) into axis 0.
            state.adjustment.longAxis =
                std::clamp(static_cast<int>(SendDlgItemMessageW(state.window, controlId, CB_GETCURSEL, 0, 0)), 0, 2);
            Changed(*this);
            return;
        case kEffectHex:
            HexCommand(*this, notification);
            return;
        default:
            break;
    }
    if (!click) return;
    switch (controlId) {
        case kEffectLoad:
            LoadEffectCommand(*this);
            break;
        case kEffectSaveAs:
        case kEffectSave:
            // Both save commands do nothing until an effect is loaded.
            if (loaded) SaveEffect(*this, controlId == kEffectSave);
            break;
        case kEffectPause:
            state.paused = SendDlgItemMessageW(state.window, kEffectPause, BM_GETCHECK, 0, 0) == BST_CHECKED;
            break;
        case kEffectRestart:
            // Restart only zeroes the preview clock.
            state.previewClock = 0.0f;
            break;
        case kEffectFrame:
            FrameEffect(state);
            break;
        case kEffectShapeReset:
            // Puts back identity scales and axis 2, the axis AxisScales falls back to.
            state.adjustment.size = state.adjustment.width = state.adjustment.length = 1.0f;
            state.adjustment.longAxis = 2;
            Changed(*this);
            break;
        case kEffectColourOff:
            state.adjustment.colorOverride = false;
            Changed(*this);
            break;
        case kEffectColourDialog: {
            // Truncates each 0..1 component to a byte for the common colour dialog; the result is
            // divided back by 255.
            auto byte = [](float c) { return static_cast<BYTE>(std::clamp(c, 0.0f, 1.0f) * 255.0f); };
            COLORREF colour = RGB(byte(state.adjustment.red), byte(state.adjustment.green), byte(state.adjustment.blue));
            if (!ChooseColour(colour, state.window)) break;
            state.adjustment.red = GetRValue(colour) / 255.0f;
            state.adjustment.green = GetGValue(colour) / 255.0f;
            state.adjustment.blue = GetBValue(colour) / 255.0f;
            state.adjustment.colorOverride = true;
            Changed(*this);
            break;
        }
        case kEffectPresetSave:
            SavePreset(*this);
            break;
        case kEffectPresetApply: {
            const LRESULT selected = SendDlgItemMessageW(state.window, kEffectPresetList, CB_GETCURSEL, 0, 0);
            // Rejects CB_ERR (-1) and any index past the presets vector.
            if (selected < 0 || selected >= static_cast<LRESULT>(state.presets.size())) break;
            const EffectColorPreset& preset = state.presets[static_cast<std::size_t>(selected)];
            state.adjustment.red = preset.red, state.adjustment.green = preset.green, state.adjustment.blue = preset.blue;
            state.adjustment.colorOverride = true;
            Changed(*this);
            break;
        }
        default:
            break;
    }
}

// Pushes the adjustment into the preview effect, which rebuilds its adjusted particle copies, then
// mirrors the whole state into the controls. FillingControls is set while doing so, so the
// EN_CHANGE and slider messages this causes are ignored.
void EditorApp::RefreshEffectEditor() {
    EffectEditorState& state = EffectEditor;
    if (state.previewEffect != nullptr) state.previewEffect->SetAdjustment(state.adjustment);
    HWND window = state.window;
    if (window == nullptr) return;
    FillingControls = true;
    const EffectAdjustment& adjustment = state.adjustment;
    SendDlgItemMessageW(window, kEffectLongAxis, CB_SETCURSEL, static_cast<WPARAM>(adjustment.longAxis), 0);
    SendDlgItemMessageW(window, kEffectPause, BM_SETCHECK, state.paused ? BST_CHECKED : BST_UNCHECKED, 0);
    const float factors[] = {adjustment.size, adjustment.width, adjustment.length};
    for (int row = 0; row < 3; ++row) {
        // Relies on the width and length sliders and their labels having the ids right after
        // kEffectSizeSlider and kEffectSizeValue, in the same order as factors.
        SendDlgItemMessageW(window, kEffectSizeSlider + row, TBM_SETPOS, TRUE, EffectSliderPosition(factors[row]));
        SetDlgItemTextTranslated(window, kEffectSizeValue + row, EffectPercentLabel(factors[row]).c_str());
    }
    // The palette HSV is derived again from RGB here, so after a pick, key or hex entry the HSV
    // values have been through an RGB round trip.
    RgbToHsv(adjustment.red, adjustment.green, adjustment.blue, state.paletteHue, state.paletteSaturation,
             state.paletteValue);
    // These controls paint from the colour state, so they are repainted now without erasing.
    for (int id : {kEffectHueField, kEffectValueBar, kEffectSwatch}) InvalidateRect(GetDlgItem(window, id), nullptr, FALSE);
    SetDlgItemTextW(window, kEffectHex, FormatHexColour(adjustment.red, adjustment.green, adjustment.blue).c_str());
    SetDlgItemTextTranslated(window, kEffectColourState,
                             adjustment.colorOverride ? L"Farbe gesetzt \u00b7 Alpha bleibt erhalten" : L"Originalfarben");
    const bool loaded = !state.document.sourcePath.empty();
    if (loaded) {
        std::wstring line = std::filesystem::path(state.document.sourcePath).filename().wstring();
        // The trailing asterisk marks unsaved changes; the file name is set verbatim and not
        // translated.
        if (state.dirty) line += L"  *";
        SetDlgItemTextVerbatim(window, kEffectFileLine, line.c_str());
    } else {
        SetDlgItemTextTranslated(window, kEffectFileLine, L"Noch keine MSE geladen");
    }
    // Editing controls are enabled only while an effect is loaded; Load and the preview controls
    // stay enabled.
    for (int id : {kEffectSaveAs, kEffectSave, kEffectSizeSlider, kEffectWidthSlider, kEffectLengthSlider,
                   kEffectHueField, kEffectValueBar, kEffectHex, kEffectShapeReset, kEffectColourOff,
                   kEffectColourDialog}) {
        EnableWindow(GetDlgItem(window, id), loaded ? TRUE : FALSE);
    }
    FillingControls = false;
}

}  // namespace qor
