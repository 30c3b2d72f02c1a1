// The effect editor window in the test process: opening with the library's effect, its
// controls, the canvas camera, commands, palette and sliders, presets, closing and the
// capture picture.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <d3dx9.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/WideText.h"
#include "demo/DemoAssetRoot.h"
#include "editor/effects/EffectEditorWindow.h"
#include "tests/editor/view/MapViewJobFixture.h"
#include "tests/support/LanguageScope.h"
#include "tests/support/ScreenShot.h"

namespace qor {
namespace {

// Drives the real effect editor window inside the test process through messages, on top of the
// map-view fixture's device and folder. The fixture routes the yes/no question, the clock and the
// presets path to members. A test therefore scripts the answer, reads the questions asked, steps
// time by hand and writes presets only into its own folder. SelectDemoEffect has to run before
// OpenEffectEditor whenever a test needs a loaded effect. Controls are reached by id, and clicks
// and WM_COMMAND notifications are sent to them directly, so state can be checked right after each
// call; the German language scope fixes the compared texts.
class EffectEditorWindow : public test::MapViewJob {
protected:
    void SetUp() override {
        test::MapViewJob::SetUp();
        app_->JobPath = folder_ / L"unused.job";
        // Every question is recorded, and the member answer is returned for it; answer starts as
        // IDNO.
        app_->AskUserSeam = [this](const std::wstring& text, const wchar_t*, UINT) {
            questions.push_back(text);
            return answer;
        };
        // The editor's clock reads now, so each test decides how much time a rendered frame
        // covers.
        app_->ClockSeam = [this] { return now; };
        // Presets are written into the test folder; the file does not exist until a preset is
        // saved.
        app_->EffectEditor.presetsPath = folder_ / L"DivozeEffectColors.ini";
    }
    void TearDown() override {
        // The window is destroyed and the preview released before the base fixture's own teardown
        // runs.
        if (app_->EffectEditor.window != nullptr) DestroyWindow(app_->EffectEditor.window);
        app_->EffectEditor.window = nullptr;
        app_->ReleaseEffectEditorPreview();
        test::MapViewJob::TearDown();
    }
    // The demo root with its campfire selected in the library.
    void SelectDemoEffect() {
        const std::wstring root = folder_ / L"assets";
        std::wstring message;
        ASSERT_TRUE(WriteDemoAssetRoot(root, message)) << WideToUtf8(message);
        app_->MapRoot = root;
        ASSERT_TRUE(app_->Catalogue.Load(root, folder_ / L"DivozeFavorites.txt", message, false));
        // The loop keeps the last catalogue entry with an .mse model, and the assert then checks
        // that one was found.
        for (std::size_t i = 0; i < app_->Catalogue.entries.size(); ++i) {
            if (LowerExtension(app_->Catalogue.entries[i].modelPath) == L".mse") {
                app_->SelectedObjectRow = static_cast<int>(i);
            }
        }
        ASSERT_GE(app_->SelectedObjectRow, 0);
    }
    HWND Item(int id) const { return GetDlgItem(app_->EffectEditor.window, id); }
    std::wstring Text(int id) const {
        // Text longer than 255 characters is cut off.
        wchar_t text[256] = {};
        GetWindowTextW(Item(id), text, 256);
        return text;
    }
    void Click(HWND control, int x, int y) {
        // A press and a release at the same point reach the control as one click.
        SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    void Command(int id, int code) {
        // The notification carries the control's handle in lParam, as a message from a child
        // control would.
        SendMessageW(app_->EffectEditor.window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(id)));
    }

