// The loading window: a GDI popup over the main window that shows what a long operation on
// the UI thread is doing. The thread pumps no messages meanwhile, so every update repaints
// it at once. Never made in a job run.

#include <algorithm>
#include <string>

#include "core/Translation.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

// Class name shared by RegisterClassW and CreateWindowExW below; the two must match for the popup
// to be created.
constexpr wchar_t kLoadingClass[] = L"DivozeMapLoading";
// Fixed popup size in pixels; the rows PaintLoading lays out end at 148, inside the 178-pixel
// height.
constexpr int kWidth = 420;
constexpr int kHeight = 178;

// A negative height asks GDI for that character height in pixels, so -23 and -14 are glyph sizes;
// the caller owns the returned font and deletes it.
HFONT MakeFont(int height, int weight) {
    return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI");
}

// Draws only from the passed state, so WM_PAINT and WM_PRINTCLIENT give the same picture; every
// brush and font is created and deleted within the call.
void PaintLoading(HWND window, HDC dc, const LoadingWindowState& state) {
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH background = CreateSolidBrush(RGB(23, 29, 38));
    HBRUSH border = CreateSolidBrush(RGB(54, 67, 81));
    HBRUSH accent = CreateSolidBrush(RGB(23, 207, 169));
    FillRect(dc, &client, background);
    FrameRect(dc, &client, border);
    SetBkMode(dc, TRANSPARENT);
    HFONT title = MakeFont(-23, FW_SEMIBOLD);
    HFONT body = MakeFont(-14, FW_NORMAL);
    HGDIOBJ oldFont = SelectObject(dc, title);

    // Rows keep a 28-pixel margin on both sides; the detail row below is 34 pixels tall so
    // DT_WORDBREAK can wrap onto a second line.
    RECT line{28, 20, client.right - 28, 52};
    SetTextColor(dc, RGB(23, 207, 169));
    const std::wstring heading = Translate(L"Loading...");
    DrawTextW(dc, heading.c_str(), -1, &line, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, body);
    line = RECT{28, 62, client.right - 28, 86};
    SetTextColor(dc, RGB(227, 234, 244));
    // The step text is drawn as passed, untranslated, and a long one is cut with an ellipsis at
    // its end rather than running past the margin.
    DrawTextW(dc, state.stepText.c_str(), -1, &line, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    line = RECT{28, 92, client.right - 28, 126};
    SetTextColor(dc, RGB(147, 163, 184));
    const std::wstring detail = Translate(state.detailText);
    DrawTextW(dc, detail.c_str(), -1, &line, DT_WORDBREAK | DT_NOPREFIX);

    // The whole track is filled in the border colour, then the accent covers the done part from
    // the left: a 300-pixel track at progress 0.5 fills 150 pixels.
    RECT bar{28, 140, client.right - 28, 148};
    FillRect(dc, &bar, border);
    // The stored progress is already within 0..1.
    bar.right = bar.left + static_cast<int>(static_cast<float>(bar.right - bar.left) * state.progress);
    FillRect(dc, &bar, accent);

    // The DC gets its old font back before the two fonts are deleted, so neither is still selected
    // when it goes.
    SelectObject(dc, oldFont);
    DeleteObject(title);
    DeleteObject(body);
    DeleteObject(background);
    DeleteObject(border);
    DeleteObject(accent);
}

}  // namespace

LRESULT CALLBACK LoadingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The pointer passed as CreateWindowExW's last argument is stored here; messages that arrive
    // before this one read a null app and fall through to DefWindowProcW.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    auto* app = reinterpret_cast<EditorApp*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_PAINT:
            // Without the app pointer there is no state to draw, so the default handling runs.
            if (app != nullptr) {
                PAINTSTRUCT paint{};
                HDC dc = BeginPaint(window, &paint);
                PaintLoading(window, dc, app->Loading);
                EndPaint(window, &paint);
                return 0;
            }
            break;
        case WM_PRINTCLIENT:
            if (app != nullptr) {
                // WM_PRINTCLIENT supplies its target DC in wParam, so no BeginPaint and EndPaint
                // pair is used.
                PaintLoading(window, reinterpret_cast<HDC>(wParam), app->Loading);
                return 0;
            }
            break;
        case WM_CLOSE:
            return 0;  // the user cannot close it
        case WM_SETCURSOR:
            // The pointer over the popup stays the wait cursor whatever the default handling would
            // choose.
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            return 1;
        case WM_ERASEBKGND:
            // PaintLoading covers the whole client area, and the class has no background brush, so
            // there is nothing to erase.
            return 1;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The state is stored before the job-mode check, so a job run still records the last step, detail
// and progress.
void EditorApp::ShowLoadingProgress(const std::wstring& stepText, const std::wstring& detailText, float progress) {
    Loading.stepText = stepText;
    Loading.detailText = detailText;
    // Values above 1 are held at 1 and values at or below 0 become 0: 1.7 gives 1, -0.2 gives 0.
    Loading.progress = progress > 0.0f ? std::min(progress, 1.0f) : 0.0f;  // NaN: nothing done yet
    if (IsJobMode()) return;
    if (Loading.window == nullptr) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = LoadingWindowProc;
        windowClass.hInstance = Instance;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_WAIT);
        windowClass.lpszClassName = kLoadingClass;
        RegisterClassW(&windowClass);  // fails harmlessly once registered
        // Without a main window the popup is centred on a 1440 by 900 area at the origin, which
        // puts it at (510, 361).
        RECT owner{0, 0, 1440, 900};
        if (MainWindow != nullptr) GetWindowRect(MainWindow, &owner);
        // The main window owns the popup, and `this` travels as lpCreateParams to the WM_NCCREATE
        // branch of LoadingWindowProc.
        Loading.window = CreateWindowExW(WS_EX_DLGMODALFRAME, kLoadingClass, L"Loading", WS_POPUP,
                                         (owner.left + owner.right - kWidth) / 2,
                                         (owner.top + owner.bottom - kHeight) / 2, kWidth, kHeight, MainWindow,
                                         nullptr, Instance, this);
        if (Loading.window != nullptr) {
            // The owner stays disabled until CloseLoadingWindow, so clicks cannot reach it during
            // the operation; SW_SHOWNOACTIVATE shows the popup without taking activation.
            if (MainWindow != nullptr) EnableWindow(MainWindow, FALSE);
            ShowWindow(Loading.window, SW_SHOWNOACTIVATE);
        }
    }
    // If creation failed, the next call tries again from the start; this one ends with the state
    // stored but nothing shown.
    if (Loading.window == nullptr) return;
    // UpdateWindow sends WM_PAINT straight to the procedure when the window has an invalid region,
    // so the new state appears at once; FALSE skips the erase.
    InvalidateRect(Loading.window, nullptr, FALSE);
    UpdateWindow(Loading.window);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

// Does nothing when no popup exists, so every operation can end with this call, a job run
// included.
void EditorApp::CloseLoadingWindow() {
    if (Loading.window == nullptr) return;
    DestroyWindow(Loading.window);
    Loading.window = nullptr;
    // The owner is enabled again before the focus moves to it, since a disabled window cannot take
    // the focus; the focus is left alone when IsCaptureMode is true.
    if (MainWindow != nullptr) EnableWindow(MainWindow, TRUE);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    if (!IsCaptureMode() && MainWindow != nullptr) SetFocus(MainWindow);
}

}  // namespace qor
