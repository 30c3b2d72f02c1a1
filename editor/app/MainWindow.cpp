// The main window's procedure, its message handling and its close sequence.

// windows.h first: the other platform headers build on it.
// clang-format off
#include <windows.h>
#include <windowsx.h>
// clang-format on

#include <string>

#include "core/LanguagePicker.h"
#include "editor/app/EditorApp.h"

namespace qor {

namespace {

// Only this timer id reaches AutoSaveTick; every other WM_TIMER is swallowed.
constexpr UINT_PTR kAutoSaveTimer = 1001;
// Client-area minimum, turned into an outer window size on WM_GETMINMAXINFO.
constexpr int kMinimumClientWidth = 900;
constexpr int kMinimumClientHeight = 480;

}  // namespace

// Messages before WM_NCCREATE find no stored app and go to DefWindowProcW; from WM_NCCREATE on,
// the EditorApp passed as the creation parameter is kept in the window's user data.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* app = static_cast<EditorApp*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(app));
        // Set here so that handlers using MainWindow already work during creation.
        if (app != nullptr) app->MainWindow = window;
    }
    auto* app = reinterpret_cast<EditorApp*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (app == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return app->HandleMainWindowMessage(message, wParam, lParam);
}

LRESULT EditorApp::HandleMainWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT menuResult = 0;
    // The language menu's owner-drawn items are handled before anything else and end the handling
    // when taken.
    if (HandleLanguageMenuItemDraw(message, wParam, lParam, menuResult)) return menuResult;
    // Unpacked for every message but meaningful only for mouse messages; the wheel's coordinates
    // are screen coordinates and are converted below.
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (message) {
        case WM_DESTROY:
            Running = false;
            PostQuitMessage(0);
            return 0;
        case WM_SIZE:
            // A minimised window has a zero client size, so layout and device reset wait for the
            // next restore.
            Minimised = wParam == SIZE_MINIMIZED;
            if (Minimised) return 0;
            // Zero sizes become 1, so layout and device reset never get an empty client area.
            ClientWidth = LOWORD(lParam) > 0 ? LOWORD(lParam) : 1;
            ClientHeight = HIWORD(lParam) > 0 ? HIWORD(lParam) : 1;
            LayoutUi();
            // The device is reset with the new client size.
            if (Device != nullptr) ResetDevice();
            return 0;
        case WM_MOVE:
            PlaceMapToolsPanel();  // it is a window of its own and follows the main window
            return 0;
        case WM_CLOSE:
            CloseMainWindow();
            return 0;
        case WM_ERASEBKGND:
            // Reporting the background as erased keeps the default fill from painting over the
            // Direct3D picture.
            return 1;
        case WM_SETCURSOR:
            // Only the client area; the frame and borders keep the cursors DefWindowProcW chooses.
            if (LOWORD(lParam) == HTCLIENT) {
                POINT cursor{};
                GetCursorPos(&cursor);
                ScreenToClient(MainWindow, &cursor);
                if (HitFooterLink(cursor.x, cursor.y) || (BannerClickable && PointInBanner(cursor.x, cursor.y))) {
                    SetCursor(LoadCursorW(nullptr, IDC_HAND));
                    return 1;
                }
            }
            // Falls through to DefWindowProcW, which sets the window class's normal cursor.
            break;
        case WM_GETMINMAXINFO: {
            // The client minimum grown by the frame and title bar of the current styles, since the
            // minimum track size is an outer size.
            RECT outer{0, 0, kMinimumClientWidth, kMinimumClientHeight};
            AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(MainWindow, GWL_STYLE)), FALSE,
                               static_cast<DWORD>(GetWindowLongPtrW(MainWindow, GWL_EXSTYLE)));
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize.x = outer.right - outer.left;
            info->ptMinTrackSize.y = outer.bottom - outer.top;
            return 0;
        }
        case WM_KEYDOWN:
            OnKeyDown(wParam);
            return 0;
        case WM_CHAR:
            OnChar(wParam);
            return 0;
        case WM_TIMER:
            if (wParam == kAutoSaveTimer) AutoSaveTick();
            return 0;
        case WM_MOUSEMOVE:
            // A capture runs unattended: where the display's pointer happens to rest (the window
            // appearing under it sends a move) must not change the prepared scene.
            if (!IsCaptureMode()) OnMouseMove(x, y, wParam);
            return 0;
        case WM_LBUTTONDOWN:
            // Focus is taken so that key messages come to this window after a click on it.
            SetFocus(MainWindow);
            OnLeftButtonDown(x, y, wParam, KeyIsDown(VK_MENU));
            return 0;
        case WM_LBUTTONUP:
            OnLeftButtonUp(x, y);
            // A brush stroke becomes one committed edit when the button is released.
            if (BrushStrokeActive) CommitPendingEdit();
            ReleaseCapture();
            return 0;
        case WM_LBUTTONDBLCLK:
            // With Alt held, the second click of a double click counts as another press instead of
            // a double click.
            if (KeyIsDown(VK_MENU)) {
                OnLeftButtonDown(x, y, wParam, true);
            } else {
                OnLeftDoubleClick(x, y);
            }
            return 0;
        case WM_RBUTTONDOWN:
            // The export button and the library list are tested before the viewport, so a right
            // click there opens a menu and starts no drag.
            if (PointInExportButton(x, y)) {
                ShowExportMenu(x, y);
            } else if (LibraryTab == 2 && PointInLibraryList(x, y)) {
                ShowTextureContextMenu(x, y);
            } else if (LibraryTab == 1 && PointInLibraryList(x, y)) {
                ShowObjectFavoritesMenu(x, y);
            } else if (PointInViewport(x, y)) {
                // In a top view of the map the right button pans; PanOwnedByRightButton lets its
                // release end only a pan that it started.
                if (Camera.TopView && ViewportShowsMap()) {
                    PanDragging = true;
                    PanOwnedByRightButton = true;
                } else {
                    OrbitDragging = true;
                    // Orbiting always leaves the top view.
                    Camera.TopView = false;
                }
                DragStart = POINT{x, y};
                SetCapture(MainWindow);
            }
            return 0;
        case WM_RBUTTONUP:
            // Releasing the right button ends an orbit, and a pan only when the right button began
            // it.
            OrbitDragging = false;
            if (PanOwnedByRightButton) {
                PanDragging = false;
                PanOwnedByRightButton = false;
            }
            ReleaseCapture();
            return 0;
        case WM_MBUTTONDOWN:
            if (PointInViewport(x, y)) {
                PanDragging = true;
                DragStart = POINT{x, y};
                SetCapture(MainWindow);
            }
            return 0;
        case WM_MBUTTONUP:
            // The middle button's release ends any pan, whichever button began it.
            PanDragging = false;
            PanOwnedByRightButton = false;
            ReleaseCapture();
            return 0;
        case WM_MOUSEWHEEL: {
            POINT point{x, y};
            ScreenToClient(MainWindow, &point);
            OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), point.x, point.y);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Taking the mouse again while holding it loses nothing.
            if (reinterpret_cast<HWND>(lParam) == MainWindow) return 0;
            // Losing the mouse to another window ends a scroll-bar drag and an object drag whose
            // button was still held.
            InspectorScrollDragging = false;
            if (ObjectDrag.dragging && ObjectDrag.buttonHeld) EndObjectDrag(false);
            return 0;
        case WM_KILLFOCUS:
        case WM_CANCELMODE:
            // Losing focus or a cancel request ends any object drag, held button or not.
            EndObjectDrag(false);
            return 0;
        case WM_DROPFILES:
            OnGfxFilesDropped(reinterpret_cast<HDROP>(wParam), false);
            return 0;
        case kUpdateStatusMessage: {
            const UpdateStatus status = Updates.GetStatus();
            // The updates window opens on its own at most once per newer version and never in
            // capture mode; the window's contents are refreshed on every status message.
            if (status.state == 3 && status.latestVersion != LastUpdateVersionShown && !IsCaptureMode()) {
                LastUpdateVersionShown = status.latestVersion;
                ShowUpdatesWindow();
            }
            RefreshUpdatesWindow();
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(MainWindow, message, wParam, lParam);
}