    test::LanguageScope german{L"de"};  // the texts as the code holds them
    std::vector<std::wstring> questions;
    int answer = IDNO;
    // Tests step this value by 50'000'000 per rendered frame.
    std::int64_t now = 1'000'000'000;
};

BOOL CALLBACK CountEditorWindow(HWND window, LPARAM data) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    // Only windows of the editor's class are counted; returning TRUE keeps the enumeration going.
    if (std::wstring(name) == kEffectEditorClass) ++*reinterpret_cast<int*>(data);
    return TRUE;
}

int CountEditorWindows() {
    int count = 0;
    // Only windows of the test thread are enumerated.
    EnumThreadWindows(GetCurrentThreadId(), CountEditorWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST_F(EffectEditorWindow, CaptureRunOpensTheSelectedEffectAndWritesThePicture) {
    SelectDemoEffect();
    app_->CapturePath = folder_ / L"shot";
    // With CapturePath set, the window opens hidden, and automatic framing is scheduled for three
    // frames.
    app_->OpenEffectEditor();
    const EffectEditorState& state = app_->EffectEditor;
    ASSERT_NE(state.window, nullptr);
    EXPECT_FALSE(IsWindowVisible(state.window));  // capture mode keeps it hidden
    ASSERT_NE(state.previewEffect, nullptr);
    EXPECT_EQ(Text(kEffectStatus), L"MSE geladen \u00b7 Quelle unver\u00e4ndert.");
    EXPECT_EQ(Text(kEffectFileLine), L"demo_campfire.mse");
    EXPECT_EQ(state.framingCountdown, 3);

    // Opening again builds nothing new.
    const HWND first = state.window;
    app_->OpenEffectEditor();
    EXPECT_EQ(state.window, first);
    EXPECT_EQ(CountEditorWindows(), 1);

    // Each render counts the framing down once and advances the clock. Four frames of 50'000'000
    // ticks end the countdown and give previewClock 0.2.
    for (int frame = 0; frame < 4; ++frame) {
        now += 50'000'000;
        app_->RenderEffectEditorPreview();
    }
    EXPECT_EQ(state.framingCountdown, 0);
    EXPECT_NE(state.previewZoom, 1.0f);  // the framing looked at the pixels
    EXPECT_NEAR(state.previewClock, 0.2f, 1e-4f);
    ASSERT_NE(state.previewSurface, nullptr);

    const std::wstring png = folder_ / L"shot.effect-editor.png";
    // The picture is written at CaptureFrameCounter 6, not at 5, and is named after CapturePath
    // with .effect-editor.png.
    app_->CaptureFrameCounter = 5;
    app_->RenderEffectEditorPreview();
    EXPECT_EQ(GetFileAttributesW(png.c_str()), INVALID_FILE_ATTRIBUTES);
    app_->CaptureFrameCounter = 6;
    app_->RenderEffectEditorPreview();
    D3DXIMAGE_INFO info{};
    ASSERT_TRUE(SUCCEEDED(D3DXGetImageInfoFromFileW(png.c_str(), &info)));
    RECT client{};
    GetClientRect(state.window, &client);
    // The picture has the size of the editor's client area, so it holds the controls as well as
    // the canvas.
    EXPECT_EQ(static_cast<LONG>(info.Width), client.right);
    EXPECT_EQ(static_cast<LONG>(info.Height), client.bottom);
    IDirect3DSurface9* surface = nullptr;
    // A system-memory surface lets the test lock the saved picture and read its pixels.
    ASSERT_TRUE(SUCCEEDED(app_->Device->CreateOffscreenPlainSurface(info.Width, info.Height, D3DFMT_A8R8G8B8,
                                                                    D3DPOOL_SYSTEMMEM, &surface, nullptr)));
    ASSERT_TRUE(SUCCEEDED(D3DXLoadSurfaceFromFileW(surface, nullptr, nullptr, png.c_str(), nullptr, D3DX_FILTER_NONE,
                                                   0, nullptr)));
    D3DLOCKED_RECT locked{};
    ASSERT_TRUE(SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY)));
    auto pixel = [&](int x, int y) {
        // Pitch is in bytes, so rows are stepped through a byte pointer; the mask drops alpha
        // before colours are compared.
        return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                      static_cast<std::ptrdiff_t>(y) * locked.Pitch)[x] & 0xFFFFFFu;
    };
    // The heading label is printed too: text pixels differ from the label's background.
    int headingText = 0;
    for (int y = 18; y < 40; ++y) {
        for (int x = 16; x < 240; ++x) headingText += pixel(x, y) != pixel(16, 18) ? 1 : 0;
    }
    EXPECT_GT(headingText, 50);
    int content = 0, background = 0;
    // The region from (16, 96), 400 by 374 pixels, covers the canvas.
    for (int y = 96; y < 470; ++y) {
        for (int x = 16; x < 416; ++x) (pixel(x, y) == 0x0E141Cu ? background : content) += 1;
    }
    EXPECT_GT(content, 500);
    EXPECT_GT(background, 10000);
    EXPECT_EQ(pixel(2, 2), 0x171D26u);  // the dialog brush around the controls
    surface->UnlockRect();
    surface->Release();
}

