// The "Editor updates" window: what the update check knows, with buttons to check again, to
// open the download website and to close. At most one exists; its handle lives in EditorApp.
// The server's version and notice are shown as sent: only the window's own labels are
// translated, since word replacements must never rewrite text that came from outside.

#include <windows.h>

#include "core/TranslatedWindows.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ToolWindows.h"
#include "editor/online/UpdateServer.h"
#include "editor/ui/ThemedControls.h"

namespace qor {

namespace {

constexpr wchar_t kUpdatesWindowClass[] = L"DivozeUpdates";
constexpr wchar_t kUpdatesWindowTitle[] = L"Editor updates";
// The window's only timer. The WM_TIMER case does not check the timer id, so every tick refreshes
// the window.
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshPeriodMs = 250;

// Each control gets its id at creation. UpdatesWindowProc reads the button ids back from the low
// word of WM_COMMAND, and the other ids are used with GetDlgItem when the texts are refreshed.
enum UpdatesControl {
    kHeading = 1600,
    kInstalledLine = 1601,
    kLatestLine = 1602,
    kNoticeText = 1603,
    kStateText = 1604,
    kHintText = 1605,
    kCheckAgainButton = 1610,
    kWebsiteButton = 1611,
    kLaterButton = 1612,
};

// One control to create: its window class, its id, its position and size in client pixels, and its
// first text.
struct ControlRow {
    const wchar_t* className;
    int id;
    int x, y, width, height;
    const wchar_t* text;
};

// The controls in their creation order.
constexpr ControlRow kControls[] = {
    {L"STATIC", kHeading, 18, 18, 580, 24, L"DIVOZE  /  UPDATES"},
    {L"STATIC", kInstalledLine, 18, 58, 580, 24, L"Installed version: "},  // and the version
    {L"STATIC", kLatestLine, 18, 90, 580, 24, L""},
    {L"STATIC", kNoticeText, 18, 126, 580, 60, L""},
    {L"STATIC", kStateText, 18, 200, 580, 44, L""},
    {L"STATIC", kHintText, 18, 250, 580, 52,
     L"Download the ZIP from the website. Close the editor before replacing its EXE. Keep your settings and maps."},
    {L"BUTTON", kCheckAgainButton, 18, 314, 170, 32, L"Check again"},
    {L"BUTTON", kWebsiteButton, 208, 314, 220, 32, L"Open download website"},
    {L"BUTTON", kLaterButton, 448, 314, 150, 32, L"Later"},
};

// States 2 and 3 give fixed sentences and state 4 gives the status's own message. Every other
// state, including 1, reads as still checking. For state 4 the pointer points into status.message,
// so it is valid only while that status lives; RefreshUpdatesWindow copies it into a wstring
// before its local status ends.
const wchar_t* StateText(const UpdateStatus& status) {
    switch (status.state) {
        case 2:
            return L"Your editor is up to date.";
        case 3:
            return L"Update available. Download it from the website.";
        case 4:
            return status.message.c_str();
        default:
            return L"Checking for updates...";
    }
}

// The timer refreshes four times a second: unchanged texts are not set again, so the
// controls do not flicker.
void ShowVerbatim(HWND window, int id, const std::wstring& text) {
    // A missing control is skipped. The buffer is one longer than the reported length to hold the
    // terminator, and it is then cut to the number of characters actually copied.
    const HWND control = GetDlgItem(window, id);
    if (control == nullptr) return;
    const int length = GetWindowTextLengthW(control);
    std::wstring shown(static_cast<std::size_t>(length) + 1, L'\0');
    shown.resize(static_cast<std::size_t>(GetWindowTextW(control, shown.data(), length + 1)));
    // The text is written again even when it is unchanged if the control still carries a
    // kSourceLabelProperty, the source that ShowTranslated compares against.
    if (shown != text || GetPropW(control, kSourceLabelProperty) != nullptr)
        SetDlgItemTextVerbatim(window, id, text.c_str());
}

void ShowTranslated(HWND window, int id, const std::wstring& source) {
    const HWND control = GetDlgItem(window, id);
    if (control == nullptr) return;
    // The property holds the untranslated source that was last set. Comparing the source, not the
    // shown translation, means a new translation happens only when the source changes.
    const auto* kept = static_cast<const std::wstring*>(GetPropW(control, kSourceLabelProperty));
    if (kept == nullptr || *kept != source) SetDlgItemTextTranslated(window, id, source.c_str());
}

// The EditorApp stored in GWLP_USERDATA at WM_NCCREATE. It is null for any message that arrives
// before that.
EditorApp* AppOf(HWND window) { return reinterpret_cast<EditorApp*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// The themed-dialog handling gets each message first. The default window procedure runs only when
// that handling declines.
LRESULT UnhandledUpdatesMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandleThemedDialogMessage(window, message, wParam, lParam, result)) return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

// First tries to open the site in the browser. If that fails, a warning owned by this window shows
// the address so the user can type it by hand.
void OpenDownloadWebsite(EditorApp& app, HWND window) {
    const std::wstring site = SiteBaseUrl();
    if (app.OpenHttpsLink(site)) return;
    app.AskUser(L"Could not open the browser. Visit " + site + L" to download the editor.", kUpdatesWindowTitle,
                MB_OK | MB_ICONWARNING, IDOK, window, {site});
}

}  // namespace

LRESULT CALLBACK UpdatesWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The EditorApp arrives as the creation parameter given to CreateWindowTranslated. It is
    // stored here so that AppOf works for every later message.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return UnhandledUpdatesMessage(window, message, wParam, lParam);
    }
    EditorApp* app = AppOf(window);
    // Messages sent before WM_NCCREATE find no app and get only default handling.
    if (app == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_NCDESTROY:
            // The app's handle is cleared only when it still names this window, so the next
            // ShowUpdatesWindow creates a new window.
            if (app->UpdatesWindow == window) app->UpdatesWindow = nullptr;
            break;
        case WM_COMMAND:
            // Only notification code 0, a plain button click, is handled. Other codes go on to
            // default handling.
            if (HIWORD(wParam) != 0) break;
            switch (LOWORD(wParam)) {
                case kCheckAgainButton:
                    app->Updates.RequestCheck();
                    break;
                case kWebsiteButton:
                    OpenDownloadWebsite(*app, window);
                    break;
                case kLaterButton:
                    DestroyWindow(window);
                    break;
                default:
                    break;
            }
            return 0;
        case WM_TIMER:
            app->RefreshUpdatesWindow();
            return 0;
        default:
            break;
    }
    return UnhandledUpdatesMessage(window, message, wParam, lParam);
}

