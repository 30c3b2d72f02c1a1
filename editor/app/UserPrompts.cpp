// Message boxes, the folder, colour and open-file dialogs, popup menus and the clock of the
// application object.

// clang-format off
#include <windows.h>
#include <commdlg.h>
#include <shobjidl.h>
// clang-format on

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/TranslatedWindows.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"
#include "editor/capture/CaptureAnswers.h"

namespace qor {

// Four sources answer in a fixed order: the AskUserSeam hook, then the job-mode answer, then the
// capture answer, then a real translated message box.
int EditorApp::AskUser(const std::wstring& text, const wchar_t* caption, UINT type, int jobModeAnswer, HWND owner,
                       const std::vector<std::wstring>& names) {
    if (AskUserSeam) return AskUserSeam(text, caption, type);
    // A headless run has nobody to answer; a box would hang the calling program.
    if (IsJobMode()) return jobModeAnswer;
    // Capture mode picks the answer from the box type and notes it with the caption and text
    // joined as "caption: text".
    if (IsCaptureMode()) {
        const char* word = nullptr;
        const int answer = CaptureMessageBoxAnswer(type, word);
        NoteCaptureAnswer("capture_question", word, std::wstring(caption) + L": " + text);
        return answer;
    }
    // With a null owner, the box is owned by the main window.
    return MessageBoxTranslated(owner != nullptr ? owner : MainWindow, text.c_str(), caption, type, names);
}

// In capture mode this returns captureAnswer directly, skipping the seam and the type-based
// capture answer; outside capture mode it is exactly AskUser.
int EditorApp::AskUserUnlessCapture(const std::wstring& text, const wchar_t* caption, UINT type, int jobModeAnswer,
                                     int captureAnswer, HWND owner) {
    if (!IsCaptureMode()) return AskUser(text, caption, type, jobModeAnswer, owner);
    NoteCaptureAnswer("capture_question", captureAnswer == IDYES ? "yes" : "ok", std::wstring(caption) + L": " + text);
    return captureAnswer;
}

// Returns true only when a folder path was read back; path keeps its old value on every false
// return.
bool EditorApp::PickFolder(const std::wstring& title, std::wstring& path) {
    if (PickFolderSeam) return PickFolderSeam(title, path);
    if (IsJobMode()) return false;
    if (IsCaptureMode()) {
        NoteCaptureAnswer("capture_folder_dialog", "cancel", title);
        return false;
    }
    IFileOpenDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                reinterpret_cast<void**>(&dialog)))) {
        return false;
    }
    bool chosen = false;
    FILEOPENDIALOGOPTIONS options = 0;
    IShellItem* item = nullptr;
    PWSTR chosenPath = nullptr;
    // Each step runs only if the one before succeeded, so a cancelled Show ends the chain with
    // nothing chosen; the folder options are added to the dialog's own.
    if (SUCCEEDED(dialog->GetOptions(&options)) &&
        SUCCEEDED(dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST)) &&
        SUCCEEDED(dialog->SetTitle(title.c_str())) && SUCCEEDED(dialog->Show(MainWindow)) &&
        SUCCEEDED(dialog->GetResult(&item)) && SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &chosenPath))) {
        path = chosenPath;
        chosen = true;
    }
    // This cleanup runs on every path; item and chosenPath are still null when their step was
    // never reached.
    CoTaskMemFree(chosenPath);
    ReleaseInterface(item);
    ReleaseInterface(dialog);
    return chosen;
}

// On false, colour keeps its value, so a cancel leaves the caller's colour as it was.
bool EditorApp::ChooseColour(COLORREF& colour, HWND owner) {
    if (ChooseColourSeam) return ChooseColourSeam(colour);
    if (IsJobMode()) return false;
    if (IsCaptureMode()) {
        NoteCaptureAnswer("capture_colour_dialog", "cancel", std::wstring());
        return false;
    }
    // One list for the whole program, so a colour mixed once is offered again everywhere.
    static std::array<COLORREF, 16> customColours{};
    // CC_RGBINIT opens the dialog on the passed colour, and CC_FULLOPEN shows the custom mixing
    // part at once.
    CHOOSECOLORW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner != nullptr ? owner : MainWindow;
    dialog.rgbResult = colour;
    dialog.lpCustColors = customColours.data();
    dialog.Flags = CC_FULLOPEN | CC_RGBINIT;
    if (!ChooseColorW(&dialog)) return false;
    colour = dialog.rgbResult;
    return true;
}

