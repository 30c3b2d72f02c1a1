// The loading window (made outside job mode only, painted with its bar, not closable) and
// the brush sliders' mapping of the mouse to values.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "tests/editor/app/QuietApp.h"
#include "tests/support/TempFolder.h"

namespace qor {
namespace {

// The quiet app only records the step text, the detail text and the progress; no window is
// created.
TEST(LoadingWindow, JobModeStoresTheValuesButMakesNoWindow) {
    auto app = MakeQuietApp();
    app->ShowLoadingProgress(L"flat", L"Building terrain...", 0.5f);
    EXPECT_EQ(app->Loading.window, nullptr);
    EXPECT_EQ(app->Loading.stepText, L"flat");
    EXPECT_EQ(app->Loading.detailText, L"Building terrain...");
    EXPECT_FLOAT_EQ(app->Loading.progress, 0.5f);
}

// The colour of one client pixel as the window paints itself.
COLORREF PaintedPixel(HWND window, int x, int y) {
    // The client area is rendered through WM_PRINTCLIENT into a memory bitmap, so the check works
    // for a window that is not on screen. The bitmap is made compatible with the screen DC because
    // a fresh memory DC holds only a one-by-one monochrome bitmap.
    RECT client{};
    GetClientRect(window, &client);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    const COLORREF colour = GetPixel(dc, x, y);
    // The old object is selected back before DeleteObject, since a bitmap still selected into a DC
    // cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return colour;
}

TEST(LoadingWindow, DisablesTheMainWindowClampsItsBarAndIgnoresClose) {
    test::TempFolder folder;
    // A full EditorApp with a hidden main window is used so the loading window is actually made.
    // Settings go to a temporary folder.
    auto app = std::make_unique<EditorApp>();
    app->SettingsFolder = folder.Path();
    ASSERT_NE(CreateHiddenMainWindow(*app), nullptr);
    app->ShowLoadingProgress(L"flat", L"Loading environment...", 1.7f);
    HWND window = app->Loading.window;
    ASSERT_NE(window, nullptr);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    EXPECT_STREQ(name, L"DivozeMapLoading");
    EXPECT_EQ(GetWindow(window, GW_OWNER), app->MainWindow);
    EXPECT_FALSE(IsWindowEnabled(app->MainWindow));
    EXPECT_FLOAT_EQ(app->Loading.progress, 1.0f);

    RECT client{};
    GetClientRect(window, &client);
    const COLORREF accent = RGB(23, 207, 169), track = RGB(54, 67, 81);
    EXPECT_EQ(PaintedPixel(window, client.right - 30, 144), accent);  // a full bar
    // A progress of -0.3 clamps to an empty bar and reuses the same window.
    app->ShowLoadingProgress(L"flat", L"Loading environment...", -0.3f);
    EXPECT_EQ(app->Loading.window, window);  // one window for the whole operation
    EXPECT_EQ(PaintedPixel(window, 29, 144), track);  // an empty bar

    // WM_CLOSE leaves the window alive. Only CloseLoadingWindow destroys it, clears the handle and
    // re-enables the main window.
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
    app->CloseLoadingWindow();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(app->Loading.window, nullptr);
    EXPECT_TRUE(IsWindowEnabled(app->MainWindow));
    DestroyWindow(app->MainWindow);
    // The handle is cleared after DestroyWindow so the app holds no stale window.
    app->MainWindow = nullptr;
}

TEST(BrushSlider, EndsMidpointsAndBeyondMapToRoundedValues) {
    const struct {
        int slider;
        int x;
        float radius;
        float strength;
        unsigned holes;
    } cases[] = {
        {1, 100, 1.0f, 0.0f, 0},   {1, 300, 64.0f, 0.0f, 0},  {1, 200, 33.0f, 0.0f, 0}, {1, -50, 1.0f, 0.0f, 0},
        {1, 900, 64.0f, 0.0f, 0},  {2, 200, 0.0f, 51.0f, 0},  {2, 300, 0.0f, 100.0f, 0}, {3, 200, 0.0f, 0.0f, 17},
        {3, 100, 0.0f, 0.0f, 1},   {3, 999, 0.0f, 0.0f, 32},
    };
    auto app = MakeQuietApp();
    // All three sliders share one track from x=100 to x=300, 200 px wide.
    app->RadiusSliderRect = app->StrengthSliderRect = app->HolesSliderRect = UiRect{100.0f, 0.0f, 300.0f, 20.0f};
    for (const auto& c : cases) {
        // The values are reset so each case proves that only the dragged slider's value changes.
        app->Brush.Radius = app->Brush.Strength = 0.0f;
        app->Brush.NoiseHoles = 0;
        app->DraggedSlider = c.slider;
        app->SetBrushValueFromSlider(c.x);
        EXPECT_EQ(app->Brush.Radius, c.radius) << c.slider << " at " << c.x;
        EXPECT_EQ(app->Brush.Strength, c.strength) << c.slider << " at " << c.x;
        EXPECT_EQ(app->Brush.NoiseHoles, c.holes) << c.slider << " at " << c.x;
    }
}

// A collapsed panel leaves its sliders without width: the low end, never a NaN turned into
// an integer.
TEST(BrushSlider, ASliderWithoutWidthGivesTheLowEnd) {
    auto app = MakeQuietApp();
    // The rects have zero and negative width. Every x on every slider must give the low end of 1.
    for (const UiRect rect : {UiRect{100.0f, 0.0f, 100.0f, 20.0f}, UiRect{100.0f, 0.0f, 60.0f, 20.0f}}) {
        app->RadiusSliderRect = app->StrengthSliderRect = app->HolesSliderRect = rect;
        for (const int x : {100, 80, 500}) {
            for (int slider = 1; slider <= 3; ++slider) {
                app->DraggedSlider = slider;
                app->SetBrushValueFromSlider(x);
            }
            EXPECT_EQ(app->Brush.Radius, 1.0f);
            EXPECT_EQ(app->Brush.Strength, 1.0f);
            EXPECT_EQ(app->Brush.NoiseHoles, 1u);
        }
    }
}

}  // namespace
}  // namespace qor
