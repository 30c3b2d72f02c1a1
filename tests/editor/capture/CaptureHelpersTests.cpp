// The capture helpers: window pictures with their child controls, PNG pixels read back, models
// rendered alone, and the back buffer of forced frames.

#include <gtest/gtest.h>

// clang-format off
#include <windows.h>
#include <d3dx9.h>
// clang-format on

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "editor/app/EditorApp.h"
#include "editor/capture/CaptureHelpers.h"
#include "editor/capture/WindowCapture.h"
#include "editor/view/Gr2Model.h"
#include "tests/editor/view/Gr2ModelFixtures.h"
#include "tests/editor/view/MapViewJobFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestDevice.h"

namespace qor {
namespace {

using test::TempFolder;

// This is the ARGB value that ReadPngPixels returns for uncovered window pixels; the
// hidden-children test requires every pixel to equal it.
constexpr std::uint32_t kBackground = 0xFF171D26u;  // RGB(23,29,38), opaque

// A child that prints itself in the colour kept in its user data.
LRESULT CALLBACK SwatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only WM_PRINTCLIENT paints, into the DC passed in wParam. WM_PAINT goes to DefWindowProcW,
    // so a swatch's colour appears only where the window is printed.
    if (message == WM_PRINTCLIENT) {
        RECT client{};
        GetClientRect(window, &client);
        // The colour is the one Swatch stored in GWLP_USERDATA. The brush is made for each print
        // and deleted after FillRect, so no GDI object is kept.
        const HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(window, GWLP_USERDATA)));
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        DeleteObject(brush);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class WindowPictures : public testing::Test {
protected:
    // RegisterClassExW fails harmlessly once the class is already registered in the process, and
    // its result is ignored. Because of that, every test of the fixture can run SetUp. The popup
    // has no frame, so its client area is the full 60 by 40.
    void SetUp() override {
        ASSERT_NE(device_.Get(), nullptr);
        WNDCLASSEXW swatch{};
        swatch.cbSize = sizeof swatch;
        swatch.lpfnWndProc = SwatchProc;
        swatch.hInstance = GetModuleHandleW(nullptr);
        swatch.lpszClassName = L"CaptureTestSwatch";
        RegisterClassExW(&swatch);
        // Never shown, as the tool windows of a capture run.
        window_ = CreateWindowExW(0, L"CaptureTestSwatch", L"capture test", WS_POPUP, 0, 0, 60, 40, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
    }
    // Destroying the parent also destroys every swatch child made on it.
    void TearDown() override { DestroyWindow(window_); }

    // The colour is stored after creation; no print is asked for until a capture, so no print sees
    // an unset colour.
    HWND Swatch(HWND parent, COLORREF colour, int x, int y, int width, int height, bool visible = true) {
        const HWND child = CreateWindowExW(0, L"CaptureTestSwatch", L"", WS_CHILD | (visible ? WS_VISIBLE : 0), x, y,
                                           width, height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(child, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
        return child;
    }

    // The flag picks the surface capture or the window capture. EXPECT rather than ASSERT still
    // returns the read-back pixels, which are empty if nothing was saved.
    std::vector<std::uint32_t> Capture(bool surface, const wchar_t* name) {
        const std::wstring path = folder_ / name;
        const bool saved = surface ? CaptureWindowSurfaceToPng(device_.Get(), window_, path)
                                   : CaptureWindowToPng(device_.Get(), window_, path);
        EXPECT_TRUE(saved);
        return ReadPngPixels(device_.Get(), path);
    }

    test::TestDevice device_;
    TempFolder folder_;
    HWND window_ = nullptr;
};

TEST_F(WindowPictures, HiddenChildrenLeaveTheOpaqueBackgroundAtClientSize) {
    Swatch(window_, RGB(255, 0, 0), 0, 0, 30, 20, false);
    Swatch(window_, RGB(0, 0, 255), 10, 10, 30, 20, false);
    for (const bool surface : {false, true}) {
        const std::vector<std::uint32_t> pixels = Capture(surface, surface ? L"surface.png" : L"window.png");
        // Both capture paths must give exactly client size, 60 × 40 = 2400 pixels.
        ASSERT_EQ(pixels.size(), 60u * 40u) << surface;
        for (const std::uint32_t pixel : pixels) ASSERT_EQ(pixel, kBackground) << surface;
    }
    // A null window gives false from both the window capture and the tool window capture.
    EXPECT_FALSE(CaptureWindowToPng(device_.Get(), nullptr, folder_ / L"none.png"));
    EXPECT_FALSE(CaptureToolWindowToPng(device_.Get(), nullptr, folder_ / L"none.png"));
}

// The child on top of the z-order covers the other, and a child that holds controls prints them
// too, clipped to itself.
TEST_F(WindowPictures, ChildrenKeepTheirZOrderAndPanelsPrintWhole) {
    // Red covers (0..29, 0..29) and blue covers (20..49, 10..39), so they overlap at x 20..29, y
    // 10..29. The black panel is x 50..59. Its green child spans window x 52..71 and y 2..6, but
    // is clipped at x 60.
    const HWND red = Swatch(window_, RGB(255, 0, 0), 0, 0, 30, 30);
    const HWND blue = Swatch(window_, RGB(0, 0, 255), 20, 10, 30, 30);
    const HWND panel = Swatch(window_, RGB(0, 0, 0), 50, 0, 10, 40);
    Swatch(panel, RGB(0, 255, 0), 2, 2, 20, 5);  // runs past the panel's right edge

    // HWND_TOP raises red above blue without moving or sizing it.
    SetWindowPos(red, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    std::vector<std::uint32_t> pixels = Capture(false, L"red-on-top.png");
    ASSERT_EQ(pixels.size(), 60u * 40u);
    // Pixels are row-major from the top, at index y * 60 + x. (25, 20) lies in the overlap, (45,
    // 20) is blue only, (55, 3) is the green control, (55, 20) is the bare panel and (5, 39) lies
    // below red and left of blue.
    EXPECT_EQ(pixels[20 * 60 + 25], 0xFFFF0000u);
    EXPECT_EQ(pixels[20 * 60 + 45], 0xFF0000FFu);
    EXPECT_EQ(pixels[3 * 60 + 55], 0xFF00FF00u);  // the panel's control
    EXPECT_EQ(pixels[20 * 60 + 55], 0xFF000000u);
    EXPECT_EQ(pixels[39 * 60 + 5], kBackground);

    // Raising blue flips the overlap's colour, while the panel's control is still printed.
    SetWindowPos(blue, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    pixels = Capture(false, L"blue-on-top.png");
    ASSERT_EQ(pixels.size(), 60u * 40u);
    EXPECT_EQ(pixels[20 * 60 + 25], 0xFF0000FFu);
    EXPECT_EQ(pixels[3 * 60 + 55], 0xFF00FF00u);
}

TEST_F(WindowPictures, PngPixelsComeBackRowByRowFromTheTop) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_TRUE(SUCCEEDED(
        device_.Get()->CreateTexture(3, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &texture, nullptr)));
    // The values include a half-alpha pixel and a fully transparent one, so the read-back shows
    // that alpha survives as well as colour.
    const std::uint32_t written[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80102030u, 0xFFFFFFFFu, 0x00000000u};
    D3DLOCKED_RECT locked{};
    ASSERT_TRUE(SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0)));
    for (int y = 0; y < 2; ++y) {
        // Each row is copied at the locked pitch, which can exceed the 12 bytes of three pixels.
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, written + y * 3, 12);
    }
    texture->UnlockRect(0);
    const std::wstring path = folder_ / L"three-by-two.png";
    EXPECT_TRUE(SUCCEEDED(D3DXSaveTextureToFileW(path.c_str(), D3DXIFF_PNG, texture, nullptr)));
    texture->Release();

    // Equality with written, in order, shows that rows come back top first with alpha kept; a
    // missing file reads as an empty vector.
    EXPECT_EQ(ReadPngPixels(device_.Get(), path), std::vector<std::uint32_t>(written, written + 6));
    EXPECT_TRUE(ReadPngPixels(device_.Get(), folder_ / L"missing.png").empty());
}

class ModelPictures : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(device_.Get(), nullptr);
        // The box is written as a file and loaded back; the skin test needs its two subsets.
        ASSERT_TRUE(test::WriteGr2(folder_ / L"box.gr2", test::MakeBoxModel()));
        std::wstring error;
        ASSERT_TRUE(box_.Load(device_.Get(), folder_ / L"box.gr2", error));
        ASSERT_EQ(box_.subsets.size(), 2u);
    }