bool EditorApp::PickOpenFile(const wchar_t* filterName, const wchar_t* pattern, HWND owner, std::wstring& path,
                             const wchar_t* title) {
    if (OpenFileSeam) return OpenFileSeam(filterName, path);
    // A name "Maps" with "*.map" becomes "Maps\0*.map\0\0"; the extra terminator ends the list of
    // name and pattern pairs.
    std::wstring filter = std::wstring(filterName) + L'\0' + pattern + L'\0';
    filter += L'\0';
    std::wstring chosen;
    // The translated title is a temporary that lives until ChooseFile returns; no default
    // extension or folder is given.
    if (!ChooseFile(owner != nullptr ? owner : MainWindow, false, filter.c_str(), nullptr, std::wstring(), chosen,
                    title != nullptr ? Translate(title).c_str() : nullptr)) {
        return false;
    }
    path = chosen;
    return true;
}

bool EditorApp::ChooseFile(HWND owner, bool save, const wchar_t* filter, const wchar_t* defaultExtension,
                           const std::wstring& folder, std::wstring& path, const wchar_t* title) {
    if (ChooseFileSeam) return ChooseFileSeam(save, path);
    if (IsJobMode()) return false;
    if (IsCaptureMode()) {
        // The filter's first display name says which dialog it was.
        NoteCaptureAnswer(save ? "capture_save_dialog" : "capture_open_dialog", "cancel",
                          filter != nullptr ? std::wstring(filter) : std::wstring());
        return false;
    }
    // The buffer carries the starting name in and the chosen one out; at most 32,767 characters
    // are copied, so the zero fill leaves a terminator.
    std::vector<wchar_t> buffer(32768, L'\0');
    path.copy(buffer.data(), std::min(path.size(), buffer.size() - 1));
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrDefExt = defaultExtension;
    dialog.lpstrTitle = title != nullptr && *title != L'\0' ? title : nullptr;
    // OFN_NOCHANGEDIR keeps the current directory unchanged; saving asks before overwriting, and
    // opening requires an existing file.
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) return false;
    path = buffer.data();
    return true;
}

// Returns the chosen command id, or 0 for a null menu, a dismissed menu, job mode or capture mode.
UINT EditorApp::ChoosePopupMenuCommand(HMENU menu, POINT screenPoint, UINT extraFlags) {
    if (menu == nullptr) return 0;
    if (PopupMenuSeam) return PopupMenuSeam(menu, screenPoint);
    if (IsJobMode()) return 0;
    if (IsCaptureMode()) {
        NoteCaptureAnswer("capture_popup_menu", "none", std::wstring());
        return 0;
    }
    // The owner must be the foreground window, or the menu stays open after a click elsewhere.
    SetForegroundWindow(MainWindow);
    // TPM_NONOTIFY keeps the menu from sending its command to the window, so only the caller acts
    // on the result.
    const UINT command = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | extraFlags,
                                                          screenPoint.x, screenPoint.y, 0, MainWindow, nullptr));
    // This empty message follows the menu so the main window runs its queue once the menu closes.
    PostMessageW(MainWindow, WM_NULL, 0, 0);
    return command;
}

// The seam's value is divided by a million to give milliseconds, like GetTickCount64:
// 2,500,000,000 becomes 2500.
std::uint64_t EditorApp::TickCount() const {
    return ClockSeam ? static_cast<std::uint64_t>(ClockSeam() / 1000000) : GetTickCount64();
}

}  // namespace qor
