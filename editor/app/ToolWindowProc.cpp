// The one window procedure of the tool windows and the router of their commands; the help
// window's and the new-map dialog's commands are short enough to live here.

#include <windows.h>

#include <algorithm>

#include "editor/app/EditorApp.h"
#include "editor/app/ToolWindows.h"
#include "editor/ui/ThemedControls.h"

namespace qor {

namespace {

// Any WM_USER sent to the new-map dialog is answered with this fixed value.
constexpr LRESULT kNewMapDialogAnswer = 0x534B0001;
// Scroll steps in pixels: 24 per arrow line, 60 per wheel notch.
constexpr int kLineStep = 24;
constexpr int kWheelStep = 60;

// The EditorApp pointer is stored at WM_NCCREATE. Messages that come before it, such as
// WM_GETMINMAXINFO, read null.
EditorApp* AppOf(HWND window) { return reinterpret_cast<EditorApp*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// Scrolling and column layout of the map tools panel; the offset is clamped to its content.
void ScrollMapToolsPanel(EditorApp& app, HWND window, UINT message, WPARAM wParam) {
    RECT client{};
    GetClientRect(window, &client);
    const int page = client.bottom - client.top;
    int offset = app.ToolWindows.mapToolsScroll;
    if (message == WM_MOUSEWHEEL) {
        // Integer division drops partial wheel deltas below WHEEL_DELTA. One notch up (+120)
        // lowers the offset by 60.
        offset -= (GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA) * kWheelStep;
    } else if (message == WM_VSCROLL) {
        switch (LOWORD(wParam)) {
            case SB_LINEUP:
                offset -= kLineStep;
                break;
            case SB_LINEDOWN:
                offset += kLineStep;
                break;
            case SB_PAGEUP:
                offset -= page;
                break;
            case SB_PAGEDOWN:
                offset += page;
                break;
            case SB_THUMBTRACK:
                // The thumb position replaces the offset outright; the clamp below bounds it.
                offset = HIWORD(wParam);
                break;
            default:
                break;
        }
    }
    // The offset stays between 0 and content height minus page. For content 900 and page 600 that
    // is 0..300; content shorter than the page pins it to 0.
    offset = std::clamp(offset, 0, std::max(0, kMapToolsContentHeight - page));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // nMax is inclusive, hence the minus one. With nPage equal to the page, the bar's last
    // position matches the clamp above.
    info.nMax = kMapToolsContentHeight - 1;
    info.nPage = static_cast<UINT>(std::max(page, 0));
    info.nPos = offset;
    SetScrollInfo(window, SB_VERT, &info, TRUE);
    // Children shift by previous minus offset: scrolling from 0 to 60 moves each child up 60 px.
    const int previous = app.ToolWindows.mapToolsScroll;
    app.ToolWindows.mapToolsScroll = offset;
    if (offset != previous) {
        // The children are moved one by one: a scroll of the window's pixels would leave them
        // in place while the panel cannot be drawn (hidden, or its main window minimised).
        ShiftToolWindowChildren(window, previous - offset);
        // Each move copies a child's old pixels, which a sibling moved before it may cover by
        // then, and the panel clips its children: so all of them are drawn again, at once.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    // On WM_SIZE the offset was already re-clamped above, so enlarging the panel pulls it back
    // before the columns are laid out for the new width.
    if (message == WM_SIZE) {
        for (HWND child : DirectChildren(window)) LayoutMapToolsColumns(child, client.right - client.left);
    }
}

// The effect editor's close: unsaved changes are asked about first; false keeps it open.
bool CloseEffectEditor(EditorApp& app) {
    EffectEditorState& editor = app.EffectEditor;
    // An editor without unsaved changes closes without asking.
    if (editor.dirty && app.AskUserUnlessCapture(L"Ungespeicherte Effektänderungen verwerfen?", L"Effekteditor",
                                                 MB_YESNO | MB_ICONQUESTION, IDYES, IDYES, editor.window) != IDYES) {
        return false;
    }
    // The adjustment is reset to defaults and pushed to the preview effect before the preview is
    // released.
    editor.adjustment = EffectAdjustment{};
    if (editor.previewEffect) editor.previewEffect->SetAdjustment(editor.adjustment);
    app.ReleaseEffectEditorPreview();
    // Only the handles are cleared here; ToolWindowProc destroys the window after this returns
    // true.
    editor.window = nullptr;
    editor.canvas = nullptr;
    editor.dirty = false;
    return true;
}

}  // namespace

// One procedure serves every tool window and tells them apart by comparing against the stored
// handles. Special cases run before the themed handler, which runs before scrolling, command
// routing and close.
LRESULT CALLBACK ToolWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // lpCreateParams is the EditorApp passed as the last CreateWindow argument
        // (ShowSettingsWindow passes this).
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    EditorApp* app = AppOf(window);
    if (app == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    ToolWindowSet& tools = app->ToolWindows;

    if (window == tools.newMap && tools.newMap != nullptr) {
        if (message == WM_USER) return kNewMapDialogAnswer;
        if (message == WM_CLOSE) {
            // The handle is cleared first so later messages to the dying window no longer match
            // the dialog. The main window is enabled again before the dialog is destroyed.
            tools.newMap = nullptr;
            if (app->MainWindow != nullptr) EnableWindow(app->MainWindow, TRUE);
            DestroyWindow(window);
            if (!app->IsCaptureMode() && app->MainWindow != nullptr) SetForegroundWindow(app->MainWindow);
            return 0;
        }
    }
    if (window == app->EffectEditor.window && window != nullptr && message == WM_HSCROLL) {
        // The slider's handle arrives in lParam; its id is routed as a command with notification
        // 0.
        app->OnEffectEditorCommand(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), 0);
        return 0;
    }
    if (window == app->GfxStudio.window && window != nullptr) {
        if (message == WM_HSCROLL) {
            // The effect studio gets the scroll code as its notification.
            app->OnGfxStudioCommand(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), LOWORD(wParam));
            return 0;
        }
        if (message == WM_DROPFILES) {
            app->OnGfxFilesDropped(reinterpret_cast<HDROP>(wParam), true);
            return 0;
        }
    }
    LRESULT themed = 0;
    // When the themed handler claims a message, its result is returned and nothing below runs.
    if (HandleThemedDialogMessage(window, message, wParam, lParam, themed)) return themed;