    test::TestDevice device_;
    TempFolder folder_;
    Gr2Model box_;
};

TEST_F(ModelPictures, PreviewFramesTheModelAndGivesTheTargetsBack) {
    // The render target and fog are noted before the render, so the test can check that the helper
    // leaves both as they were.
    IDirect3DSurface9* before = nullptr;
    device_.Get()->GetRenderTarget(0, &before);
    device_.Get()->SetRenderState(D3DRS_FOGENABLE, TRUE);

    ASSERT_TRUE(RenderPreviewToPng(device_.Get(), box_, folder_ / L"box.png"));
    const std::vector<std::uint32_t> pixels = ReadPngPixels(device_.Get(), folder_ / L"box.png");
    ASSERT_EQ(pixels.size(), 512u * 512u);
    // The 512 × 512 preview has the clear colour in its corner but not at its centre, so the box
    // is framed in the middle.
    EXPECT_EQ(pixels[0], 0xFF111820u);
    EXPECT_NE(pixels[256 * 512 + 256], 0xFF111820u);

    IDirect3DSurface9* after = nullptr;
    device_.Get()->GetRenderTarget(0, &after);
    // GetRenderTarget adds a reference each time, hence the two Release calls after the
    // comparison.
    EXPECT_EQ(after, before);
    DWORD fog = FALSE;
    device_.Get()->GetRenderState(D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(fog, static_cast<DWORD>(TRUE));
    if (after != nullptr) after->Release();
    if (before != nullptr) before->Release();
}

TEST_F(ModelPictures, SkinAndAlphaSubsetsAloneOrNoPicture) {
    const std::wstring none = folder_ / L"none.png";
    // With no subset marked as skin, the helper returns false and creates no file.
    EXPECT_FALSE(RenderSkinAlphaSubsetsToPng(device_.Get(), box_, none));
    EXPECT_EQ(GetFileAttributesW(none.c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_EQ(box_.subsets.size(), 2u);

    // One group marked as skin: only its faces are drawn, and the model keeps both groups.
    const std::wstring both = folder_ / L"both.png";
    const std::wstring skin = folder_ / L"skin.png";
    ASSERT_TRUE(RenderPreviewToPng(device_.Get(), box_, both));
    // Only subset 1 is marked. The helper must leave subset 0 unmarked and keep both subsets.
    box_.subsets[1].replacementSkinLike = true;
    ASSERT_TRUE(RenderSkinAlphaSubsetsToPng(device_.Get(), box_, skin));
    ASSERT_EQ(box_.subsets.size(), 2u);
    EXPECT_FALSE(box_.subsets[0].replacementSkinLike);
    const std::vector<std::uint32_t> all = ReadPngPixels(device_.Get(), both);
    const std::vector<std::uint32_t> part = ReadPngPixels(device_.Get(), skin);
    ASSERT_EQ(part.size(), all.size());
    // This counts pixels that the full preview covers but the skin-only picture leaves at the
    // clear colour; any such pixel shows that subset 0 was left out.
    int fewer = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] != 0xFF111820u && part[i] == 0xFF111820u) ++fewer;
    }
    EXPECT_GT(fewer, 0);
}

