// What capture mode answers in place of a message box, dialog, popup menu or modal window: the
// run has nobody to answer and must not block.

#include "editor/capture/CaptureAnswers.h"

#include <ostream>
#include <string>

#include "assets/WideText.h"
#include "editor/app/EditorApp.h"

namespace qor {

void EditorApp::NoteCaptureAnswer(const char* key, const char* answer, const std::wstring& what) {
    if (CaptureReport == nullptr) return;
    std::string text = WideToUtf8(what);
    // One report line each: line breaks of a question become blanks.
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    *CaptureReport << key << '=' << answer;
    if (!text.empty()) *CaptureReport << ' ' << text;
    *CaptureReport << '\n';
}

RunningReport::RunningReport(EditorApp& app, std::ostream& report) : app_(app), previous_(app.CaptureReport) {
    app.CaptureReport = &report;
}

RunningReport::~RunningReport() { app_.CaptureReport = previous_; }

int CaptureMessageBoxAnswer(UINT type, const char*& word) {
    switch (type & MB_TYPEMASK) {
        case MB_OK:
            word = "ok";
            return IDOK;
        case MB_YESNO:
            word = "no";
            return IDNO;
        case MB_ABORTRETRYIGNORE:
            word = "abort";
            return IDABORT;
        default:  // OK/Cancel, Yes/No/Cancel, Retry/Cancel, Cancel/Try/Continue
            word = "cancel";
            return IDCANCEL;
    }
}

}  // namespace qor
