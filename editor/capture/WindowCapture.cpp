// Tool windows printed for capture pictures.

#include "editor/capture/WindowCapture.h"

// clang-format off
#include <d3dx9tex.h>
// clang-format on

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "editor/app/ReleaseInterface.h"

namespace qor {

namespace {

// Text statics do not answer WM_PRINTCLIENT on every system (not under Wine): their text is
// drawn here as the control would, with its font and the colours its parent gives it.
bool PrintStaticText(HWND child, HWND parent, HDC dc, const RECT& client) {
    // The 16-character buffer holds "Static"; a longer class name is cut short, fails the
    // comparison and returns false, so that control prints itself through WM_PRINTCLIENT instead.
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    if (lstrcmpiW(className, L"Static") != 0) return false;
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    // Only the plain text types are drawn here. Any other type returns false and is left to the
    // control's own WM_PRINTCLIENT.
    const LONG_PTR type = style & SS_TYPEMASK;
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE) {
        return false;
    }
    // The buffer is one wider than the text for the terminating null, and resize then drops that
    // null. Empty text gives an empty string: the background is still filled and DrawTextW draws
    // nothing.
    const int length = GetWindowTextLengthW(child);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(child, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    // The font stays selected only until PrintChildWhole's RestoreDC, which also undoes the
    // colours set through WM_CTLCOLORSTATIC below.
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
    if (font != nullptr) SelectObject(dc, font);
    SetBkMode(dc, OPAQUE);
    // The parent sets text and background colours on `dc` while answering, and returns the brush
    // for the background. A null brush leaves whatever is already under the control.
    HBRUSH brush = reinterpret_cast<HBRUSH>(
        SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child)));
    if (brush != nullptr) FillRect(dc, &client, brush);
    SetBkMode(dc, TRANSPARENT);
    // Example: SS_RIGHT without SS_NOPREFIX gives DT_RIGHT | DT_WORDBREAK. SS_LEFTNOWORDWRAP and
    // SS_SIMPLE both fall to the last branch, a single left-aligned line.
    UINT format = (style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0;
    if (type == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
    else if (type == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
    else if (type == SS_LEFT) format |= DT_LEFT | DT_WORDBREAK;
    else format |= DT_LEFT | DT_SINGLELINE;
    // DrawText centres vertically only on single lines, so word breaking is removed whenever
    // SS_CENTERIMAGE asks for vertical centring.
    if ((style & SS_CENTERIMAGE) != 0) format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
    RECT textRect = client;
    // The rectangle starts at 0,0 because PrintChildWhole has already moved the viewport origin to
    // the child's corner.
    DrawTextW(dc, text.c_str(), length, &textRect, format);
    return true;
}

// The direct children of `parent` whose own style says they are shown, top of the z-order first.
std::vector<HWND> VisibleChildren(HWND parent) {
    std::vector<HWND> children;
    // GW_CHILD gives the top of the z-order and GW_HWNDNEXT walks down. Reading WS_VISIBLE from
    // the style, not IsWindowVisible, keeps the children of a hidden parent.
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetParent(child) == parent && (GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) != 0) {
            children.push_back(child);
        }
    }
    return children;
}

// Prints `child` at its place in `parent`'s client area (which `dc` stands for), clipped to the
// child, and then the visible controls the child holds itself, bottom of the z-order first: a
// panel of controls does not print them on its own.
void PrintChildWhole(HWND child, HWND parent, HDC dc) {
    RECT rect{};
    GetWindowRect(child, &rect);
    // The window rectangle is in screen coordinates; two points map both corners into the parent's
    // client coordinates. Example: a child at screen (300,200) in a parent whose client origin is
    // at (250,150) gets left 50, top 30.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    RECT client{};
    GetClientRect(child, &client);
    // Saving and restoring scopes the origin, clip, font and colours to this child, so each
    // sibling and each recursion level starts from its caller's state.
    const int saved = SaveDC(dc);
    // The offset adds to the current origin, so nested offsets add up. A grandchild at (5,8)
    // inside a child at (50,30) lands at (55,38) in the picture.
    OffsetViewportOrgEx(dc, rect.left, rect.top, nullptr);
    // The clip is given in logical coordinates after the offset, so it covers exactly the child's
    // client size.
    IntersectClipRect(dc, 0, 0, client.right, client.bottom);
    if (!PrintStaticText(child, parent, dc, client)) {
        // PRF_CLIENT alone paints only the client area and not the children, which are walked
        // below.
        SendMessageW(child, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    }
    const std::vector<HWND> inner = VisibleChildren(child);
    // Iterating in reverse paints the bottom of the z-order first, so higher controls end up over
    // lower ones.
    for (auto it = inner.rbegin(); it != inner.rend(); ++it) PrintChildWhole(*it, child, dc);
    RestoreDC(dc, saved);
}

// A 32-bit top-down DIB section of the window's client size, filled with the background, with
// its visible children printed by `printChildren`; `pixels` points to its rows.
struct ClientPicture {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The bitmap the new DC held before ours; the destructor selects it back, because GDI cannot
    // delete a bitmap still selected into a DC.
    HGDIOBJ previous = nullptr;
    void* pixels = nullptr;
    int width = 0;
    int height = 0;

    ClientPicture() = default;
    // Copying is deleted because two copies would free the same handles twice.
    ClientPicture(const ClientPicture&) = delete;
    ClientPicture& operator=(const ClientPicture&) = delete;
    // Cleanup runs whether or not Make finished; each handle is released only if it was made.
    ~ClientPicture() {
        if (previous != nullptr) SelectObject(dc, previous);
        if (bitmap != nullptr) DeleteObject(bitmap);
        if (dc != nullptr) DeleteDC(dc);
    }

    // Returns false on the first failure, leaving the partly built handles to the destructor.
    // Width and height come from the client rectangle, whose origin is always 0,0.
    bool Make(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        width = client.right;
        height = client.bottom;
        // A memory DC compatible with the screen, which the DIB section is selected into.
        dc = CreateCompatibleDC(nullptr);
        if (dc == nullptr) return false;
        bitmap = CreateTopDownDibSection(dc, width, height, pixels);
        if (bitmap == nullptr || pixels == nullptr) return false;
        previous = SelectObject(dc, bitmap);
        // Filled before any child is printed, so every spot no child covers keeps the background.
        FillRect(dc, &client, CaptureBackgroundBrush());
        return true;
    }

    const std::uint8_t* Row(int y) const {
        // Rows are width*4 bytes with no padding, because 32-bit rows are already DWORD-aligned.
        // Example: width 300 puts row 2 at byte 2400.
        return static_cast<const std::uint8_t*>(pixels) + static_cast<std::size_t>(y) * width * 4;
    }
};

}  // namespace

HBITMAP CreateTopDownDibSection(HDC dc, int width, int height, void*& bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down: row 0 is the top line of the picture.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Cleared first, so the caller sees null pixels when CreateDIBSection fails.
    bits = nullptr;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

HBRUSH CaptureBackgroundBrush() {
    // The static local is created on the first call only and is never deleted.
    static const HBRUSH brush = CreateSolidBrush(RGB(23, 29, 38));
    return brush;
}

BOOL CALLBACK PrintVisibleChildProc(HWND child, LPARAM context) {
    const auto* print = reinterpret_cast<const ChildPrintContext*>(context);
    // EnumChildWindows also visits grandchildren; the parent test keeps direct children only,
    // since PrintChildWhole prints the deeper ones itself.
    if (GetParent(child) == print->parent && (GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) != 0) {
        PrintChildWhole(child, print->parent, print->dc);
    }
    return TRUE;
}

BOOL CALLBACK PrintChildProc(HWND child, LPARAM context) {
    const auto* print = reinterpret_cast<const ChildPrintContext*>(context);
    // No visibility test on the child itself, but PrintChildWhole still prints only the visible
    // controls inside it.
    if (GetParent(child) == print->parent) PrintChildWhole(child, print->parent, print->dc);
    return TRUE;
}

bool CaptureWindowToPng(IDirect3DDevice9* device, HWND window, const std::wstring& path) {
    if (device == nullptr || window == nullptr) return false;
    ClientPicture picture;
    if (!picture.Make(window)) return false;
    const std::vector<HWND> children = VisibleChildren(window);
    for (auto it = children.rbegin(); it != children.rend(); ++it) PrintChildWhole(*it, window, picture.dc);
    // GDI may batch drawing, so it is flushed before the DIB's bytes are read directly.
    GdiFlush();

    IDirect3DTexture9* texture = nullptr;
    // A single-level system-memory texture, which the CPU can lock and D3DX can save.
    if (FAILED(device->CreateTexture(static_cast<UINT>(picture.width), static_cast<UINT>(picture.height), 1, 0,
                                     D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &texture, nullptr))) {
        return false;
    }
    bool saved = false;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
        for (int y = 0; y < picture.height; ++y) {
            const std::uint8_t* from = picture.Row(y);
            // The destination steps by the locked Pitch, which can be wider than width*4, while
            // the source uses the DIB's packed rows.
            auto* to = static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch;
            for (int x = 0; x < picture.width; ++x) {
                // Both layouts keep blue, green, red in the first three bytes of a pixel, so those
                // bytes copy straight across.
                std::memcpy(to + x * 4, from + x * 4, 3);
                to[x * 4 + 3] = 0xFF;  // GDI leaves alpha 0 where it drew
            }
        }
        texture->UnlockRect(0);
        // True only when both the lock and the save succeed; the texture is released either way.
        saved = SUCCEEDED(D3DXSaveTextureToFileW(path.c_str(), D3DXIFF_PNG, texture, nullptr));
    }
    ReleaseInterface(texture);
    return saved;
}

bool CaptureToolWindowToPng(IDirect3DDevice9* device, HWND window, const std::wstring& path) {
    return CaptureWindowToPng(device, window, path);
}

bool CaptureWindowSurfaceToPng(IDirect3DDevice9* device, HWND window, const std::wstring& path) {
    if (device == nullptr || window == nullptr) return false;
    ClientPicture picture;
    if (!picture.Make(window)) return false;
    ChildPrintContext context{window, picture.dc};
    // Children come in EnumChildWindows order instead of bottom-to-top z-order, so overlapping
    // controls may stack differently from CaptureWindowToPng.
    EnumChildWindows(window, PrintVisibleChildProc, reinterpret_cast<LPARAM>(&context));
    GdiFlush();

    IDirect3DSurface9* surface = nullptr;
    // X8R8G8B8 has no alpha, so the copy below writes three bytes per pixel and leaves the fourth
    // alone.
    if (FAILED(device->CreateOffscreenPlainSurface(static_cast<UINT>(picture.width),
                                                   static_cast<UINT>(picture.height), D3DFMT_X8R8G8B8,
                                                   D3DPOOL_SYSTEMMEM, &surface, nullptr))) {
        return false;
    }
    bool saved = false;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(surface->LockRect(&locked, nullptr, 0))) {
        for (int y = 0; y < picture.height; ++y) {
            auto* to = static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch;
            for (int x = 0; x < picture.width; ++x) std::memcpy(to + x * 4, picture.Row(y) + x * 4, 3);
        }
        surface->UnlockRect();
        saved = SUCCEEDED(D3DXSaveSurfaceToFileW(path.c_str(), D3DXIFF_PNG, surface, nullptr, nullptr));
    }
    ReleaseInterface(surface);
    return saved;
}

BOOL CALLBACK PrintChildWindowForCapture(HWND child, LPARAM lParam) {
    HWND parent = GetParent(child);
    // EnumChildWindows walks grandchildren too (a combo box's list); their parent, itself a
    // child, prints them.
    if (parent == nullptr || (GetWindowLongPtrW(parent, GWL_STYLE) & WS_CHILD) != 0) return TRUE;
    // The window itself may be hidden (capture runs): the child's own style says what is shown.
    if ((GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) == 0) return TRUE;
    // The HDC stands for the client area of the top-level parent that is passed on.
    PrintChildWhole(child, parent, reinterpret_cast<HDC>(lParam));
    return TRUE;
}

}  // namespace qor