// The preview on the screen: the canvas shows the effect the editor drew, read on the X display.
TEST_F(EffectEditorWindow, ThePreviewReachesTheScreen) {
    SelectDemoEffect();
    app_->OpenEffectEditor();
    const EffectEditorState& state = app_->EffectEditor;
    ASSERT_NE(state.window, nullptr);
    ASSERT_TRUE(IsWindowVisible(state.window));
    ASSERT_NE(state.previewEffect, nullptr);
    // The editor is moved on screen without being resized before the frames are drawn and the
    // screen is read.
    SetWindowPos(state.window, HWND_TOP, 700, 100, 0, 0, SWP_NOSIZE);
    for (int frame = 0; frame < 12; ++frame) {
        MSG message;
        // Pending messages are dispatched on every frame so painting can reach the screen between
        // renders.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        now += 50'000'000;
        app_->RenderEffectEditorPreview();
        Sleep(10);
    }
    test::ScreenShot shot;
    std::string error;
    ASSERT_TRUE(test::TakeScreenShot(shot, error)) << error;
    const RECT canvas = test::ClientRectOnScreen(state.canvas);
    ASSERT_EQ(canvas.right - canvas.left, kEffectCanvasWidth);
    // The flames are bright; the preview's background is the canvas's own dark blue.
    int bright = 0;
    for (int y = canvas.top; y < canvas.bottom; ++y) {
        for (int x = canvas.left; x < canvas.right; ++x) {
            const std::uint32_t p = shot.At(x, y);
            // A pixel counts as bright when any channel exceeds 96.
            bright += std::max({(p >> 16) & 255u, (p >> 8) & 255u, p & 255u}) > 96u ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 200);
    // At least a quarter of the canvas must still show the background colour.
    EXPECT_GT(shot.CountOf(canvas, 0x0E141Cu, 3), kEffectCanvasWidth * kEffectCanvasHeight / 4);

}

TEST_F(EffectEditorWindow, ChildrenByIdWithClassAndRectangle) {
    app_->OpenEffectEditor();
    ASSERT_NE(app_->EffectEditor.window, nullptr);
    struct Case {
        int id;
        const wchar_t* className;
        RECT rect;
    };
    // Rectangles are in the editor's client coordinates; a bottom of 0 means the bottom is not
    // checked.
    const Case cases[] = {{1401, L"Button", {438, 14, 580, 48}},
                          {1410, L"msctls_trackbar32", {570, 123, 817, 149}},
                          {1425, L"ComboBox", {16, 556, 416, 0}},
                          {1448, L"Edit", {486, 438, 596, 468}},
                          {1470, kEffectPaletteClass, {438, 342, 778, 432}},
                          {1472, kEffectPaletteClass, {832, 342, 900, 432}},
                          {1490, L"Static", {438, 592, 900, 624}}};
    for (const Case& c : cases) {
        HWND child = Item(c.id);
        ASSERT_NE(child, nullptr) << c.id;
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        EXPECT_EQ(_wcsicmp(name, c.className), 0) << c.id;
        RECT rect{};
        GetWindowRect(child, &rect);
        // Screen coordinates become the editor's client coordinates, the frame the cases are
        // written in.
        MapWindowPoints(HWND_DESKTOP, app_->EffectEditor.window, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, c.rect.left) << c.id;
        EXPECT_EQ(rect.top, c.rect.top) << c.id;
        EXPECT_EQ(rect.right, c.rect.right) << c.id;
        if (c.rect.bottom != 0) {
            EXPECT_EQ(rect.bottom, c.rect.bottom) << c.id;  // a combo box sizes itself
        }
    }
    HWND canvas = app_->EffectEditor.canvas;
    ASSERT_NE(canvas, nullptr);
    RECT client{};
    GetClientRect(canvas, &client);
    // The canvas client area is 400 by 374, the size the capture region and the framing tests rely
    // on.
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 374);
    // 1425 holds three entries with the third selected, matching longAxis 2 after a shape reset;
    // 1460 holds the six built-in presets.
    EXPECT_EQ(SendMessageW(Item(1425), CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(Item(1425), CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(Item(1460), CB_GETCOUNT, 0, 0), 6);
    EXPECT_EQ(Text(1462), L"Meine Farbe");
    EXPECT_EQ(Text(1434), L"100 %");
    // The range 0..1000 is the one EffectSliderPosition maps factors onto.
    EXPECT_EQ(SendMessageW(Item(1410), TBM_GETRANGEMAX, 0, 0), 1000);
    // The tab order follows the creation order: the canvas comes after the file name line.
    EXPECT_EQ(GetWindow(Item(1404), GW_HWNDNEXT), canvas);
    EXPECT_EQ(GetWindow(Item(1440), GW_HWNDNEXT), Item(1470));
}

TEST_F(EffectEditorWindow, WithoutAScriptTheEditingControlsAreDisabledButPresetsApply) {
    app_->OpenEffectEditor();
    // Without a loaded script the first group of controls is disabled while the second stays
    // usable.
    for (int id : {1402, 1403, 1410, 1411, 1412, 1470, 1471, 1448, 1437, 1438, 1440}) {
        EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
    }
    for (int id : {1401, 1420, 1421, 1422, 1425, 1472, 1460, 1463, 1461, 1462}) {
        EXPECT_TRUE(IsWindowEnabled(Item(id))) << id;
    }
    EXPECT_EQ(Text(kEffectFileLine), L"Noch keine MSE geladen");
    // Preset 1 is Feuer (1, 0.24, 0.06): 0.24 × 255 = 61.2 rounds to 3D and 0.06 × 255 = 15.3
    // rounds to 0F, giving #FF3D0F.
    SendMessageW(Item(1460), CB_SETCURSEL, 1, 0);
    Command(1463, BN_CLICKED);
    const EffectEditorState& state = app_->EffectEditor;
    // Applying a preset sets the colour override and marks the editor dirty even with no effect
    // loaded.
    EXPECT_TRUE(state.dirty);
    EXPECT_TRUE(state.adjustment.colorOverride);
    EXPECT_FLOAT_EQ(state.adjustment.green, 0.24f);
    EXPECT_EQ(Text(1448), L"#FF3D0F");
    EXPECT_EQ(Text(1452), L"Farbe gesetzt \u00b7 Alpha bleibt erhalten");
    // Framing without an effect only resets the camera.
    app_->EffectEditor.previewYaw = 2.0f;
    // With no effect, framing puts yaw back to 0.4 and restarts the three-frame countdown.
    Command(1422, BN_CLICKED);
    EXPECT_FLOAT_EQ(state.previewYaw, 0.4f);
    EXPECT_EQ(state.framingCountdown, 3);
}

TEST_F(EffectEditorWindow, CanvasMessagesTurnAndZoom) {
    app_->OpenEffectEditor();
    const EffectEditorState& state = app_->EffectEditor;
    HWND canvas = state.canvas;
    app_->EffectEditor.framingCountdown = 3;
    // One notch forward multiplies the zoom of 1 by 0.85 and cancels the pending automatic
    // framing.
    SendMessageW(canvas, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_FLOAT_EQ(state.previewZoom, 0.85f);
    EXPECT_EQ(state.framingCountdown, 0);
    // Forty large backward steps stop at the upper limit of 100.
    for (int i = 0; i < 40; ++i) SendMessageW(canvas, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-1200)), 0);
    EXPECT_FLOAT_EQ(state.previewZoom, 100.0f);

    SendMessageW(canvas, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 50));
    // Dragging 100 pixels right turns yaw by −0.8 from its start of 0.4, which is 0.008 per pixel.
    SendMessageW(canvas, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(150, 50));
    EXPECT_NEAR(state.previewYaw, 0.4f - 0.8f, 1e-5f);
    // A large downward drag stops pitch at 1.4.
    SendMessageW(canvas, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(150, 2000));
    EXPECT_FLOAT_EQ(state.previewPitch, 1.4f);
    SendMessageW(canvas, WM_RBUTTONUP, 0, MAKELPARAM(150, 2000));
    // Once the right button is up, moving the mouse no longer turns the camera.
    SendMessageW(canvas, WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));
    EXPECT_NEAR(state.previewYaw, -0.4f, 1e-5f);
}