// Forced frames of an editor: the back buffer of that very frame, without counting it as a
// capture frame or touching the status line.
class ForcedFrames : public test::MapViewJob {};

TEST_F(ForcedFrames, BackBufferCapturesNameTheirFilesAndPutTheCapturePathBack) {
    const std::wstring capture = folder_ / L"shot.png";
    app_->CapturePath = capture;
    app_->StatusText = L"kept";

    // The suffix is appended to the capture path, giving shot.png.ui.png, and CapturePath is
    // unchanged afterwards. The picture has the back buffer's size.
    const CaptureBackBufferPng ui{app_.get(), capture};
    EXPECT_TRUE(ui(L".ui.png"));
    EXPECT_EQ(app_->CapturePath, capture);
    const std::vector<std::uint32_t> pixels = ReadPngPixels(app_->Device, capture + L".ui.png");
    D3DPRESENT_PARAMETERS parameters = app_->PresentParameters;
    EXPECT_EQ(pixels.size(), static_cast<std::size_t>(parameters.BackBufferWidth) * parameters.BackBufferHeight);

    const std::wstring restore = L"restored.png";
    // This form names its file inside the folder and leaves CapturePath set to the restore value.
    const FolderBackBufferPng responsive{app_.get(), folder_.Path(), restore};
    EXPECT_TRUE(responsive(L"responsive.png"));
    EXPECT_EQ(app_->CapturePath, restore);
    EXPECT_FALSE(ReadPngPixels(app_->Device, folder_ / L"responsive.png").empty());

    app_->CapturePath.clear();
    // With CapturePath cleared, the plain form leaves it empty after writing.
    const PlainBackBufferPng terrain{app_.get(), capture};
    EXPECT_TRUE(terrain(L".terrain.png"));
    EXPECT_EQ(app_->CapturePath, L"");

    // None of the three forced frames may count as a capture frame, stop the app or overwrite the
    // status line.
    EXPECT_EQ(app_->CaptureFrameCounter, 0);
    EXPECT_TRUE(app_->Running);
    EXPECT_EQ(app_->StatusText, L"kept");
}

TEST_F(ForcedFrames, LocalizedCaptureWritesItsFileNameWithTheOutcome) {
    const std::wstring restore = folder_ / L"shot.png";
    std::ostringstream report;
    // Each call reports only the file name and 1 or 0 for the outcome. The second call fails
    // because its folder does not exist; CapturePath ends at the restore path either way.
    const LocalizedBackBufferPng localized{app_.get(), restore, report};
    localized(folder_ / L"main_de.png");
    localized(folder_ / L"missing folder\\main_tr.png");
    EXPECT_EQ(report.str(), "main_de.png=1\nmain_tr.png=0\n");
    EXPECT_EQ(app_->CapturePath, restore);
    EXPECT_FALSE(ReadPngPixels(app_->Device, folder_ / L"main_de.png").empty());
}

}  // namespace
}  // namespace qor
