// The map image checks: the live preview, the atlas options window in every language driven
// through its fields, handles and scroll bars while hidden, the screen direction of the top view,
// and a real export of atlas.dds, atlas.sub and the sector minimaps beside the capture file.

#include <d3dx9.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "assets/PropertyCatalogue.h"
#include "assets/WideText.h"
#include "core/FileIo.h"
#include "core/Translation.h"
#include "editor/app/AtlasOptionsWindow.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/capture/WindowCapture.h"
#include "editor/view/MapImages.h"

namespace qor {

namespace {

// Colour that CountContentPixels treats as empty preview; any other colour counts as picture.
constexpr COLORREF kPreviewBackground = RGB(13, 18, 24);
// Atlas side typed into each language's dialog and also used for the real export below.
constexpr int kLanguageAtlasSide = 512;
// Screen pixels the preview's right edge is dragged outwards in the resize check.
constexpr int kDragDistance = 40;

// Pixels of the window's client area, as its WM_PRINTCLIENT paints them, whose colour is not
// the preview background.
int CountContentPixels(HWND window) {
    // Every early exit returns 0, so a missing window, an empty client area or a GDI failure makes
    // later checks such as c1 > 0 fail rather than pass.
    if (window == nullptr || !IsWindow(window)) return 0;
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right;
    const int height = client.bottom;
    if (width <= 0 || height <= 0) return 0;
    const HDC windowDc = GetDC(window);
    if (windowDc == nullptr) return 0;
    const HDC memory = CreateCompatibleDC(windowDc);
    ReleaseDC(window, windowDc);
    if (memory == nullptr) return 0;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the section top-down. With 32 bits per pixel the rows need no
    // padding, so the flat width*height count below covers exactly the image.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        if (bitmap != nullptr) DeleteObject(bitmap);
        DeleteDC(memory);
        return 0;
    }
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    // The window paints its client area into the memory DC. GdiFlush makes sure that drawing has
    // finished before the bits are read.
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    GdiFlush();
    // DIB pixels are 0x00RRGGBB; COLORREF is 0x00BBGGRR.
    const std::uint32_t background = (static_cast<std::uint32_t>(GetRValue(kPreviewBackground)) << 16) |
                                     (static_cast<std::uint32_t>(GetGValue(kPreviewBackground)) << 8) |
                                     GetBValue(kPreviewBackground);
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const auto content = std::count_if(pixels, pixels + count,
                                       [background](std::uint32_t pixel) { return (pixel & 0xFFFFFFu) != background; });
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return static_cast<int>(content);
}

// Every pixel of the image file opaque; the loaded picture is kept beside it as PNG.
bool CheckDdsOpaque(IDirect3DDevice9* device, const std::wstring& path) {
    D3DXIMAGE_INFO image{};
    // The file is loaded into an A8R8G8B8 scratch surface so that alpha always sits in the top
    // byte of each pixel, whatever the file's own format.
    if (device == nullptr || FAILED(D3DXGetImageInfoFromFileW(path.c_str(), &image))) return false;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(device->CreateOffscreenPlainSurface(image.Width, image.Height, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH,
                                                   &surface, nullptr))) {
        return false;
    }
    bool ok = SUCCEEDED(
        D3DXLoadSurfaceFromFileW(surface, nullptr, nullptr, path.c_str(), nullptr, D3DX_FILTER_NONE, 0, nullptr));
    D3DLOCKED_RECT locked{};
    if (ok && SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        for (UINT y = 0; y < image.Height && ok; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(locked.pBits) +
                                                                     static_cast<std::ptrdiff_t>(y) * locked.Pitch);
            // The row loop stops at the first row that has any pixel with alpha below 0xFF.
            ok = std::all_of(row, row + image.Width, [](std::uint32_t pixel) { return (pixel >> 24) == 0xFFu; });
        }
        surface->UnlockRect();
        // The PNG is written even when a pixel failed, so the failing image can be inspected. The
        // result needs both the save and the opacity test to succeed.
        ok = SUCCEEDED(D3DXSaveSurfaceToFileW((path + L".png").c_str(), D3DXIFF_PNG, surface, nullptr, nullptr)) && ok;
    } else {
        ok = false;
    }
    ReleaseInterface(surface);
    return ok;
}

bool ImageSize(const std::wstring& path, UINT& width, UINT& height) {
    D3DXIMAGE_INFO image{};
    if (FAILED(D3DXGetImageInfoFromFileW(path.c_str(), &image))) return false;
    width = image.Width;
    height = image.Height;
    return true;
}

// The casts to WORD keep each coordinate in the 16 bits that mouse messages carry.
LPARAM PointParameter(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

}  // namespace