TEST_F(EffectEditorWindow, SlidersHexFieldAndPalette) {
    SelectDemoEffect();
    app_->OpenEffectEditor();
    EffectEditorState& state = app_->EffectEditor;
    ASSERT_NE(state.previewEffect, nullptr);
    HWND slider = Item(1410);
    // The trackbar is 247 pixels wide (570 to 817); clicks 8 pixels from either end give the
    // extreme factors 0.05 and 8.
    Click(slider, 8, 10);
    EXPECT_FLOAT_EQ(state.adjustment.size, 0.05f);
    EXPECT_EQ(Text(1434), L"5 %");
    EXPECT_TRUE(state.dirty);
    Click(slider, 247 - 8, 10);
    EXPECT_NEAR(state.adjustment.size, 8.0f, 1e-4f);
    EXPECT_EQ(Text(1434), L"800 %");
    SendMessageW(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 10));
    SendMessageW(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-500, 10));  // dragged past the end
    SendMessageW(slider, WM_LBUTTONUP, 0, MAKELPARAM(-500, 10));
    // Dragged past the left end, the position stays at 0.
    EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 0);

    // Valid text applies the colour at once and is rewritten in upper case with '#'.
    SetWindowTextW(Item(1448), L"ff8000");
    EXPECT_TRUE(state.adjustment.colorOverride);
    EXPECT_FLOAT_EQ(state.adjustment.red, 1.0f);
    EXPECT_NEAR(state.adjustment.green, 0.502f, 0.001f);
    EXPECT_EQ(Text(1448), L"#FF8000");
    // Incomplete text stays as typed, and the colour keeps its last value.
    SetWindowTextW(Item(1448), L"#FF80");
    EXPECT_NEAR(state.adjustment.green, 0.502f, 0.001f);
    EXPECT_EQ(Text(1448), L"#FF80");
    // Losing focus rewrites the field from the current colour.
    Command(1448, EN_KILLFOCUS);
    EXPECT_EQ(Text(1448), L"#FF8000");

    // The far right of the hue field is red again, not wrapped.
    Command(1438, BN_CLICKED);
    state.adjustment.red = state.adjustment.green = state.adjustment.blue = 0.0f;
    app_->RefreshEffectEditor();
    // x = 339 is the last pixel of the 340-pixel hue field, which gives 0.99999 rather than 1.
    Click(Item(1470), 339, 3);
    EXPECT_FLOAT_EQ(state.paletteHue, 0.99999f);
    EXPECT_FLOAT_EQ(state.paletteValue, 1.0f);  // picked on black
    EXPECT_TRUE(state.adjustment.colorOverride);
    EXPECT_NEAR(state.adjustment.red, 1.0f, 1e-4f);
    Command(1438, BN_CLICKED);
    SendMessageW(Item(1471), WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_TRUE(state.adjustment.colorOverride);
    Command(1438, BN_CLICKED);
    SendMessageW(Item(1472), WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_FALSE(state.adjustment.colorOverride);

    // The long axis, the shape reset, and the applied adjustment on the preview.
    SendMessageW(Item(1425), CB_SETCURSEL, 0, 0);
    // Index 0 sets longAxis 0 and is passed on to the preview effect's own adjustment.
    Command(1425, CBN_SELCHANGE);
    EXPECT_EQ(state.adjustment.longAxis, 0);
    EXPECT_EQ(state.previewEffect->adjustment.longAxis, 0);
    // The shape reset brings longAxis back to 2 and size to 1; the file line keeps the '  *' mark
    // of unsaved changes.
    Command(1437, BN_CLICKED);
    EXPECT_EQ(state.adjustment.longAxis, 2);
    EXPECT_FLOAT_EQ(state.adjustment.size, 1.0f);
    EXPECT_EQ(Text(1404), L"demo_campfire.mse  *");
}

TEST_F(EffectEditorWindow, PresetsAreSavedThroughTheSafeWriter) {
    app_->OpenEffectEditor();
    EffectEditorState& state = app_->EffectEditor;
    state.adjustment.red = 0.5f, state.adjustment.green = 0.25f, state.adjustment.blue = 0.0f;
    // An empty name is refused with the length message, and no file is written.
    SetWindowTextW(Item(1462), L"");
    Command(1461, BN_CLICKED);
    EXPECT_EQ(Text(1490), L"Presetname: 1\u201364 Zeichen, ohne Zeilenumbr\u00fcche.");
    EXPECT_EQ(GetFileAttributesW(state.presetsPath.c_str()), INVALID_FILE_ATTRIBUTES);

    SetWindowTextW(Item(1462), L"Gold");
    // Gold already exists among the built-ins, so it is replaced at its place, index 4, and the
    // file lists all six presets in order.
    Command(1461, BN_CLICKED);
    EXPECT_EQ(Text(1490), L"Farbpreset gespeichert \u00b7 beim n\u00e4chsten Start verf\u00fcgbar.");
    EXPECT_EQ(test::ReadFileBytes(state.presetsPath),
              "T\xc3\xbcrkis\t0.119999997 0.810000002 0.620000005\r\n"
              "Feuer\t1 0.239999995 0.0599999987\r\n"
              "Eis\t0.119999997 0.649999976 1\r\n"
              "Violett\t0.660000026 0.280000001 1\r\n"
              "Gold\t0.5 0.25 0\r\n"
              "Wei\xc3\x9f\t1 1 1\r\n");
    EXPECT_EQ(SendMessageW(Item(1460), CB_GETCURSEL, 0, 0), 4);
    EXPECT_FALSE(state.dirty);  // a preset is no change of the effect

    SetWindowTextW(Item(1462), L"Neu");
    // A new name is appended as the seventh entry and selected.
    Command(1461, BN_CLICKED);
    EXPECT_EQ(SendMessageW(Item(1460), CB_GETCOUNT, 0, 0), 7);
    EXPECT_EQ(SendMessageW(Item(1460), CB_GETCURSEL, 0, 0), 6);
    const std::string bytes = test::ReadFileBytes(state.presetsPath);
    EXPECT_NE(bytes.find("\r\nNeu\t0.5 0.25 0\r\n"), std::string::npos);
}

TEST_F(EffectEditorWindow, ClosingAsksAboutChangesAndKeepsTheEffect) {
    SelectDemoEffect();
    app_->OpenEffectEditor();
    EffectEditorState& state = app_->EffectEditor;
    ASSERT_NE(state.previewEffect, nullptr);
    // A click near the left end of 1411 sets width 0.05 and marks the editor dirty.
    Click(Item(1411), 8, 10);
    ASSERT_TRUE(state.dirty);
    answer = IDNO;
    // No keeps both the window and the change; the question is asked once.
    SendMessageW(state.window, WM_CLOSE, 0, 0);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], L"Ungespeicherte Effekt\u00e4nderungen verwerfen?");
    ASSERT_NE(state.window, nullptr);
    EXPECT_FLOAT_EQ(state.adjustment.width, 0.05f);
    answer = IDYES;
    const HWND window = state.window;
    // Yes destroys the window, clears window and dirty, and puts the preview's width back to 1.
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(state.window, nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(state.dirty);
    EXPECT_FLOAT_EQ(state.previewEffect->adjustment.width, 1.0f);
    // Opened again: the effect loaded before stays, the library's is not loaded again.
    const MseEffect* effect = state.previewEffect.get();
    app_->OpenEffectEditor();
    EXPECT_EQ(state.previewEffect.get(), effect);
    // The file line has no '  *' mark, since discarding cleared dirty.
    EXPECT_EQ(Text(1404), L"demo_campfire.mse");
}

