// Responsive layout checks: the painted interface in a 1000 x 620 window and in German, the
// banner slot of the header with and without a banner, and the loading window. The only
// scenario that runs without a map; its report and pictures go into the capture folder under
// fixed names.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <d3dx9.h>
// clang-format on

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/FileIo.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/capture/CaptureAnswers.h"
#include "editor/capture/CaptureHelpers.h"
#include "editor/capture/CaptureIsolation.h"
#include "editor/capture/ReportLines.h"
#include "editor/capture/UserSettingsKeeper.h"
#include "editor/capture/WindowCapture.h"
#include "editor/online/UpdateServer.h"

namespace qor {

namespace {

// The small size is where the inspector has to scroll and the footer links crowd the update
// button; the large size is where the banner slot of the header is checked.
constexpr int kSmallWidth = 1000;
constexpr int kSmallHeight = 620;
constexpr int kLargeWidth = 1440;
constexpr int kLargeHeight = 900;
constexpr std::uint32_t kTestBannerColour = 0xFF173D37;
// A map folder name as the loading window shows it while a map opens.
constexpr wchar_t kLoadingMapName[] = L"#responsive_qa";
// Detail text and progress for the loading window; the loading_map_and_stage flag needs progress
// above 0.7, which 0.72 passes.
constexpr wchar_t kLoadingDetail[] = L"Loading objects and effects...";
constexpr float kLoadingProgress = 0.72f;

// The main window's outer size for the wanted client size; neither moved, raised nor activated.
// WM_SIZE lays the interface out again and resets the device.
void ResizeClient(HWND window, int width, int height) {
    // A null window is left alone, so the checks then run at whatever client size the window
    // already has.
    if (window == nullptr) return;
    RECT rect{0, 0, width, height};
    // AdjustWindowRectEx grows the client rectangle by the frame and caption that the window's
    // current styles add, and FALSE means no menu bar is counted.
    AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    // The outer size is the grown rectangle's extent, so a 1000 x 620 request yields a client area
    // of exactly 1000 x 620.
    SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// One banner in slot 1 whose UV rectangle covers the whole image, with a single frame of one solid
// colour. Its delay of 100 equals the total duration.
std::vector<BannerImage> TestBannerList() {
    BannerImage image;
    image.slot = 1;
    image.imageAddress = SiteBaseUrl() + L"banner/banner1.gif";
    image.link = SiteBaseUrl();
    image.label = L"QA banner";
    image.u = 0.0f;
    image.v = 0.0f;
    image.w = 1.0f;
    image.h = 1.0f;
    BannerFrame frame;
    // The product is taken in size_t so that kBannerWidth * kBannerHeight is not computed in int.
    frame.pixels.assign(static_cast<std::size_t>(kBannerWidth) * kBannerHeight, kTestBannerColour);
    frame.delay = 100;
    image.frames.push_back(std::move(frame));
    image.totalDuration = 100;
    std::vector<BannerImage> list;
    list.push_back(std::move(image));
    return list;
}

// The loading window's own painting (no children, no frame) through a DIB section and an
// X8R8G8B8 surface into a PNG.
bool CaptureLoadingWindowPng(IDirect3DDevice9* device, HWND window, const std::wstring& path) {
    if (device == nullptr || window == nullptr) return false;
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right, height = client.bottom;
    // A zero-sized client area gives no picture and allocates nothing.
    if (width <= 0 || height <= 0) return false;
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    // The screen DC only serves as the template for the memory DC, so it is released at once.
    ReleaseDC(nullptr, screen);
    if (dc == nullptr) return false;
    void* bits = nullptr;
    // The copy below reads row y at y * width * 4 bytes into bits, so the section must hold 4-byte
    // pixels with rows in screen order.
    const HBITMAP bitmap = CreateTopDownDibSection(dc, width, height, bits);
    bool saved = false;
    if (bitmap != nullptr && bits != nullptr) {
        const HGDIOBJ old = SelectObject(dc, bitmap);
        // PRF_CLIENT asks the window to paint only its client area into dc, which is why children
        // and the frame are missing from the picture.
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        // GDI may batch drawing calls, and flushing ensures the pixels are in bits before they are
        // copied.
        GdiFlush();
        IDirect3DSurface9* surface = nullptr;
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(device->CreateOffscreenPlainSurface(static_cast<UINT>(width), static_cast<UINT>(height),
                                                          D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr)) &&
            SUCCEEDED(surface->LockRect(&locked, nullptr, 0))) {
            // X8R8G8B8 uses 4 bytes per pixel, the same as the DIB, so each row copies unchanged.
            const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
            for (int y = 0; y < height; ++y) {
                // Surface rows lie Pitch bytes apart, and Pitch may exceed width * 4, so rows are
                // copied one at a time. Example: width 500 copies 2000 bytes into each row, even
                // if Pitch is 2048.
                std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                            static_cast<const std::uint8_t*>(bits) + static_cast<std::size_t>(y) * rowBytes, rowBytes);
            }
            surface->UnlockRect();
            saved = SUCCEEDED(D3DXSaveSurfaceToFileW(path.c_str(), D3DXIFF_PNG, surface, nullptr, nullptr));
        }
        // This runs after a failed creation or lock as well.
        ReleaseInterface(surface);
        // Reselects the original bitmap so the DIB is no longer selected into dc when it is
        // deleted.
        SelectObject(dc, old);
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
    DeleteDC(dc);
    return saved;
}

}  // namespace

void EditorApp::RunResponsiveLayoutChecks() {
    const std::wstring folder = CaptureFolderOf(CapturePath);
    const std::wstring restore = CapturePath;
    // Text mode with a flush after every insertion, so each flag line reaches the file as soon as
    // it is written.
    std::ofstream report = OpenReportStream(JoinPath(folder, L"responsive.txt"), true, true);
    const RunningReport running(*this, report);
    const WriteFlagLine flag{report};
    const FolderBackBufferPng capture{this, folder, restore};

    // State the checks change is saved here and put back at the end of the run.
    const int savedWidth = ClientWidth, savedHeight = ClientHeight;
    const std::wstring savedLanguage = CurrentLanguageCode();
    const int savedTab = LibraryTab;
    const bool savedGfxMode = GfxMode;
    const bool savedTerrainBrush = TerrainBrushOn;
    const int savedTool = Brush.Tool;
    IdSet savedSelection = Selection.selected;
    const int savedPrimary = Selection.primary;
    const float savedScroll = InspectorScroll;

    // The primary object alone is cleared: the set stays as the user left it.
    Selection.primary = -1;
    // A fixed starting state, so the layout measured below does not depend on what the user had
    // open.
    GfxMode = false;
    LibraryTab = 0;
    TerrainBrushOn = false;
    // The inspector stays as the user keeps it: collapsed, it has nothing to scroll, and the
    // scroll keys say so. The character button writes the settings file; the keeper puts it back.
    UserSettingsKeeper userSettings(*this);

    ResizeClient(MainWindow, kSmallWidth, kSmallHeight);
    SetLanguage(L"en");
    InspectorScroll = 0.0f;
    // Recomputes every rectangle the flags read, after the size and language change.
    LayoutUi();

    // A positive range means the inspector's content is taller than its panel at 1000 x 620.
    flag("small_panel_has_scroll", InspectorScrollRange() > 0.0f);
    // The website link must start right of the Discord link and end more than 12 pixels before the
    // update button.
    flag("footer_links_separate",
         WebsiteLinkRect.left > DiscordLinkRect.right && WebsiteLinkRect.right + 12.0f < UpdateButtonRect.left);
    // A point 5 pixels inside the Discord link must hit, and the corner point (2, 2) must not.
    flag("footer_link_hit_test",
         HitFooterLink(static_cast<int>(DiscordLinkRect.left + 5.0f), static_cast<int>(DiscordLinkRect.top + 5.0f)) &&
             !HitFooterLink(2, 2));
    flag("small_en_capture", capture(L"small-en.png"));
    // Starts nonzero so that a missing device cannot pass; the flag needs the scissor test
    // switched off after painting.
    DWORD scissor = 1;
    if (Device != nullptr) Device->GetRenderState(D3DRS_SCISSORTESTENABLE, &scissor);
    flag("inspector_clip_restored", Device != nullptr && scissor == 0);

    const WPARAM keys = (KeyIsDown(VK_SHIFT) ? MK_SHIFT : 0) | (KeyIsDown(VK_CONTROL) ? MK_CONTROL : 0);
    auto press = [&](float x, float y) { OnLeftButtonDown(static_cast<int>(x), static_cast<int>(y), keys, false); };

    // The radius is taken before the wheel so the flag can prove the wheel scrolled the inspector
    // instead of resizing the brush.
    const float radius = Brush.Radius;
    // The point lies 25 pixels right of the panel's left edge and 114 pixels (44 + 70) below its
    // top.
    OnMouseWheel(-WHEEL_DELTA, static_cast<int>(RightPanelRect.left + 25.0f),
                 static_cast<int>(RightPanelRect.top + 44.0f + 70.0f));
    flag("wheel_scrolls_not_brush", InspectorScroll > 0.0f && Brush.Radius == radius);

    // The point is right - 8 and bottom - 8, near the lower end of the strip along the panel's
    // right edge.
    flag("scrollbar_click", PressInspectorScrollbar(static_cast<int>(RightPanelRect.right - 10.0f + 2.0f),
                                                    static_cast<int>(RightPanelRect.bottom - 6.0f - 2.0f)));

    // Scrolls to the end, so the character button must lie inside the panel and below its 44-pixel
    // top band.
    InspectorScroll = InspectorScrollRange();
    LayoutUi();
    flag("lower_buttons_reachable",
         RightPanelRect.bottom >= ShowCharacterRect.bottom && ShowCharacterRect.top > RightPanelRect.top + 44.0f);

    const bool characterShown = ShowCharacter;
    press(ShowCharacterRect.left + 40.0f, (ShowCharacterRect.top + ShowCharacterRect.bottom) / 2.0f);
    flag("scrolled_button_hit", ShowCharacter != characterShown);
    // The toggle only proves the click hit, so the old value is put back at once.
    ShowCharacter = characterShown;
    flag("small_scrolled_capture", capture(L"small-scrolled.png"));

    const bool shadowsShown = ShowShadows;
    // The point is 6 pixels below the status bar's top; a click there must not reach the shadows
    // control lying under the footer.
    press(RightPanelRect.left + 30.0f, StatusBarRect.top + 6.0f);
    flag("footer_not_hidden_control", ShowShadows == shadowsShown);

    SetLanguage(L"de");
    // Text textures are released so labels are drawn again in German.
    ReleaseTextTextures();
    flag("small_de_capture", capture(L"small-de.png"));

    ResizeClient(MainWindow, kLargeWidth, kLargeHeight);
    InspectorScroll = 0.0f;
    LayoutUi();
    // With no banners, the placeholder must show at exactly kBannerWidth x kBannerHeight.
    Banners.Publish({});
    flag("empty_ad_capture", capture(L"empty-ad-de.png"));
    flag("placeholder_exact_size", BannerPlaceholderShown && BannerRect.right - BannerRect.left == kBannerWidth &&
                                       BannerRect.bottom - BannerRect.top == kBannerHeight);

    Banners.Publish(TestBannerList());
    flag("real_ad_capture", capture(L"active-ad.png"));
    flag("active_banner_hides_placeholder", !BannerPlaceholderShown);
    // Empties the list again so the test banner does not stay in the header.
    Banners.Publish({});

    ShowLoadingProgress(kLoadingMapName, kLoadingDetail, kLoadingProgress);
    // While the loading window shows, the main window must be disabled.
    flag("loading_visible", Loading.window != nullptr && IsWindowVisible(Loading.window) && MainWindow != nullptr &&
                                !IsWindowEnabled(MainWindow));
    flag("loading_map_and_stage", Loading.stepText == kLoadingMapName && Loading.progress > 0.7f);
    flag("loading_capture", CaptureLoadingWindowPng(Device, Loading.window, JoinPath(folder, L"loading-de.png")));
    // Closing must clear Loading.window and enable the main window again.
    CloseLoadingWindow();
    flag("loading_releases_owner", Loading.window == nullptr && MainWindow != nullptr && IsWindowEnabled(MainWindow));

    LibraryTab = savedTab;
    GfxMode = savedGfxMode;
    TerrainBrushOn = savedTerrainBrush;
    Brush.Tool = savedTool;
    Selection.selected.clear();
    Selection.selected = std::move(savedSelection);
    Selection.primary = savedPrimary;
    // The saved size and language come back, and text textures are dropped again so labels follow
    // the saved language.
    ResizeClient(MainWindow, savedWidth, savedHeight);
    SetLanguage(savedLanguage);
    ReleaseTextTextures();
    // Puts back the settings file that the character button wrote.
    userSettings.PutBack();
    // The scroll is clamped because the range at the restored size may be smaller than the saved
    // scroll.
    InspectorScroll = std::min(savedScroll, InspectorScrollRange());
    LayoutUi();
}

}  // namespace qor