// Closes only when every question allows it: effect editor changes, then the active map through
// ConfirmDiscardOrSaveActiveMap, then the other tab; pending drags and edits are committed first
// so the unsaved counts include them.
void EditorApp::CloseMainWindow() {
    // In a job run every question keeps the editor open: nothing is discarded unasked.
    if (EffectEditor.dirty &&
        AskUserUnlessCapture(L"Ungespeicherte Effektänderungen verwerfen und den Editor beenden?", L"Effekteditor",
                             MB_YESNO | MB_ICONQUESTION, IDNO, IDYES) != IDYES) {
        return;
    }
    EndObjectDrag(false);
    CommitInspectorValueEntry();
    CommitPendingEdit();
    if (!ConfirmDiscardOrSaveActiveMap()) return;

    // The active tab was handled above; only the other one with unsaved changes is asked about.
    for (int index = 0; index < 2; ++index) {
        MapTab& tab = Tabs[static_cast<std::size_t>(index)];
        if (index == ActiveTab || tab.document.UnsavedChangeCount() == 0) continue;
        const std::wstring question = L"Ungespeicherte Änderungen in Tab " + std::to_wstring(index + 1) + L": " +
                                      tab.document.mapName + L"\nSpeichern vor dem Beenden?";
        // Cancel, and the default answer when the question cannot be shown, keeps the editor open.
        const int answer = AskUser(question, L"Zweiter Map-Tab", MB_YESNOCANCEL | MB_ICONWARNING, IDCANCEL, nullptr,
                                   {tab.document.mapName});
        if (answer == IDCANCEL) return;
        // "No" lets that tab's changes go unsaved.
        if (answer != IDYES) continue;
        std::wstring message;
        if (!SaveMapWithEnvironment(tab.document, message)) {
            // A failed save reports why and keeps the editor open.
            AskUser(message, L"Speichern fehlgeschlagen", MB_OK | MB_ICONERROR, IDOK);
            return;
        }
    }
    // Destroying the window sends WM_DESTROY, which stops the loop and posts the quit message.
    DestroyWindow(MainWindow);
}

}  // namespace qor