TEST_F(EffectEditorWindow, DialogsGoThroughTheirSeams) {
    SelectDemoEffect();
    app_->OpenEffectEditor();
    EffectEditorState& state = app_->EffectEditor;
    std::vector<std::wstring> suggested;
    // The file seam records whether a save or an open dialog was requested and which path was
    // suggested, then cancels.
    app_->ChooseFileSeam = [&](bool save, std::wstring& path) {
        suggested.push_back((save ? L"save " : L"open ") + path);
        return false;  // cancelled
    };
    // Saving suggests the source's name with _edited, next to the source file.
    Command(1402, BN_CLICKED);
    ASSERT_EQ(suggested.size(), 1u);
    const std::filesystem::path source(state.document.sourcePath);
    EXPECT_EQ(suggested[0], L"save " + (source.parent_path() / L"demo_campfire_edited.mse").wstring());

    // A changed effect asks before another is loaded; No keeps it without a dialog.
    state.dirty = true;
    answer = IDNO;
    // With No, loading stops before any file dialog.
    Command(1401, BN_CLICKED);
    EXPECT_EQ(suggested.size(), 1u);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], L"Aktuelle ungespeicherte Effekt\u00e4nderungen verwerfen?");

    // A script that draws nothing is refused with a warning and the preview stays.
    const std::wstring empty = folder_ / L"empty.mse";
    ASSERT_TRUE(test::WriteFileBytes(empty, "Group Mesh\r\n{\r\n}\r\n"));
    app_->ChooseFileSeam = [&](bool, std::wstring& path) {
        path = empty;
        return true;
    };
    const MseEffect* before = state.previewEffect.get();
    answer = IDYES;
    Command(1401, BN_CLICKED);
    // The discard question is asked again first, so the warning, which goes through the same seam,
    // is the third question.
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[2], L"Keine darstellbaren Effekt-Assets gefunden. Bisheriger Effekt bleibt geladen.");
    EXPECT_EQ(state.previewEffect.get(), before);
    // The source path also stays at the previous script.
    EXPECT_EQ(state.document.sourcePath, source.wstring());

    app_->ChooseColourSeam = [](COLORREF& colour) {
        // The colour dialog starts from white, and its answer becomes the override colour shown in
        // the hex field.
        EXPECT_EQ(colour, RGB(255, 255, 255));
        colour = RGB(0, 128, 255);
        return true;
    };
    Command(1440, BN_CLICKED);
    EXPECT_TRUE(state.adjustment.colorOverride);
    EXPECT_EQ(Text(1448), L"#0080FF");
}

}  // namespace
}  // namespace qor
