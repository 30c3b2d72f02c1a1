// Message boxes, the folder dialog, popup menus and the clock of the application object.

// clang-format off
#include <windows.h>
#include <commdlg.h>
#include <shobjidl.h>
// clang-format on

#include "core/TranslatedWindows.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/app/ReleaseInterface.h"

namespace qor {

int EditorApp::AskUser(const std::wstring& text, const wchar_t* caption, UINT type, int jobModeAnswer, HWND owner) {
    if (AskUserSeam) return AskUserSeam(text, caption, type);
    // A headless run has nobody to answer; a box would hang the calling program.
    if (IsJobMode()) return jobModeAnswer;
    return MessageBoxTranslated(owner != nullptr ? owner : MainWindow, text.c_str(), caption, type);
}

bool EditorApp::ChooseOpenFile(const wchar_t* title, const wchar_t* filterName, const wchar_t* pattern,
                               std::wstring& path) {
    const std::wstring translatedTitle = Translate(title);
    if (OpenFileSeam) return OpenFileSeam(translatedTitle, path);
    if (IsJobMode()) return false;
    std::wstring raw = filterName;
    raw += L'\0';
    raw += pattern;
    raw += L'\0';
    const std::wstring filter = TranslateFileFilter(raw.c_str());
    std::wstring buffer(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = MainWindow;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrTitle = translatedTitle.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog)) return false;
    path.assign(buffer.c_str());
    return true;
}

bool EditorApp::PickFolder(const std::wstring& title, std::wstring& path) {
    if (PickFolderSeam) return PickFolderSeam(title, path);
    if (IsJobMode()) return false;
    IFileOpenDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                reinterpret_cast<void**>(&dialog)))) {
        return false;
    }
    bool chosen = false;
    FILEOPENDIALOGOPTIONS options = 0;
    IShellItem* item = nullptr;
    PWSTR chosenPath = nullptr;
    if (SUCCEEDED(dialog->GetOptions(&options)) &&
        SUCCEEDED(dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST)) &&
        SUCCEEDED(dialog->SetTitle(title.c_str())) && SUCCEEDED(dialog->Show(MainWindow)) &&
        SUCCEEDED(dialog->GetResult(&item)) && SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &chosenPath))) {
        path = chosenPath;
        chosen = true;
    }
    CoTaskMemFree(chosenPath);
    ReleaseInterface(item);
    ReleaseInterface(dialog);
    return chosen;
}

UINT EditorApp::ChoosePopupMenuCommand(HMENU menu, POINT screenPoint, UINT extraFlags) {
    if (menu == nullptr) return 0;
    if (PopupMenuSeam) return PopupMenuSeam(menu, screenPoint);
    if (IsJobMode()) return 0;
    // The owner must be the foreground window, or the menu stays open after a click elsewhere.
    SetForegroundWindow(MainWindow);
    const UINT command = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | extraFlags,
                                                          screenPoint.x, screenPoint.y, 0, MainWindow, nullptr));
    PostMessageW(MainWindow, WM_NULL, 0, 0);
    return command;
}

std::uint64_t EditorApp::TickCount() const {
    return ClockSeam ? static_cast<std::uint64_t>(ClockSeam() / 1000000) : GetTickCount64();
}

}  // namespace qor
