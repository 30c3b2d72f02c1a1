// Message boxes and the clock of the application object.

#include "core/TranslatedWindows.h"
#include "editor/app/EditorApp.h"

namespace qor {

int EditorApp::AskUser(const std::wstring& text, const wchar_t* caption, UINT type, int jobModeAnswer, HWND owner) {
    // A headless run has nobody to answer; a box would hang the calling program.
    if (IsJobMode()) return jobModeAnswer;
    return MessageBoxTranslated(owner != nullptr ? owner : MainWindow, text.c_str(), caption, type);
}

std::uint64_t EditorApp::TickCount() const {
    return ClockSeam ? static_cast<std::uint64_t>(ClockSeam() / 1000000) : GetTickCount64();
}

}  // namespace qor