    if (window == tools.mapTools && tools.mapTools != nullptr &&
        (message == WM_SIZE || message == WM_VSCROLL || message == WM_MOUSEWHEEL)) {
        ScrollMapToolsPanel(*app, window, message, wParam);
        return 0;
    }
    if (message == WM_COMMAND) {
        app->OnToolWindowCommand(window, LOWORD(wParam), HIWORD(wParam));
        return 0;
    }
    if (message == WM_CLOSE) {
        if (window == app->EffectEditor.window && window != nullptr && !CloseEffectEditor(*app)) return 0;
        // Whichever stored handle matches the closing window is cleared, so the next show call
        // builds a fresh window. The effect editor clears its own handle in CloseEffectEditor.
        for (HWND* handle : {&tools.settings, &tools.mapTools, &tools.environment, &app->GfxStudio.window,
                             &tools.newMap, &tools.help}) {
            if (*handle == window) *handle = nullptr;
        }
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void EditorApp::OnToolWindowCommand(HWND window, int controlId, int notification) {
    // Notifications raised while FillingControls is set are ignored for every tool window.
    if (FillingControls || window == nullptr) return;
    if (window == EffectEditor.window) {
        OnEffectEditorCommand(controlId, notification);
    } else if (window == ToolWindows.settings) {
        OnSettingsCommand(controlId, notification);
    } else if (window == ToolWindows.help) {
        if (notification != 0) return;
        // Ids 1110..1112 select help pages 0..2, and 1113 closes the window.
        if (controlId >= 1110 && controlId <= 1112) ShowHelpPage(controlId - 1110);
        if (controlId == 1113) SendMessageW(window, WM_CLOSE, 0, 0);
    } else if (window == ToolWindows.newMap) {
        OnNewMapDialogCommand(controlId, notification);
    } else if (window == GfxStudio.window) {
        OnGfxStudioCommand(controlId, notification);
    } else if (window == ToolWindows.mapTools) {
        // The map tools panel acts only on notification 0, that is, clicks.
        if (notification == 0) OnMapToolsCommand(controlId);
    } else if (window == ToolWindows.environment) {
        OnEnvironmentCommand(controlId, notification);
    }
}

void EditorApp::OnNewMapDialogCommand(int controlId, int notification) {
    const HWND dialog = ToolWindows.newMap;
    if (controlId == IDCANCEL) {
        SendMessageW(dialog, WM_CLOSE, 0, 0);
        return;
    }
    if (controlId != IDOK || notification != 0) return;
    const auto selection = [dialog](int id) {
        return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
    };
    // CB_GETCURSEL is zero-based, so the first entry gives size 1; with no selection it returns
    // -1, giving 0.
    const int width = selection(630) + 1;
    const int height = selection(631) + 1;
    // OK stays disabled while the project is created, and is enabled again only when creation
    // fails and the dialog is still open.
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    const std::wstring name = ReadDialogText(dialog, 634);
    if (CreateNewMapProject(name, width, height)) {
        // The project's creation may have closed the dialog already (a new map replaces it).
        if (ToolWindows.newMap == dialog) SendMessageW(dialog, WM_CLOSE, 0, 0);
    } else if (ToolWindows.newMap == dialog) {
        EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
    }
}

}  // namespace qor