void EditorApp::RunMapImageChecks(std::ostream& report) {
    // Each result becomes one line, map_image_<key>=1 or 0. It is flushed at once, so lines
    // already written survive if a later step stops the run.
    const auto flag = [&report](const std::string& key, bool value) {
        report << "map_image_" << key << '=' << (value ? '1' : '0') << '\n';
        report.flush();
    };
    // The user's language is put back after the per-language loop.
    const std::wstring keptLanguage = CurrentLanguageCode();
    AtlasOptions defaults;
    defaults.app = this;
    // The preview is rendered with default options, without any window.
    flag("live_preview", RenderAtlasPreview(defaults.previewPixels, defaults.previewWidth, defaults.previewHeight));

    const HINSTANCE instance = Instance != nullptr ? Instance : GetModuleHandleW(nullptr);
    for (const wchar_t* code : LanguageCodes) {
        SetLanguage(code);
        const std::string suffix = "_" + WideToUtf8(code);
        AtlasOptions options = defaults;
        options.size = kLanguageAtlasSide;
        options.sectorsX = Document.settings.MapSize.x;
        options.sectorsY = Document.settings.MapSize.y;
        const HWND window = CreateAtlasOptionsWindow(MainWindow, instance, options, false);
        flag("dialog" + suffix, window != nullptr && ReadAtlasSizeFields(window) == kLanguageAtlasSide &&
                                    CaptureWindowToPng(Device, window, CapturePath + L".export-" + code + L".png"));
        if (window == nullptr) continue;
        const HWND preview = options.previewWindow;

        // r0 is the picture before the drag. Its right edge is grabbed at mid-height and moved
        // kDragDistance pixels to the right.
        const RECT r0 = AtlasPreviewImageRect(options);
        const int c0 = CountContentPixels(preview);
        const int middleY = (r0.top + r0.bottom) / 2;
        SendMessageW(preview, WM_LBUTTONDOWN, MK_LBUTTON, PointParameter(r0.right, middleY));
        SendMessageW(preview, WM_MOUSEMOVE, MK_LBUTTON, PointParameter(r0.right + kDragDistance, middleY));
        // r1 is taken while the button is still down and r2 after release. EqualRect(r1, r2)
        // therefore requires the picture to reach its new size during the drag and not change on
        // release.
        const RECT r1 = AtlasPreviewImageRect(options);
        SendMessageW(preview, WM_LBUTTONUP, 0, PointParameter(r0.right + kDragDistance, middleY));
        // The drag must raise options.size above 512, and the fields must read back that same
        // size.
        flag("drag_resize" + suffix, options.size > kLanguageAtlasSide && ReadAtlasSizeFields(window) == options.size);
        const RECT r2 = AtlasPreviewImageRect(options);
        flag("drag_picture_grows_after_release" + suffix,
             Width(r0) < Width(r2) && EqualRect(&r1, &r2) && CountContentPixels(preview) > c0);

        // Only the height is typed. A positive ReadAtlasSizeFields is taken as the dialog having
        // filled a valid width to match.
        SetDlgItemTextW(window, kAtlasHeightField, L"128");
        flag("height_updates_width" + suffix,
             ReadAtlasSizeFields(window) > 0 && ReadDialogNumber(window, kAtlasHeightField) == 128);
        const RECT r3 = AtlasPreviewImageRect(options);
        const int c1 = CountContentPixels(preview);
        // Example: with c0 = 100000 content pixels, c1 must be between 1 and 49999.
        flag("numeric_picture_shrinks" + suffix, Height(r3) < Height(r0) && c1 > 0 && c1 < c0 / 2);
        if (std::wstring(code) == L"en") {
            // Only the English pass writes the capture of the smaller picture.
            flag("smaller_picture_capture", CaptureWindowToPng(Device, window, CapturePath + L".export-small.png"));
        }

        // The longer map side takes the typed value. For a 1 x 3 map that is the height field, and
        // typing 512 there must give a 512 atlas.
        const int longerField = options.sectorsX < options.sectorsY ? kAtlasHeightField : kAtlasWidthField;
        SetDlgItemTextW(window, longerField, L"512");
        flag("numeric_picture_grows" + suffix,
             ReadAtlasSizeFields(window) == kLanguageAtlasSide && CountContentPixels(preview) > 2 * c1);

        // 4096 on the longer side must come back as kMaxAtlasSide. The picture counts as
        // scrollable when either bar has nMax >= nPage.
        SetDlgItemTextW(window, longerField, L"4096");
        bool scrollable = false;
        for (const int bar : {SB_HORZ, SB_VERT}) {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_ALL;
            if (GetScrollInfo(preview, bar, &info) && info.nMax >= static_cast<int>(info.nPage)) scrollable = true;
        }
        flag("large_picture_scrollable" + suffix, ReadAtlasSizeFields(window) == kMaxAtlasSide && scrollable);
        // Scrolling to the bottom and to the far right must move at least one of the preview's
        // scroll offsets.
        SendMessageW(preview, WM_VSCROLL, SB_BOTTOM, 0);
        SendMessageW(preview, WM_HSCROLL, SB_RIGHT, 0);
        flag("large_picture_scroll_moves_view" + suffix, options.scrollX > 0 || options.scrollY > 0);

        // Going back to 512 must reset both scroll offsets to 0.
        SetDlgItemTextW(window, longerField, L"512");
        flag("shrink_resets_scroll" + suffix,
             options.scrollX == 0 && options.scrollY == 0 && ReadAtlasSizeFields(window) == kLanguageAtlasSide);
        // A width of 10000 must make the fields read as 0, the invalid size.
        SetDlgItemTextW(window, kAtlasWidthField, L"10000");
        flag("invalid_size" + suffix, ReadAtlasSizeFields(window) == 0);

        // Cancel must leave options.accepted false and destroy the window. A window that survives
        // is destroyed here so the next language starts fresh.
        SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
        flag("cancel" + suffix, !options.accepted && !IsWindow(window));
        if (IsWindow(window)) DestroyWindow(window);
    }
    SetLanguage(keptLanguage);

    // The top view shows the game's map orientation: x to the right, y (world z) downwards.
    const bool keptTopView = Camera.TopView;
    const float keptCentreX = Camera.TopViewCentreX;
    const float keptCentreY = Camera.TopViewCentreY;
    const float keptZoom = Camera.TopViewZoom;
    Camera.TopView = true;
    ResetTopView();
    UpdateViewMatrices();
    // The viewport is a fixed 800 x 600 with an identity world matrix; only the direction between
    // the two projected points is tested.
    D3DVIEWPORT9 viewport{0, 0, 800, 600, 0.0f, 1.0f};
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    const D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
    // World (100, 0, 100) moves along game x and game y (world z). Both screen x and screen y must
    // grow, which means right and down.
    const D3DXVECTOR3 along(100.0f, 0.0f, 100.0f);
    D3DXVECTOR3 first;
    D3DXVECTOR3 second;
    D3DXVec3Project(&first, &origin, &viewport, &Camera.Projection, &Camera.View, &world);
    D3DXVec3Project(&second, &along, &viewport, &Camera.Projection, &Camera.View, &world);
    flag("overview_game_xy_direction", second.x > first.x && second.y > first.y);
    // The camera fields are put back before the matrices are rebuilt from them.
    Camera.TopView = keptTopView;
    Camera.TopViewCentreX = keptCentreX;
    Camera.TopViewCentreY = keptCentreY;
    Camera.TopViewZoom = keptZoom;
    UpdateViewMatrices();

    const std::wstring keptMinimapDirectory = MinimapDirectory;
    // Exports go to a map-image-exports folder beside the capture file. MinimapDirectory is put
    // back at the end.
    MinimapDirectory = std::filesystem::path(CapturePath).parent_path().wstring() + L"\\map-image-exports";
    // The unsaved-change count is taken before the export so the export can be shown not to add
    // changes.
    const int keptChanges = Document.UnsavedChangeCount();
    ExportMapImages(kLanguageAtlasSide, false);
    const std::wstring exportFolder = JoinPath(MinimapDirectory, Document.mapName);
    // AtlasSize with the same sector counts and side gives the dimensions atlas.dds and atlas.sub
    // must carry.
    const AtlasDimensions expected =
        AtlasSize(Document.settings.MapSize.x, Document.settings.MapSize.y, kLanguageAtlasSide);
    const std::wstring atlasPath = JoinPath(exportFolder, L"atlas.dds");
    UINT width = 0;
    UINT height = 0;
    flag("chosen_atlas_dimensions", ImageSize(atlasPath, width, height) && width == static_cast<UINT>(expected.width) &&
                                        height == static_cast<UINT>(expected.height));
    flag("atlas_fully_opaque", CheckDdsOpaque(Device, atlasPath));
    bool minimaps256 = true;
    bool minimapsOpaque = true;
    for (const Sector& sector : Document.sectorGrid) {
        // Sectors without height data are skipped; no minimap is expected for them.
        if (!sector.heightPresent) continue;
        const std::wstring minimap =
            JoinPath(JoinPath(exportFolder, SectorFolderName(sector.sectorX, sector.sectorY)), L"minimap.dds");
        // After the first failure a flag stays false and that test is skipped for the remaining
        // sectors. ImageSize reuses width and height for each file.
        if (minimaps256) {
            minimaps256 = ImageSize(minimap, width, height) && width == static_cast<UINT>(kMinimapSide) &&
                          height == static_cast<UINT>(kMinimapSide);
        }
        if (minimapsOpaque) minimapsOpaque = CheckDdsOpaque(Device, minimap);
    }
    flag("sector_minimaps_256", minimaps256);
    flag("sector_minimaps_opaque", minimapsOpaque);
    flag("map_not_dirtied", Document.UnsavedChangeCount() == keptChanges);
    const std::string sub = ReadFileBytes(JoinPath(exportFolder, L"atlas.sub"));
    // Example: an expected width of 512 requires the text "right 512" somewhere in atlas.sub.
    flag("atlas_sub_matches_resolution",
         sub.find("right " + std::to_string(expected.width)) != std::string::npos &&
             sub.find("bottom " + std::to_string(expected.height)) != std::string::npos);
    MinimapDirectory = keptMinimapDirectory;
}

}  // namespace qor