void EditorApp::ShowUpdatesWindow() {
    // A window that already exists is shown, brought to the front and refreshed. A second one is
    // never created.
    if (UpdatesWindow != nullptr) {
        ShowWindow(UpdatesWindow, SW_SHOW);
        SetForegroundWindow(UpdatesWindow);
        RefreshUpdatesWindow();
        return;
    }
    HINSTANCE instance = Instance != nullptr ? Instance : GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = UpdatesWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = ThemedDialogBrush();
    windowClass.lpszClassName = kUpdatesWindowClass;
    RegisterClassExW(&windowClass);  // fails harmlessly when the class exists

    // The EditorApp pointer is the last argument, so WM_NCCREATE can store it. The main window
    // owns this tool window.
    const HWND window =
        CreateWindowTranslated(WS_EX_TOOLWINDOW, kUpdatesWindowClass, kUpdatesWindowTitle, WS_CAPTION | WS_SYSMENU,
                               CW_USEDEFAULT, CW_USEDEFAULT, 630, 395, MainWindow, nullptr, instance, this);
    // When creation fails, UpdatesWindow stays null, so the next call tries again.
    if (window == nullptr) return;
    UpdatesWindow = window;
    ApplyToolWindowChrome(window);

    for (const ControlRow& row : kControls) {
        std::wstring text = row.text;
        // Only the installed-version line gets text added at creation, and it does not change
        // afterwards. The latest line, notice and state are filled by RefreshUpdatesWindow.
        if (row.id == kInstalledLine) text += kProgramVersion;
        CreateThemedControl(window, row.className, text.c_str(), row.id, row.x, row.y, row.width, row.height, 0);
    }
    // Status changes from the update check reach the window only through these 250 ms ticks.
    SetTimer(window, kRefreshTimer, kRefreshPeriodMs, nullptr);
    RefreshUpdatesWindow();
    // In capture mode the window is created and filled but stays hidden.
    ShowWindow(window, IsCaptureMode() ? SW_HIDE : SW_SHOW);
}

void EditorApp::RefreshUpdatesWindow() {
    if (UpdatesWindow == nullptr) return;
    const UpdateStatus status = Updates.GetStatus();
    // When there is no latest version yet, the line shows an em dash.
    const std::wstring latest =
        Translate(L"Latest version") + L": " + (status.latestVersion.empty() ? L"\u2014" : status.latestVersion);
    ShowVerbatim(UpdatesWindow, kLatestLine, latest);
    ShowVerbatim(UpdatesWindow, kNoticeText, status.notice);
    ShowTranslated(UpdatesWindow, kStateText, StateText(status));
    // Check again is disabled only in state 1.
    EnableWindow(GetDlgItem(UpdatesWindow, kCheckAgainButton), status.state != 1);
}

}  // namespace qor
